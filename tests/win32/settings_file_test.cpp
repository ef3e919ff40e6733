/*
 * Checks how the settings file is read with its defaults and written back, against real files in
 * scratch folders. Records are built in memory or loaded from prepared text, saved, and then
 * compared as raw bytes or field by field. Two readers run side by side because they fill missing
 * values differently: LoadSettings for the saver and LoadDialogSettings for the dialog. After
 * several saves the folder is listed, so a leftover temporary file shows up as an extra name. The
 * module folder lookup and the file wrapper are tested on their own.
 */
#include "settings/settings_file.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32_handles.h"
#include "host/app_instance.h"
#include "settings/binary_file.h"
#include "settings/module_folder.h"
#include "tests/plugins/scratch_folder.h"

namespace {

// The user's My Pictures folder as the shell of this Wine prefix reports it.
std::string PictureFolder()
{
    char folder[MAX_PATH] = {};
    // A failed lookup becomes an empty string, which the caller must check before using it as an
    // expected value.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return std::string();
    return folder;
}

// Cuts the executable's path after its last backslash: C:\t\x.exe gives C:\t\. It does not go
// through ModuleFolder, so it can serve as the expected value for it.
std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.rfind('\\') + 1);
}

// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names = SearchNames(folder + "\\*");
    // A directory search promises no order, so the names are sorted to let them be compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// Copies each string with its terminating null, hence size() + 1. No length is checked, so the
// caller must pass strings that fit their fields; the longest used here has 1023 characters and
// takes 1024 bytes. The fit value is not a parameter and keeps what Settings starts with.
Settings Record(const std::string& ok, const std::string& ng, const std::string& picture, const std::string& plugin)
{
    Settings settings;
    std::memcpy(settings.ok_words, ok.c_str(), ok.size() + 1);
    std::memcpy(settings.ng_words, ng.c_str(), ng.size() + 1);
    std::memcpy(settings.picture_folder, picture.c_str(), picture.size() + 1);
    std::memcpy(settings.plugin_folder, plugin.c_str(), plugin.size() + 1);
    return settings;
}

// Compares the four text fields and not the fit value. The checks are EXPECTs, so one call reports
// each field that differs, with `what` naming the case.
void ExpectSame(const Settings& got, const Settings& expected, const std::string& what)
{
    EXPECT_STREQ(got.ok_words, expected.ok_words) << what;
    EXPECT_STREQ(got.ng_words, expected.ng_words) << what;
    EXPECT_STREQ(got.picture_folder, expected.picture_folder) << what;
    EXPECT_STREQ(got.plugin_folder, expected.plugin_folder) << what;
}

const char kExample[] = "<Plugin></Plugin>\r\n<Picture>D:\\photos</Picture>\r\n<NG>private</NG>\r\n<OK></OK>\r\n";

