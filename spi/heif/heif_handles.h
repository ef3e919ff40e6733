/*
 * Ties each kind of libheif object to the one call that frees it. A traits struct gives
 * ScopedHandle the pointer type, the empty value and the release call, and the alias after it is
 * the guard the decoding code uses.
 */
#ifndef MOSSFERN_SPI_HEIF_HEIF_HANDLES_H
#define MOSSFERN_SPI_HEIF_HEIF_HANDLES_H

#include "common/scoped_handle.h"

#include <libheif/heif.h>

// libheif's objects, each held by a guard that gives it back to libheif.

struct HeifContextTraits {
    using Handle = heif_context*;
    static Handle None() { return nullptr; }
    static void Close(Handle context) { heif_context_free(context); }
};
using HeifContext = ScopedHandle<HeifContextTraits>;

// HeifFile declares this guard after its context, so the handle is released before the context is
// freed.
struct HeifImageHandleTraits {
    using Handle = heif_image_handle*;
    static Handle None() { return nullptr; }
    static void Close(Handle handle) { heif_image_handle_release(handle); }
};
using HeifImageHandle = ScopedHandle<HeifImageHandleTraits>;

// CopyDecodedFrame gives up its guard with Release once the image is complete, passing ownership
// on.
struct HeifImageTraits {
    using Handle = heif_image*;
    static Handle None() { return nullptr; }
    static void Close(Handle image) { heif_image_release(image); }
};
using HeifImage = ScopedHandle<HeifImageTraits>;

struct HeifOptionsTraits {
    using Handle = heif_decoding_options*;
    static Handle None() { return nullptr; }
    static void Close(Handle options) { heif_decoding_options_free(options); }
};
using HeifOptions = ScopedHandle<HeifOptionsTraits>;

struct HeifNclxTraits {
    using Handle = heif_color_profile_nclx*;
    static Handle None() { return nullptr; }
    static void Close(Handle nclx) { heif_nclx_color_profile_free(nclx); }
};
using HeifNclx = ScopedHandle<HeifNclxTraits>;

#endif
