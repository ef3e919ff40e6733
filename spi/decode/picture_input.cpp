#include "spi/decode/picture_input.h"

#include "common/win32_handles.h"
#include "plugins/susie_exports.h"
#include "plugins/susie_result.h"

#include <climits>
#include <cstdlib>

namespace {

// GetPicture's input kind 1: buf points to len bytes of the file.
const unsigned kMemoryInput = 1;

// Reads `size` bytes, in pieces, since one ReadFile call takes a DWORD.
int ReadAll(HANDLE file, unsigned char* data, std::size_t size)
{
    while (size > 0) {
        const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD got = 0;
        if (!ReadFile(file, data, piece, &got, nullptr) || got == 0)
            return SusieReadError;
        data += got;
        size -= got;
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
    LARGE_INTEGER start;
    start.QuadPart = offset;
    if (!SetFilePointerEx(file, start, nullptr, FILE_BEGIN))
        return SusieReadError;
    unsigned char* data = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(size)));
    if (data == nullptr)
        return SusieOutOfMemory;
    const int result = ReadAll(file, data, static_cast<std::size_t>(size));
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
