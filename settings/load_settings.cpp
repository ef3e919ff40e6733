#include "settings/settings_file.h"

#include <shlobj.h>

#include <memory>
#include <new>

#include "host/app_instance.h"
#include "settings/binary_file.h"
#include "settings/default_policy.h"
#include "settings/module_folder.h"
#include "settings/tag_reader.h"

namespace {

// A real settings file is a few kilobytes; reading no more than this keeps a
// huge or odd file from exhausting memory.
const long long kMostBytesRead = 1 << 20;

using DefaultPolicy = void (*)(Settings& settings, int file_read, const char* pictures, const char* module_folder);

int ReadSettingsFile(Settings& settings, const char* file_name)
{
    BinaryFile file;
    if (!file.Open(file_name, "rb"))
        return 0;
    long long wanted = file.size;
    if (wanted > kMostBytesRead)
        wanted = kMostBytesRead;
    if (wanted < 0)
        wanted = 0;
    const std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(wanted)]);
    if (!bytes)
        return 1;
    const size_t got = file.Read(bytes.get(), 1, static_cast<size_t>(wanted));
    file.Close();
    ReadSettingsText(settings, bytes.get(), bytes.get() + got);
    return 1;
}

// The user's My Pictures folder; "" when the shell has none.
void FindPictureFolder(char (&folder)[MAX_PATH])
{
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder)))
        folder[0] = '\0';
}

// Reads the file, then lets the policy fill the gaps; the shell is asked
// for the picture folder only when the file is missing.
int LoadWithDefaults(Settings& settings, const char* file_name, DefaultPolicy policy, HMODULE module)
{
    const int file_read = ReadSettingsFile(settings, file_name);
    char pictures[MAX_PATH] = {};
    if (!file_read)
        FindPictureFolder(pictures);
    policy(settings, file_read, pictures, ModuleFolder(module));
    return file_read;
}

}  // namespace

int LoadSettings(Settings& settings, const char* file_name, HINSTANCE module)
{
    return LoadWithDefaults(settings, file_name, ApplySaverDefaults, module);
}

int LoadDialogSettings(Settings& settings, const char* file_name)
{
    return LoadWithDefaults(settings, file_name, ApplyDialogDefaults, app_instance);
}
