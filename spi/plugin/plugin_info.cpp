/*
 * Copies one numbered info text of a plug-in into the caller's buffer, cut to fit. InfoText finds
 * the text, and a null from it becomes a length of 0.
 */
#include "spi/plugin/plugin_info.h"

#include <cstring>

namespace {

// Text `number`, or none.
const char* InfoText(const PicturePlugin& plugin, int number)
{
    if (number == 0)
        return "00IN";
    if (number == 1)
        return plugin.title;
    if (number < 2)
        return nullptr;
    // Numbers 6 and 7 both give row 2; the even one asks for the extensions, the odd one for the
    // description.
    const std::size_t row = static_cast<std::size_t>(number - 2) / 2;
    if (row >= plugin.formats.count)
        return nullptr;
    const PictureFormat& format = plugin.formats.rows[row];
    return number % 2 == 0 ? format.extensions : format.description;
}

}  // namespace

int CopyPluginInfo(const PicturePlugin& plugin, int number, char* buffer, int size)
{
    const char* const text = InfoText(plugin, number);
    if (text == nullptr || buffer == nullptr || size <= 0)
        return 0;
    std::size_t length = std::strlen(text);
    if (length > static_cast<std::size_t>(size - 1))
        length = static_cast<std::size_t>(size - 1);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}
