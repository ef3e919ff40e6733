/*
 * Starts the saver and the dialog defaults from copies of the same record and compares each result
 * with a complete expected record. The two part ways in the gaps: without a picture folder the
 * saver falls back to the module folder and the dialog does not, while an empty plug-in folder is
 * filled by the dialog and left empty by the saver.
 */
#include "settings/default_policy.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// strcpy checks no length, so each argument has to fit its field together with the NUL.
Settings Record(const char* ok, const char* ng, const char* picture, const char* plugin)
{
    Settings settings;
    std::strcpy(settings.ok_words, ok);
    std::strcpy(settings.ng_words, ng);
    std::strcpy(settings.picture_folder, picture);
    std::strcpy(settings.plugin_folder, plugin);
    return settings;
}

struct Case {
    const char* what;
    int file_read;
    Settings before;
    const char* pictures;
    Settings saver;
    Settings dialog;
};

TEST(DefaultPolicy, SaverAndDialogFillTheGapsTheirOwnWay)
{
    const char* const module = "C:\\saver\\";
    // A record as a failed read leaves it is whatever the caller had; a
    // missing file must not keep any of it.
    const Settings stale = Record("ok", "ng", "D:\\old", "P:\\old");
    const Case cases[] = {
        {"missing file", 0, stale, "C:\\Users\\me\\Pictures", Record("", "", "C:\\Users\\me\\Pictures", ""),
         Record("", "", "C:\\Users\\me\\Pictures", module)},
        {"missing file, no picture folder", 0, stale, "", Record("", "", module, ""), Record("", "", "c:\\0", module)},
        {"empty file", 1, Settings(), "", Record("", "", module, ""), Record("", "", "", module)},
        {"empty Picture element", 1, Record("a", "b", "", "P:\\spi"), "", Record("a", "b", module, "P:\\spi"),
         Record("a", "b", "", "P:\\spi")},
        {"full file", 1, Record("a", "b", "D:\\pics", "P:\\spi"), "", Record("a", "b", "D:\\pics", "P:\\spi"),
         Record("a", "b", "D:\\pics", "P:\\spi")},
    };
    for (const Case& c : cases) {
        // Both functions change the record in place, so each gets its own copy of the starting
        // state.
        Settings saver = c.before;
        ApplySaverDefaults(saver, c.file_read, c.pictures, module);
        Settings dialog = c.before;
        ApplyDialogDefaults(dialog, c.file_read, c.pictures, module);
        // memcmp also sees the bytes behind each NUL, so remains of a longer old string count as a
        // difference even when the printed strings look alike.
        EXPECT_EQ(std::memcmp(&saver, &c.saver, sizeof saver), 0)
            << c.what << ": saver gives \"" << saver.ok_words << "\" \"" << saver.ng_words << "\" \""
            << saver.picture_folder << "\" \"" << saver.plugin_folder << "\"";
        EXPECT_EQ(std::memcmp(&dialog, &c.dialog, sizeof dialog), 0)
            << c.what << ": dialog gives \"" << dialog.ok_words << "\" \"" << dialog.ng_words << "\" \""
            << dialog.picture_folder << "\" \"" << dialog.plugin_folder << "\"";
    }
}

}  // namespace
