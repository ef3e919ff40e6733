#ifndef MOSSFERN_SETTINGS_BINARY_FILE_H
#define MOSSFERN_SETTINGS_BINARY_FILE_H

#include <cstddef>
#include <cstdio>

// One standard I/O stream in binary mode, for the moment of one read or one
// write, closed on every way out of the scope that holds it.
class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile() { Close(); }
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;

    // Opens the file through its long-path form with a standard I/O mode
    // ("rb", "wb") and finds its size. 1 on success, 0 on failure.
    int Open(const char* file_name, const char* open_mode);

    // The number of whole elements read; 0 when no stream is open.
    std::size_t Read(void* buffer, std::size_t element_size, std::size_t count);

    // printf-style text, flushed at once; nothing when no stream is open.
    void WriteFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // 1 when no write so far has failed and everything written is on the
    // disk, so that the file may replace another; else 0.
    int Commit();

    // The run time's close result (0 when all went well), or 0 when no
    // stream was open.
    int Close();

    char mode[256] = {};
    long long size = 0;
    std::FILE* stream = nullptr;
};

#endif
