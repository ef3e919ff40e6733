#ifndef MOSSFERN_TESTS_SUPPORT_PIXEL_CAPTURE_H
#define MOSSFERN_TESTS_SUPPORT_PIXEL_CAPTURE_H

// A 32-bit top-down DIB section in a memory device context of its own, into
// which a window's or the screen's pixels are copied to be read: 0x00RRGGBB,
// top row first.

#include <windows.h>

#include <cstdint>

#include "common/win32_handles.h"

class PixelCapture {
public:
    PixelCapture(int width, int height) : width_(width), height_(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
        memory_.Reset(CreateCompatibleDC(nullptr));
        if (bitmap_ && memory_)
            SelectObject(memory_.Get(), bitmap_.Get());
    }

    bool Ready() const { return bitmap_ && memory_; }
    int Count() const { return width_ * height_; }

    // Copies the area of the capture's size at the origin of `source`, and
    // gives the pixels.
    const std::uint32_t* CopyFrom(HDC source)
    {
        BitBlt(memory_.Get(), 0, 0, width_, height_, source, 0, 0, SRCCOPY);
        GdiFlush();
        return static_cast<const std::uint32_t*>(bits_);
    }

private:
    int width_;
    int height_;
    void* bits_ = nullptr;
    GdiObject<HBITMAP> bitmap_;
    // Declared after the bitmap, so that it goes first: the bitmap is
    // selected into it until then.
    MemoryDc memory_;
};

#endif
