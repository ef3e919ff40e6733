#ifndef MOSSFERN_COMMON_WIN32_HANDLES_H
#define MOSSFERN_COMMON_WIN32_HANDLES_H

// The Win32 handle kinds that one call closes, each held by a ScopedHandle.

#include "common/scoped_handle.h"

#include <windows.h>

// A thread, a process, an event or a file mapping; none is nullptr.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static HANDLE None() { return nullptr; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using KernelHandle = ScopedHandle<KernelHandleTraits>;

// An open file from CreateFileA; none is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using Handle = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using FileHandle = ScopedHandle<FileHandleTraits>;

// A directory search from FindFirstFileA; none is INVALID_HANDLE_VALUE.
struct FindHandleTraits {
    using Handle = HANDLE;
    static HANDLE None() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { FindClose(handle); }
};
using FindHandle = ScopedHandle<FindHandleTraits>;

// A loaded DLL from LoadLibraryA.
struct ModuleHandleTraits {
    using Handle = HMODULE;
    static HMODULE None() { return nullptr; }
    static void Close(HMODULE module) { FreeLibrary(module); }
};
using ModuleHandle = ScopedHandle<ModuleHandleTraits>;

// A view of a file mapping from MapViewOfFile, unmapped when it goes.
struct MappedViewTraits {
    using Handle = void*;
    static void* None() { return nullptr; }
    static void Close(void* view) { UnmapViewOfFile(view); }
};
using MappedView = ScopedHandle<MappedViewTraits>;

// A memory device context from CreateCompatibleDC.
struct MemoryDcTraits {
    using Handle = HDC;
    static HDC None() { return nullptr; }
    static void Close(HDC dc) { DeleteDC(dc); }
};
using MemoryDc = ScopedHandle<MemoryDcTraits>;

// A bitmap, brush or other GDI object of type `Object`. It must not be
// selected into a device context when it goes.
template <typename Object>
struct GdiObjectTraits {
    using Handle = Object;
    static Object None() { return nullptr; }
    static void Close(Object object) { DeleteObject(object); }
};
template <typename Object>
using GdiObject = ScopedHandle<GdiObjectTraits<Object>>;

// A window this code created (a dialog from CreateDialogIndirectParam, say),
// destroyed with its children when the scope ends.
struct OwnedWindowTraits {
    using Handle = HWND;
    static HWND None() { return nullptr; }
    static void Close(HWND window) { DestroyWindow(window); }
};
using OwnedWindow = ScopedHandle<OwnedWindowTraits>;

#endif
