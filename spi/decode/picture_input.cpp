#include "spi/decode/picture_input.h"

#include "common/win32_handles.h"
#include "plugins/susie_exports.h"
#include "plugins/susie_result.h"
#include "spi/decode/block_prefault.h"

#include <climits>
#include <cstdlib>

namespace {

// GetPicture's input kind 1: buf points to len bytes of the file.
const unsigned kMemoryInput = 1;

const std::size_t kReadPiece = 1u << 20;

// Reads `size` bytes from `offset` into a fresh block, in pieces from the
// end down, behind a thread that faults the block's pages in from the end
// down (spi/decode/block_prefault.h): under Wine the first touch of a fresh
// 36 MB block was seen to cost 14 ms, the read into pages already touched
// 3 ms, so on a second core the touch is paid beside the read instead of
// inside it.
int ReadAll(HANDLE file, long long offset, unsigned char* data, std::size_t size)
{
    BlockPrefault prefault(data, size);
    const WriteGate gate = prefault.Gate();
    std::size_t end = size;
    while (end > 0) {
        const std::size_t piece = end < kReadPiece ? end : kReadPiece;
        const std::size_t at = end - piece;
        PassWriteGate(&gate, data + at);
        const unsigned long long position = static_cast<unsigned long long>(offset) + at;
        OVERLAPPED where = {};
        where.Offset = static_cast<DWORD>(position);
        where.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        if (!ReadFile(file, data + at, static_cast<DWORD>(piece), &got, &where) || got != piece)
            return SusieReadError;
        end = at;
    }
    return SusieSuccess;
}

int ReadFileFrom(HANDLE file, LONG_PTR offset, PictureInput* input)
{
    LARGE_INTEGER file_size;
    if (!GetFileSizeEx(file, &file_size))
        return SusieReadError;
    if (offset < 0)
        return SusieReadError;
    if (offset >= file_size.QuadPart)
        return SusieUnknownFormat;
    // The decoder counts bytes in int; no picture file comes near 2 GiB.
    const long long size = file_size.QuadPart - offset;
    if (size > INT_MAX)
        return SusieOutOfMemory;
    unsigned char* data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (data == nullptr)
        return SusieOutOfMemory;
    const int result = ReadAll(file, offset, data, static_cast<std::size_t>(size));
    if (result != SusieSuccess) {
        std::free(data);
        return result;
    }
    input->data = data;
    input->size = static_cast<std::size_t>(size);
    input->owned = data;
    return SusieSuccess;
}

}  // namespace

int OpenPictureInput(LPCSTR buf, LONG_PTR len, unsigned flag, PictureInput* input)
{
    input->data = nullptr;
    input->size = 0;
    input->owned = nullptr;
    if (buf == nullptr)
        return SusieUnknownFormat;
    switch (flag & kSusieInputMask) {
    case kMemoryInput:
        if (len <= 0)
            return SusieUnknownFormat;
        input->data = reinterpret_cast<const unsigned char*>(buf);
        input->size = static_cast<std::size_t>(len);
        return SusieSuccess;
    case kSusieFileInput: {
        const FileHandle file(CreateFileA(buf, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file)
            return SusieReadError;
        return ReadFileFrom(file.Get(), len, input);
    }
    default:
        return SusieUnknownFormat;
    }
}

void ClosePictureInput(PictureInput* input)
{
    std::free(input->owned);
    input->owned = nullptr;
    input->data = nullptr;
    input->size = 0;
}

std::size_t PeekFileHeader(HANDLE file, unsigned char* buffer, std::size_t size)
{
    DWORD got = 0;
    if (!ReadFile(file, buffer, static_cast<DWORD>(size), &got, nullptr))
        return 0;
    LARGE_INTEGER back;
    back.QuadPart = -static_cast<LONGLONG>(got);
    SetFilePointerEx(file, back, nullptr, FILE_CURRENT);
    return got;
}