TEST(ModuleFolder, IsTheProgramsFolderWithItsTrailingBackslash)
{
    const std::string folder = ModuleFolder(nullptr);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    EXPECT_EQ(folder, ProgramFolder());
    // Ties the test to the program's file name: renaming the test executable breaks this check.
    EXPECT_NE(GetFileAttributesA((folder + "settings_file_test.exe").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST(LoadSettings, BothDefaultPoliciesWithTheRealShellFolders)
{
    const std::string pictures = PictureFolder();
    ASSERT_FALSE(pictures.empty()) << "this prefix has no My Pictures folder";
    const std::string module = ProgramFolder();
    // LoadDialogSettings has no module parameter, unlike LoadSettings, so the program's handle is
    // put in the global before the readers run. It stays set after this test.
    app_instance = GetModuleHandleA(nullptr);

    ScratchFolder folder;
    ASSERT_TRUE(folder.MakeFile("empty.txt", ""));
    ASSERT_TRUE(folder.MakeFile("no-picture.txt", "<Picture></Picture>\r\n<OK>cat</OK>\r\n"));
    // missing.txt is not created, so its read result is 0 and both readers fall back to the
    // shell's picture folder. Once a file exists, even an empty one, an empty picture folder
    // becomes the module folder for the saver and stays empty for the dialog. An empty plug-in
    // folder stays empty for the saver and becomes the module folder for the dialog.
    const struct {
        const char* file;
        int read;
        Settings saver;
        Settings dialog;
    } cases[] = {
        {"missing.txt", 0, Record("", "", pictures, ""), Record("", "", pictures, module)},
        {"empty.txt", 1, Record("", "", module, ""), Record("", "", "", module)},
        {"no-picture.txt", 1, Record("cat", "", module, ""), Record("cat", "", "", module)},
    };
    for (const auto& c : cases) {
        const std::string path = folder.Path(c.file);
        // A fresh record for each case, so that no value from the case before can pass for a
        // default.
        Settings saver;
        EXPECT_EQ(LoadSettings(saver, path.c_str(), GetModuleHandleA(nullptr)), c.read) << c.file;
        ExpectSame(saver, c.saver, std::string("saver, ") + c.file);
        Settings dialog;
        EXPECT_EQ(LoadDialogSettings(dialog, path.c_str()), c.read) << c.file;
        ExpectSame(dialog, c.dialog, std::string("dialog, ") + c.file);
    }
}

TEST(LoadSettings, TheFileNameIsFoundInTheCurrentDirectory)
{
    ScratchFolder folder;
    ASSERT_TRUE(folder.MakeFile("Mossferncfg.txt", "<Picture>D:\\here</Picture>"));
    char previous[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, previous);
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path().c_str()));
    Settings settings;
    const int read = LoadSettings(settings, "Mossferncfg.txt", nullptr);
    // The current directory belongs to the whole process. It is put back before the scratch folder
    // goes out of scope, since Windows does not remove a folder that is a process's current
    // directory.
    SetCurrentDirectoryA(previous);
    EXPECT_EQ(read, 1);
    EXPECT_STREQ(settings.picture_folder, "D:\\here");
}

TEST(LoadSettings, OnlyTheFirstMebibyteIsRead)
{
    ScratchFolder folder;
    std::string bytes = "<NG>near</NG>";
    // Pads with spaces to 2,097,152 bytes, so the OK element starts a full mebibyte past the
    // reading limit while NG lies at the very start. The cut is not an error: the load still
    // returns 1.
    bytes.resize(2 << 20, ' ');
    bytes += "<OK>far</OK>";
    ASSERT_TRUE(folder.MakeFile("big.txt", bytes));
    Settings settings;
    EXPECT_EQ(LoadSettings(settings, folder.Path("big.txt").c_str(), nullptr), 1);
    EXPECT_STREQ(settings.ng_words, "near");
    EXPECT_STREQ(settings.ok_words, "");
}

// A file larger than a 32-bit process could ever hold (sparse on the disk).
TEST(LoadSettings, AFileOfFiveGigabytesIsReadWithoutHarm)
{
    ScratchFolder folder;
    const std::string path = folder.Path("huge.txt");
    ASSERT_TRUE(WriteWholeFile(path, "<OK>start</OK>"));
    {
        const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER end;
        // 5,368,709,120 bytes, which needs the LL since it does not fit in 32 bits. A size cut to
        // 32 bits would come out as 1,073,741,824 and fail the check on probe.size.
        end.QuadPart = 5LL << 30;
        ASSERT_TRUE(SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.Get()));
    }

    BinaryFile probe;
    ASSERT_EQ(probe.Open(path.c_str(), "rb"), 1);
    EXPECT_EQ(probe.size, 5LL << 30);
    probe.Close();

    Settings settings;
    EXPECT_EQ(LoadSettings(settings, path.c_str(), nullptr), 1);
    EXPECT_STREQ(settings.ok_words, "start");
}

TEST(SaveSettings, WritesTheFourLinesByteForByte)
{
    ScratchFolder folder;
    const std::string path = folder.Path("Mossferncfg.txt");
    ASSERT_EQ(SaveSettings(Record("", "private", "D:\\photos", ""), path.c_str()), 1);
    const std::string written = ReadWholeFile(path);
    // The lines take 19, 30, 18 and 11 bytes, each with its CR LF, which makes 78.
    EXPECT_EQ(written.size(), 78u);
    EXPECT_EQ(written, kExample);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Mossferncfg.txt"});
}

