/*
 * Fills a Sidecar from the text file beside the plug-in and appends lines to the log that file
 * names. Each read starts from the defaults and applies the file line by line, so a later line
 * overrides an earlier one, while ext lines add up. AppendLog takes its path from the Sidecar,
 * which must therefore be filled first.
 */
#include "tests/plugins/sidecar.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Must be set before ReadSidecar runs: with a null handle GetModuleFileNameA yields the host
// program's path, and the wrong side-car would be looked for.
HMODULE test_plugin_module = nullptr;

namespace {

void SetDefaults(Sidecar* sidecar)
{
    // Zero also serves as the default for what is not set below: no pieces, no log, no fault, no
    // delays.
    std::memset(sidecar, 0, sizeof *sidecar);
    std::strcpy(sidecar->info0, "00IN");
    std::strcpy(sidecar->info1, "Mossfern test plug-in");
    sidecar->decode = DecodeSucceeds;
    sidecar->only_offset = -1;
    sidecar->width = 8;
    sidecar->height = 8;
    sidecar->bit_count = 24;
    sidecar->color = 0x3366CC;
    sidecar->color2 = 0x3366CC;
    sidecar->cell = 8;
    sidecar->alpha = 255;
    sidecar->info_bytes = -1;
    sidecar->bits_bytes = -1;
}

// Cuts a value that is too long: fault[16] keeps 15 characters. strncpy writes no terminator then,
// so the last byte is set by hand; `size` must be at least 1.
void CopyValue(char* destination, size_t size, const char* value)
{
    std::strncpy(destination, value, size - 1);
    destination[size - 1] = '\0';
}

DecodeMode ParseDecodeMode(const char* value)
{
    if (std::strcmp(value, "fail") == 0)
        return DecodeFails;
    if (std::strcmp(value, "null") == 0)
        return DecodeNullHandles;
    return DecodeSucceeds;
}

struct NamedValue {
    const char* name;
    int value;
};

constexpr NamedValue kFaultPlaces[] = {
    {"GetPicture", FaultInGetPicture},
    {"DllMain", FaultInDllMain},
    {"GetPluginInfo", FaultInGetPluginInfo},
    {"ConfigurationDlg", FaultInConfigurationDlg},
};

template <std::size_t N>
int FindValue(const NamedValue (&table)[N], const char* name, int otherwise)
{
    for (const NamedValue& row : table) {
        if (std::strcmp(row.name, name) == 0)
            return row.value;
    }
    return otherwise;
}

void ApplyLine(Sidecar* sidecar, char* line)
{
    // Only the first "=" splits, so "info1=a=b" gives the value "a=b". Spaces are not trimmed:
    // "width =5" matches no key.
    char* const equals = std::strchr(line, '=');
    if (equals == nullptr)
        return;
    *equals = '\0';
    const char* const key = line;
    const char* const value = equals + 1;
    // An ext line past kMaxPieces fails its test, matches no later key and is dropped. color
    // overwrites color2, so a color2 line must follow it. A number that does not parse becomes 0,
    // not the default.
    if (std::strcmp(key, "info0") == 0)
        CopyValue(sidecar->info0, sizeof sidecar->info0, value);
    else if (std::strcmp(key, "info1") == 0)
        CopyValue(sidecar->info1, sizeof sidecar->info1, value);
    else if (std::strcmp(key, "ext") == 0 && sidecar->piece_count < kMaxPieces)
        CopyValue(sidecar->pieces[sidecar->piece_count++], kMaxPieceLength, value);
    else if (std::strcmp(key, "about") == 0)
        sidecar->about_result = std::atoi(value);
    else if (std::strcmp(key, "settings") == 0)
        sidecar->settings_result = std::atoi(value);
    else if (std::strcmp(key, "decode") == 0)
        sidecar->decode = ParseDecodeMode(value);
    else if (std::strcmp(key, "only_offset") == 0)
        sidecar->only_offset = std::atol(value);
    else if (std::strcmp(key, "content") == 0)
        sidecar->content = std::atoi(value);
    else if (std::strcmp(key, "width") == 0)
        sidecar->width = std::atol(value);
    else if (std::strcmp(key, "height") == 0)
        sidecar->height = std::atol(value);
    else if (std::strcmp(key, "bits") == 0)
        sidecar->bit_count = std::atoi(value);
    else if (std::strcmp(key, "color") == 0)
        sidecar->color = sidecar->color2 = std::strtoul(value, nullptr, 16);
    else if (std::strcmp(key, "color2") == 0)
        sidecar->color2 = std::strtoul(value, nullptr, 16);
    else if (std::strcmp(key, "cell") == 0)
        sidecar->cell = std::atol(value);
    else if (std::strcmp(key, "alpha") == 0)
        sidecar->alpha = std::atoi(value);
    else if (std::strcmp(key, "info_bytes") == 0)
        sidecar->info_bytes = std::atol(value);
    else if (std::strcmp(key, "bits_bytes") == 0)
        sidecar->bits_bytes = std::atol(value);
    else if (std::strcmp(key, "log") == 0)
        CopyValue(sidecar->log, sizeof sidecar->log, value);
    else if (std::strcmp(key, "log_info") == 0)
        sidecar->log_info = std::atoi(value);
    else if (std::strcmp(key, "delay_ms") == 0)
        sidecar->delay_ms = std::strtoul(value, nullptr, 10);
    else if (std::strcmp(key, "decode_delay_ms") == 0)
        sidecar->decode_delay_ms = std::strtoul(value, nullptr, 10);
    else if (std::strcmp(key, "endless_info") == 0)
        sidecar->endless_info = std::atoi(value);
    else if (std::strcmp(key, "fault") == 0)
        CopyValue(sidecar->fault, sizeof sidecar->fault, value);
    else if (std::strcmp(key, "fault_in") == 0)
        sidecar->fault_in = static_cast<FaultPlace>(FindValue(kFaultPlaces, value, FaultInGetPicture));
}

}  // namespace

void ReadSidecar(Sidecar* sidecar)
{
    SetDefaults(sidecar);
    // The path takes at most MAX_PATH - 1 characters, so the 8 spare bytes hold ".ini" and its
    // terminator.
    char path[MAX_PATH + 8];
    const DWORD length = GetModuleFileNameA(test_plugin_module, path, MAX_PATH);
    // 0 means failure and MAX_PATH a truncated path; both leave the defaults.
    if (length == 0 || length >= MAX_PATH)
        return;
    std::strcpy(path + length, ".ini");
    std::FILE* const file = std::fopen(path, "rb");
    if (file == nullptr)
        return;
    char line[2048];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        // Handles "\r\n", "\n" and a last line without a break, where it just rewrites the
        // terminator.
        line[std::strcspn(line, "\r\n")] = '\0';
        ApplyLine(sidecar, line);
    }
    std::fclose(file);
}

void AppendLog(const Sidecar& sidecar, const char* line)
{
    if (sidecar.log[0] == '\0')
        return;
    // Opened and closed for each line, so a line is already written when the plug-in faults right
    // after logging.
    std::FILE* const file = std::fopen(sidecar.log, "ab");
    if (file == nullptr)
        return;
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
}
