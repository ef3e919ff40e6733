/*
 * Fills the about text with one snprintf call, so a result of size or more means the text was cut.
 * The libheif and libde265 versions are fixed by their headers at build time, while
 * dav1d_version() asks the library itself at run time.
 */
#include "spi/heif/heif_about_text.h"

#include "spi/heif/heif_plugin.h"

#include <dav1d/dav1d.h>
#include <libde265/de265-version.h>
#include <libheif/heif_version.h>

#include <cstdio>

int FormatHeifAboutText(char* buffer, std::size_t size)
{
    return std::snprintf(buffer, size,
                         "%s\n\n"
                         "HEIF and AVIF: libheif %s (GNU LGPL 3.0).\n"
                         "HEVC: libde265 %s (GNU LGPL 3.0).\n"
                         "AV1: dav1d %s (BSD 2-clause).\n\n"
                         "The licences and where each library's source comes from are in the licenses folder; "
                         "the plug-in may be rebuilt with a changed library.",
                         kHeifPlugin.title, LIBHEIF_VERSION, LIBDE265_VERSION, dav1d_version());
}