TEST(SaveSettings, ARoundTripKeepsEveryField)
{
    const std::string longest(1023, 'w');
    // The values include markup characters, a line break inside a value, outer spaces, trailing
    // backslashes, the longest length used and nothing at all.
    const Settings records[] = {
        Record("cat & dog", " spaced \r\nlines ", "D:\\photos\\", "\\\\server\\share\\spi"),
        Record(longest, longest, longest, longest),
        Record("\x82\xa0\x8c\x5c", "<b>", "C:\\\x8c\x5c", ""),
        Record("", "", "", ""),
    };
    ScratchFolder folder;
    const std::string path = folder.Path("Mossferncfg.txt");
    // Each pass saves to the same path, so from the second on an existing file is replaced. The
    // short record after the longest one would show any bytes left over.
    for (const Settings& record : records) {
        ASSERT_EQ(SaveSettings(record, path.c_str()), 1);
        Settings read_back;
        // The dialog's reader keeps an empty picture folder as the file has
        // it; only an empty plug-in folder gets a default.
        ASSERT_EQ(LoadDialogSettings(read_back, path.c_str()), 1);
        EXPECT_STREQ(read_back.ok_words, record.ok_words);
        EXPECT_STREQ(read_back.ng_words, record.ng_words);
        EXPECT_STREQ(read_back.picture_folder, record.picture_folder);
        if (record.plugin_folder[0] != '\0') {
            EXPECT_STREQ(read_back.plugin_folder, record.plugin_folder);
        }
    }
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Mossferncfg.txt"});
}

// What a run does with the file: the saver reads it with its defaults and
// writes it back. A file from before Fit existed must come back as it was.
TEST(SaveSettings, FitIsWrittenAfterTheFourLinesAndAFileWithoutItComesBackByteForByte)
{
    // All four values are filled on purpose: LoadSettings replaces an empty picture folder, and
    // the file would then not come back as it was.
    const std::string four =
        "<Plugin>P:\\spi</Plugin>\r\n<Picture>D:\\photos</Picture>\r\n<NG>x</NG>\r\n<OK>y</OK>\r\n";
    // "no element" and "zero stays" both mean a fit of 0 but are written differently, so a loaded
    // record has to remember that the element was there. That is also why abc comes back as 0 and
    // does not vanish.
    const struct Case {
        const char* what;
        std::string file;
        std::string written;
    } cases[] = {
        {"no element", four, four},
        {"a value", four + "<Fit>50</Fit>\r\n", four + "<Fit>50</Fit>\r\n"},
        {"the largest", four + "<Fit>100</Fit>\r\n", four + "<Fit>100</Fit>\r\n"},
        {"zero stays", four + "<Fit>0</Fit>\r\n", four + "<Fit>0</Fit>\r\n"},
        {"leading zeros are written plainly", four + "<Fit>007</Fit>\r\n", four + "<Fit>7</Fit>\r\n"},
        {"a value that is off is written as 0", four + "<Fit>abc</Fit>\r\n", four + "<Fit>0</Fit>\r\n"},
        {"an element anywhere moves after the four", "<Fit>9</Fit>" + four, four + "<Fit>9</Fit>\r\n"},
    };
    ScratchFolder folder;
    const std::string path = folder.Path("Mossferncfg.txt");
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, c.file));
        Settings settings;
        ASSERT_EQ(LoadSettings(settings, path.c_str(), nullptr), 1) << c.what;
        ASSERT_EQ(SaveSettings(settings, path.c_str()), 1) << c.what;
        EXPECT_EQ(ReadWholeFile(path), c.written) << c.what;
    }
    // A record that never saw a file: 0 writes no element, any other value
    // one after the four lines.
    Settings record = Record("y", "x", "D:\\photos", "P:\\spi");
    // The last case left a Fit line in this file. Saving a record without one must drop it, so the
    // old content is not merged in.
    ASSERT_EQ(SaveSettings(record, path.c_str()), 1);
    EXPECT_EQ(ReadWholeFile(path), four);
    record.fit_percent = 25;
    ASSERT_EQ(SaveSettings(record, path.c_str()), 1);
    EXPECT_EQ(ReadWholeFile(path), four + "<Fit>25</Fit>\r\n");
}

