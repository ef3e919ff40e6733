// The settings file's bytes as the reader takes them: any bytes at all (a
// file someone else wrote, cut short, or not a settings file), without a
// terminating NUL. The bytes are a heap block of exactly their size, so a
// read past the end is an AddressSanitizer report; every field is checked
// against a plain reading of the format built on std::string. The plug-in
// folder read then goes through the dialog's rule for what OK writes, with
// the Picture value standing for the program's folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/exact_copy.h"
#include "settings/plugin_folder.h"
#include "settings/settings.h"
#include "settings/tag_reader.h"

namespace {

// What a field that the file does not name must still hold afterwards.
const char kUntouched[] = "untouched";

// The first element called `name`: its value cut at 1023 bytes and at a NUL,
// or kUntouched when the opening tag is absent.
std::string ReferenceValue(const std::string& text, const std::string& name)
{
    const std::string opening = "<" + name + ">";
    const std::string closing = "</" + name + ">";
    const std::size_t opening_at = text.find(opening);
    if (opening_at == std::string::npos)
        return kUntouched;
    const std::size_t value = opening_at + opening.size();
    const std::size_t closing_at = text.find(closing, value);
    std::string result = text.substr(value, (closing_at == std::string::npos ? text.size() : closing_at) - value);
    result = result.substr(0, 1023);
    return result.substr(0, result.find('\0'));
}

void Check(const char* field, const std::string& text, const char* name)
{
    if (std::memchr(field, '\0', 1024) == nullptr || ReferenceValue(text, name) != field)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    char* const bytes = reinterpret_cast<char*>(ExactCopy(data, size));
    if (bytes == nullptr)
        return 0;
    Settings settings;
    std::strcpy(settings.ok_words, kUntouched);
    std::strcpy(settings.ng_words, kUntouched);
    std::strcpy(settings.picture_folder, kUntouched);
    std::strcpy(settings.plugin_folder, kUntouched);
    ReadSettingsText(settings, bytes, bytes + size);

    const std::string text(bytes, size);
    Check(settings.plugin_folder, text, "Plugin");
    Check(settings.picture_folder, text, "Picture");
    Check(settings.ng_words, text, "NG");
    Check(settings.ok_words, text, "OK");

    char written[1024];
    PluginFolderToWrite(settings.plugin_folder, settings.picture_folder, written, sizeof written);
    const std::string shown = settings.plugin_folder;
    if (written != (shown == settings.picture_folder ? std::string() : shown))
        std::abort();
    std::free(bytes);
    return 0;
}
