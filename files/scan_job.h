#ifndef MOSSFERN_FILES_SCAN_JOB_H
#define MOSSFERN_FILES_SCAN_JOB_H

class FileList;

// What one scan worker is given. The worker owns the record and deletes it
// when the scan is over, so the starter may return at once.
struct ScanJob {
    int depth;
    FileList* owner;
    char pattern[30000];
};

#endif
