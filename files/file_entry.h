#ifndef MOSSFERN_FILES_FILE_ENTRY_H
#define MOSSFERN_FILES_FILE_ENTRY_H

// One file of a scanned list. The path buffer holds what a path can ever hold
// here, 1024 characters and the NUL: a scan builds its paths in 1024-byte
// buffers, so a larger buffer would only cost memory (a list of 300,000
// pictures already takes about 300 MB at this size).
struct FileEntry {
    char path[1025];
    int in_use;  // 1 for a stored entry, 0 for the list's two end markers
    FileEntry* next;
    FileEntry* prev;
};

#endif
