/*
 * Answers a numbered query with text from a fixed table, cut to fit the caller's buffer.
 */
#include "spi/plugin_info.h"

#include <cstring>

#include "mossfern_version.h"

namespace {

// clang-format off
const char* const kInfoTexts[] = {
    "00IN",
    "Mossfern image plug-in " MOSSFERN_VERSION_TEXT " (JPEG, PNG, GIF, BMP, TGA, PSD, PNM) by the Mossfern developers",
    "*.jpg;*.jpeg;*.jpe;*.jfif", "JPEG file",
    "*.png", "PNG file",
    "*.gif", "GIF file (first frame)",
    "*.bmp;*.dib", "Windows bitmap",
    "*.tga", "TGA file",
    "*.psd", "Photoshop file (composite)",
    "*.pnm;*.ppm;*.pgm", "Portable anymap (binary)",
};
// clang-format on

}  // namespace

int CopyPluginInfo(int number, char* buffer, int size)
{
    const int count = static_cast<int>(sizeof kInfoTexts / sizeof kInfoTexts[0]);
    // Entries 0 and 1 stand alone; from 2 on they go in pairs, file patterns and then the format's
    // name. A number past the last pair gives 0.
    if (number < 0 || number >= count || buffer == nullptr || size <= 0)
        return 0;
    const char* text = kInfoTexts[number];
    std::size_t length = std::strlen(text);
    // One byte is kept for the terminator: with size 5, "JPEG file" becomes "JPEG" and 4 is
    // returned.
    if (length > static_cast<std::size_t>(size - 1))
        length = static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