TEST(SaveSettings, AWriteThatFailsKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    const Settings record = Record("new", "new", "new", "new");

    // A folder where the file should be.
    ASSERT_TRUE(folder.MakeFolder("Mossferncfg.txt"));
    // The target name is taken by a folder, so the new file cannot be put in its place.
    EXPECT_EQ(SaveSettings(record, folder.Path("Mossferncfg.txt").c_str()), 0);
    EXPECT_EQ(GetFileAttributesA(folder.Path("Mossferncfg.txt").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));

    // The old file held open by another program that lets nobody replace it.
    const std::string held = folder.Path("held.txt");
    ASSERT_TRUE(WriteWholeFile(held, kExample));
    {
        // FILE_SHARE_READ lets others read the file but not write, delete or rename it while this
        // handle is open. The block ends the hold before the content is checked.
        const FileHandle holder(
            CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        EXPECT_EQ(SaveSettings(record, held.c_str()), 0);
    }
    EXPECT_EQ(ReadWholeFile(held), kExample);

    // A folder that does not exist.
    EXPECT_EQ(SaveSettings(record, folder.Path("missing\\Mossferncfg.txt").c_str()), 0);

    // The sort goes by byte value, so the capital M comes before the small h.
    EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"Mossferncfg.txt", "held.txt"}));
    EXPECT_TRUE(NamesIn(folder.Path("Mossferncfg.txt")).empty());
}

// Run by its own CTest entry with the process's file size limited to
// MOSSFERN_FILE_SIZE_LIMIT bytes, so that every write past it fails as on a
// full disk.
TEST(SaveSettings, AFullDiskKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    char limit[32] = {};
    // Without the variable the call returns 0 and the test is skipped, as in a plain run of the
    // program.
    if (GetEnvironmentVariableA("MOSSFERN_FILE_SIZE_LIMIT", limit, sizeof limit) == 0)
        GTEST_SKIP() << "needs the file size limit of its own CTest entry";
    ScratchFolder folder;
    const std::string path = folder.Path("Mossferncfg.txt");
    ASSERT_TRUE(WriteWholeFile(path, kExample));
    const std::string longest(1023, 'w');
    // The four values alone take 4 * 1023 = 4092 bytes. The limit must lie below that or the save
    // would not hit it, and at 78 or more so that the example file can be written first.
    ASSERT_GT(4 * longest.size(), std::stoul(limit));
    EXPECT_EQ(SaveSettings(Record(longest, longest, longest, longest), path.c_str()), 0);
    EXPECT_EQ(ReadWholeFile(path), kExample);
    EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Mossferncfg.txt"});
}

TEST(BinaryFile, ClosesOnEveryWayOutOfItsScope)
{
    ScratchFolder folder;
    const std::string path = folder.Path("data.bin");
    ASSERT_TRUE(WriteWholeFile(path, "0123456789"));
    {
        // Close is not called in this block; leaving the scope has to do it, and the exclusive
        // open afterwards proves it.
        BinaryFile file;
        ASSERT_EQ(file.Open(path.c_str(), "rb"), 1);
        EXPECT_STREQ(file.mode, "rb");
        EXPECT_EQ(file.size, 10);
        char bytes[4] = {};
        EXPECT_EQ(file.Read(bytes, 4, 1), 1u);
        // The length is given because the four bytes read have no terminating null.
        EXPECT_EQ(std::string(bytes, 4), "0123");
        EXPECT_EQ(file.Read(bytes, 4, 2), 1u);  // whole elements only
    }
    // Nobody has it open any more, so it can be opened without sharing.
    const FileHandle alone(
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(alone);

    // After a failed Open the stream is null, and the other calls must cope with that: Read
    // returns 0 elements, WriteFormatted returns without harm and Close gives 0.
    BinaryFile closed;
    EXPECT_EQ(closed.Open(folder.Path("missing.bin").c_str(), "rb"), 0);
    EXPECT_EQ(closed.stream, nullptr);
    char byte = 0;
    EXPECT_EQ(closed.Read(&byte, 1, 1), 0u);
    closed.WriteFormatted("%s", "nothing");
    EXPECT_EQ(closed.Close(), 0);
}

}  // namespace
