#include "settings/plugin_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char kModule[] = "C:\\Program Files\\Mossfern\\";

TEST(PluginFolder, TheSearchTakesTheNamedFolderOnlyWhileItExists)
{
    const struct {
        const char* named;
        bool exists;
        const char* searched;
    } cases[] = {
        {"", false, kModule},  // none named: the program's own folder
        {"", true, kModule},
        {"D:\\spi", true, "D:\\spi"},  // named and there, plug-ins or not
        {"D:\\spi", false, kModule},  // gone: the program's own folder
        {"C:\\Program Files\\Mossfern\\", false, kModule},  // left by an uninstall
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.named) + (c.exists ? " (exists)" : " (missing)"));
        EXPECT_STREQ(PluginFolderToSearch(c.named, c.exists, kModule), c.searched);
    }
}

TEST(PluginFolder, TheDefaultTheDialogShowsIsWrittenAsNone)
{
    const struct {
        const char* shown;
        const char* written;
    } cases[] = {
        {kModule, ""},  // the default, untouched
        {"", ""},  // cleared: the default too
        {"C:\\Program Files\\Mossfern", "C:\\Program Files\\Mossfern"},  // picked: no trailing backslash
        {"c:\\program files\\mossfern\\", "c:\\program files\\mossfern\\"},  // typed otherwise
        {"C:\\Program Files\\Mossfern\\spi", "C:\\Program Files\\Mossfern\\spi"},
        {"D:\\\x95\x5C\\", "D:\\\x95\x5C\\"},  // Shift-JIS 表 ends in a 0x5C byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        char field[1024];
        std::memset(field, 'x', sizeof field);
        PluginFolderToWrite(c.shown, kModule, field, sizeof field);
        EXPECT_STREQ(field, c.written);
    }
}

TEST(PluginFolder, AWrittenFolderIsCutToTheField)
{
    const std::string shown(40, 'a');
    char field[16];
    PluginFolderToWrite(shown.c_str(), kModule, field, sizeof field);
    EXPECT_EQ(std::string(field), std::string(15, 'a'));
}

}  // namespace
