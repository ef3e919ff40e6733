#ifndef MOSSFERN_FILES_FILE_FILTER_H
#define MOSSFERN_FILES_FILE_FILTER_H

// Decides whether a file found by a scan joins the list: -1 rejects it, every
// other result keeps it. Runs on the scan's worker thread.
using FileFilter = int (*)(const char* path, void* context);

#endif
