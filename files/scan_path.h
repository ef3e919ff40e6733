#ifndef MOSSFERN_FILES_SCAN_PATH_H
#define MOSSFERN_FILES_SCAN_PATH_H

// The paths that the scan of one folder builds from the folder's search
// pattern ("folder\*") and the names the search yields, in one 1024-byte
// buffer: the pattern without its final "*" is the prefix, and each name is
// written behind it in turn.
class ScanPath {
public:
    // Takes the folder's pattern. 0 for a pattern of 1024 characters or more:
    // such a folder is not searched, as its paths could not be built.
    int SetPattern(const char* pattern);

    // prefix + name, cut at 1023 characters.
    const char* FilePath(const char* name);

    // prefix + name + "\*", the pattern of a subfolder; nullptr when that does
    // not fit in 1023 characters, because a cut pattern would search some
    // other folder or file.
    const char* SubfolderPattern(const char* name);

private:
    static const int kBufferSize = 1024;
    char buffer_[kBufferSize] = {};
    int prefix_length_ = 0;
};

#endif
