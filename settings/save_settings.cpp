#include "settings/settings_file.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "settings/binary_file.h"
#include "settings/long_path.h"

namespace {

// The new lines go to a file beside the old one, named after this process so
// that the saver and the dialog never write into the same temporary file.
std::unique_ptr<char[]> TemporaryName(const char* file_name)
{
    const size_t size = std::strlen(file_name) + 32;
    std::unique_ptr<char[]> name(new (std::nothrow) char[size]);
    if (name)
        std::snprintf(name.get(), size, "%s.%lu.tmp", file_name, GetCurrentProcessId());
    return name;
}

int WriteLines(const Settings& settings, const char* file_name)
{
    BinaryFile file;
    if (!file.Open(file_name, "wb"))
        return 0;
    file.WriteFormatted("<Plugin>%s</Plugin>\r\n", settings.plugin_folder);
    file.WriteFormatted("<Picture>%s</Picture>\r\n", settings.picture_folder);
    file.WriteFormatted("<NG>%s</NG>\r\n", settings.ng_words);
    file.WriteFormatted("<OK>%s</OK>\r\n", settings.ok_words);
    if (settings.fit_percent != 0 || settings.fit_in_file)
        file.WriteFormatted("<Fit>%d</Fit>\r\n", settings.fit_percent);
    const int committed = file.Commit();
    return file.Close() == 0 && committed;
}

int MoveOver(const char* from, const char* to)
{
    const std::unique_ptr<char[]> source = LongPath(from);
    const std::unique_ptr<char[]> target = LongPath(to);
    return source && target &&
           MoveFileExA(source.get(), target.get(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void Remove(const char* file_name)
{
    const std::unique_ptr<char[]> path = LongPath(file_name);
    if (path)
        DeleteFileA(path.get());
}

}  // namespace

// Writing in place would truncate the old file first, so a write that fails
// halfway (a full disk, a folder where the file should be, a file held open
// by another program) would leave the settings cut or gone.
int SaveSettings(const Settings& settings, const char* file_name)
{
    const std::unique_ptr<char[]> temporary = TemporaryName(file_name);
    if (!temporary)
        return 0;
    if (WriteLines(settings, temporary.get()) && MoveOver(temporary.get(), file_name))
        return 1;
    Remove(temporary.get());
    return 0;
}
