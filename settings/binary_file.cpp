/*
 * Wraps one C stream so that a failed Open leaves no stream behind, and the calls after it then do
 * nothing or return 0.
 */
#include "settings/binary_file.h"

#include <io.h>

#include <cstdarg>

#include "common/byte_string.h"
#include "settings/long_path.h"

int BinaryFile::Open(const char* file_name, const char* open_mode)
{
    // Opening again would otherwise leak the earlier stream; size goes back to 0 too, even if this
    // open fails.
    Close();
    const std::unique_ptr<char[]> path = LongPath(file_name);
    if (!path)
        return 0;
    stream = std::fopen(path.get(), open_mode);
    if (stream == nullptr)
        return 0;
    CopyAtMost(mode, open_mode, 200);
    // The size, without moving the position the mode gave.
    std::fpos_t start = 0;
    std::fpos_t last = 0;
    std::fgetpos(stream, &start);
    std::fseek(stream, 0, SEEK_END);
    std::fgetpos(stream, &last);
    std::fsetpos(stream, &start);
    size = static_cast<long long>(last);
    return 1;
}

std::size_t BinaryFile::Read(void* buffer, std::size_t element_size, std::size_t count)
{
    if (stream == nullptr)
        return 0;
    return std::fread(buffer, element_size, count, stream);
}

void BinaryFile::WriteFormatted(const char* format, ...)
{
    if (stream == nullptr)
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    std::fflush(stream);
}

int BinaryFile::Commit()
{
    if (stream == nullptr)
        return 0;
    // The order matters: fflush hands the run time's buffer to the system, and only then can
    // _commit force it to disk. ferror also catches an earlier failed write, which WriteFormatted
    // does not report.
    if (std::fflush(stream) != 0 || std::ferror(stream))
        return 0;
    return _commit(_fileno(stream)) == 0 ? 1 : 0;
}

int BinaryFile::Close()
{
    if (stream == nullptr)
        return 0;
    const int result = std::fclose(stream);
    // fclose ends the stream even when it reports an error, so the pointer is cleared either way.
    stream = nullptr;
    size = 0;
    return result;
}
