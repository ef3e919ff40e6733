#ifndef MOSSFERN_BENCH_PLUGIN_BENCH_H
#define MOSSFERN_BENCH_PLUGIN_BENCH_H

// The plug-in benchmarks' start: the plug-in loaded as a host loads it.

#include <windows.h>

#include <cstdio>

#include "common/win32_handles.h"
#include "plugins/susie_exports.h"

// Loads the plug-in at `path` into `plugin` and gives its GetPicture, or
// none after telling stderr why.
inline GetPictureProc LoadGetPicture(const char* path, ModuleHandle* plugin)
{
    plugin->Reset(LoadLibraryA(path));
    if (!*plugin) {
        std::fprintf(stderr, "cannot load %s\n", path);
        return nullptr;
    }
    const GetPictureProc get_picture = FindExport<GetPictureProc>(plugin->Get(), "GetPicture");
    if (get_picture == nullptr)
        std::fprintf(stderr, "%s has no GetPicture\n", path);
    return get_picture;
}

#endif
