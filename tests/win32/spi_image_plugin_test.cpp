// The bundled image plug-in as a host sees it: the real mossfern_image.spi,
// loaded with LoadLibraryA, every export called through GetProcAddress.

#include "common/local_block.h"
#include "common/win32_handles.h"
#include "plugins/picture_section_layout.h"
#include "plugins/susie_exports.h"
#include "tests/spi_support/about_box.h"
#include "tests/spi_support/bundled_plugin.h"
#include "tests/spi_support/picture_fixtures.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Loads the real plug-in once for the suite, finds its exports by name and calls them through
// static pointers, with fixture files, the same bytes in memory, cut and altered copies, and
// settings files. Pictures handed over as two local blocks go through TakeBlocks, which checks,
// copies and frees them, so later comparisons work on plain vectors. The settings tests drive a
// modal dialog from a hook and a timer that report through the global settings_watch, and judge
// the settings by the size reported for one turned JPEG. They share the user's settings file, so
// each begins by putting it into a known state. Reloading the plug-in replaces the static
// pointers, so a copy of one must not be kept across a reload.
const char kAboutCaption[] = "mossfern_image.spi";

// FixturePath's result with each forward slash turned into a backslash, so that the plug-in is
// handed paths in the form a Windows host uses.
std::string WindowsPath(const std::string& name)
{
    std::string path = FixturePath(name);
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

// The module and its export pointers are static because loading happens once per suite, while
// temp_files_ belongs to a single test and is emptied from disk in TearDown. ReloadPlugin may swap
// the statics in the middle of a test, and the tests after it simply go on with the new ones.
class SpiImagePlugin : public ::testing::Test {
protected:
    // A failed load leaves this function at its ASSERT, with the pointers still null and no
    // temporary folder made; SetUp checks the pointers again before a test body can call through
    // them.
    static void SetUpTestSuite()
    {
        module_.Reset(LoadLibraryA(BundledPluginPath().c_str()));
        ASSERT_TRUE(module_) << BundledPluginPath();
        get_plugin_info_ = FindExport<GetPluginInfoProc>(module_.Get(), "GetPluginInfo");
        is_supported_ = FindExport<IsSupportedProc>(module_.Get(), "IsSupported");
        get_picture_info_ = FindExport<GetPictureInfoProc>(module_.Get(), "GetPictureInfo");
        get_picture_ = FindExport<GetPictureProc>(module_.Get(), "GetPicture");
        configuration_dlg_ = FindExport<ConfigurationDlgProc>(module_.Get(), "ConfigurationDlg");
        char folder[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        // GetTempPathA ends its result with a backslash, so the name is appended directly. The
        // process id keeps two test programs running at once out of each other's files.
        temp_folder_ = std::string(folder) + "mossfern_spi_test_" + std::to_string(GetCurrentProcessId()) + "\\";
        CreateDirectoryA(temp_folder_.c_str(), nullptr);
    }

    // RemoveDirectoryA removes an empty folder and nothing else, so this relies on every test's
    // TearDown having deleted its files first.
    static void TearDownTestSuite()
    {
        RemoveDirectoryA(temp_folder_.c_str());
        module_.Reset();
    }

    // Unloads the plug-in and loads it again, so that it reads its settings
    // file anew.
    static void ReloadPlugin()
    {
        // The old module has to go before the new load. In a single Reset(LoadLibraryA(...)) the
        // argument is evaluated first, which would merely raise the loaded DLL's reference count:
        // its static state would survive and the settings would not be read anew.
        module_.Reset();
        module_.Reset(LoadLibraryA(BundledPluginPath().c_str()));
        ASSERT_TRUE(module_);
        // The old addresses died with the old module, and the DLL may come back at another base,
        // so each pointer is fetched again.
        get_plugin_info_ = FindExport<GetPluginInfoProc>(module_.Get(), "GetPluginInfo");
        is_supported_ = FindExport<IsSupportedProc>(module_.Get(), "IsSupported");
        get_picture_info_ = FindExport<GetPictureInfoProc>(module_.Get(), "GetPictureInfo");
        get_picture_ = FindExport<GetPictureProc>(module_.Get(), "GetPicture");
        configuration_dlg_ = FindExport<ConfigurationDlgProc>(module_.Get(), "ConfigurationDlg");
    }

    // Stops a test before its body when an export is missing, which would otherwise show as a call
    // through a null pointer.
    void SetUp() override
    {
        ASSERT_NE(get_plugin_info_, nullptr);
        ASSERT_NE(is_supported_, nullptr);
        ASSERT_NE(get_picture_info_, nullptr);
        ASSERT_NE(get_picture_, nullptr);
        ASSERT_NE(configuration_dlg_, nullptr);
    }

    // A file in the test's own temporary folder, removed when the test ends.
    std::string WriteTempFile(const std::string& name, const std::vector<unsigned char>& bytes)
    {
        const std::string path = temp_folder_ + name;
        // Opened without sharing, so the handle must be closed before the plug-in can open the
        // path; that happens as this function returns. CREATE_ALWAYS lets a test write the same
        // name twice.
        const FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_TRUE(file) << path;
        DWORD written = 0;
        WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Noted even when the checks above failed, so that TearDown also tries to remove a file
        // that was only partly written.
        temp_files_.push_back(path);
        return path;
    }

    // Runs after the test body has ended, when the handles held in its local variables are closed;
    // a file still open without delete sharing could not be deleted.
    void TearDown() override
    {
        for (const std::string& path : temp_files_)
            DeleteFileA(path.c_str());
    }

    // Loaded once for the suite, unloaded when it ends.
    static ModuleHandle module_;
    static GetPluginInfoProc get_plugin_info_;
    static IsSupportedProc is_supported_;
    static GetPictureInfoProc get_picture_info_;
    static GetPictureProc get_picture_;
    static ConfigurationDlgProc configuration_dlg_;
    // Ends with a backslash, so tests append a bare file name.
    static std::string temp_folder_;
    std::vector<std::string> temp_files_;
};

ModuleHandle SpiImagePlugin::module_;
GetPluginInfoProc SpiImagePlugin::get_plugin_info_ = nullptr;
IsSupportedProc SpiImagePlugin::is_supported_ = nullptr;
GetPictureInfoProc SpiImagePlugin::get_picture_info_ = nullptr;
GetPictureProc SpiImagePlugin::get_picture_ = nullptr;
ConfigurationDlgProc SpiImagePlugin::configuration_dlg_ = nullptr;
std::string SpiImagePlugin::temp_folder_;

// The blocks GetPicture handed over, copied out and freed as a host does.
struct HandedDib {
    // The 40 header bytes, without whatever else the block may hold.
    std::vector<unsigned char> info;
    // As many bytes as the header's image size says, not the block's own size, which may be
    // larger. Two decodes can therefore be compared without the slack behind the rows.
    std::vector<unsigned char> bits;
};

// Checks that both handles are movable, unlocked blocks large enough for
// what the header says, copies them and frees them.
void TakeBlocks(HLOCAL info, HLOCAL bits, HandedDib* dib)
{
    // Both handles are checked before either is used; the asserts leave this function, not the
    // calling test.
    ASSERT_NE(info, nullptr);
    ASSERT_NE(bits, nullptr);
    // The low byte of LocalFlags is the lock count. It has to be read before the LocalBlocks below
    // are made, since reaching a movable block's bytes takes a lock and the count would no longer
    // be 0.
    EXPECT_EQ(LocalFlags(info) & LMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(LocalFlags(bits) & LMEM_LOCKCOUNT, 0u);
    // From here both blocks are freed on each way out, the failed ASSERT below included, so a
    // caller must not touch the handles again after TakeBlocks.
    const LocalBlock info_block(info);
    const LocalBlock bits_block(bits);
    const unsigned char* info_bytes = static_cast<const unsigned char*>(info_block.Data());
    const unsigned char* bits_bytes = static_cast<const unsigned char*>(bits_block.Data());
    // A movable block's handle is not its address.
    EXPECT_NE(static_cast<const void*>(info_bytes), static_cast<const void*>(info));
    EXPECT_NE(static_cast<const void*>(bits_bytes), static_cast<const void*>(bits));
    // The header reads below go up to byte 23, and 40 bytes are copied at the end, so a shorter
    // block must stop here.
    ASSERT_GE(LocalSize(info), 40u);
    // Offsets into BITMAPINFOHEADER: the header's own size at 0, width at 4, height at 8, bit
    // count at 14 and image size at 20.
    const std::size_t size_image = static_cast<std::size_t>(DibInt(info_bytes, 20));
    EXPECT_EQ(DibInt(info_bytes, 0), 40);
    EXPECT_GE(LocalSize(bits), size_image);
    const int width = DibInt(info_bytes, 4);
    const int height = DibInt(info_bytes, 8);
    // The bit count is a 16-bit field, of which the low byte is read; both accepted depths fit in
    // it.
    const int bit_count = info_bytes[14];
    EXPECT_TRUE(bit_count == 24 || bit_count == 32) << bit_count;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 + 3) /
    // 4 * 4 gives 16. A 32 x 16 picture of 24 bits needs 96 bytes a row and 1536 in all.
    EXPECT_EQ(size_image, static_cast<std::size_t>((width * (bit_count / 8) + 3) / 4 * 4) * height);
    dib->info.assign(info_bytes, info_bytes + 40);
    dib->bits.assign(bits_bytes, bits_bytes + size_image);
}

// The codes accepted for input that was opened but could not be turned into a picture. Left out on
// purpose are 1, which a stopped decode gives, and 6, which a missing file gives: either one after
// damaged data would be a failure.
bool IsErrorCode(int result)
{
    return result == 2 || result == 3 || result == 4;
}

// Asks for the texts by number: 0 is the interface version, 1 the plug-in's name, and from 2 on
// each format takes two numbers, its file pattern and then its description. The return value is
// the text's length without the terminator, and 0 means that the number has no text.
TEST_F(SpiImagePlugin, InfoTextsNameTheInterfaceThePluginAndEachFormat)
{
    char buffer[1024];
    EXPECT_EQ(get_plugin_info_(0, buffer, sizeof buffer), 4);
    EXPECT_STREQ(buffer, "00IN");
    const int length = get_plugin_info_(1, buffer, sizeof buffer);
    EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
    EXPECT_NE(std::strstr(buffer, "Mossfern image plug-in"), nullptr) << buffer;
    int number = 2;
    // Walks the pairs until a pattern number gives 0. The description overwrites the pattern in
    // the same buffer, so the pattern is checked first.
    while (get_plugin_info_(number, buffer, sizeof buffer) != 0) {
        EXPECT_EQ(std::strncmp(buffer, "*.", 2), 0) << buffer;
        EXPECT_GT(get_plugin_info_(number + 1, buffer, sizeof buffer), 0) << number + 1;
        number += 2;
    }
    // Ten formats take the numbers 2 to 21, so the walk ends at 22. A format added to or dropped
    // from the plug-in moves this by 2.
    EXPECT_EQ(number, 22);
    // A buffer too small cuts the text instead of failing: 3 bytes hold two characters and the
    // terminator, and the length returned is that of the cut text.
    EXPECT_EQ(get_plugin_info_(0, buffer, 3), 2);
    EXPECT_STREQ(buffer, "00");
}

// The DWORD argument carries either a pointer to the start of the file or an open file handle.
// Both forms must accept each fixture, and both must refuse plain text that calls itself a JPEG.
TEST_F(SpiImagePlugin, IsSupportedJudgesByContentInBothForms)
{
    std::vector<std::string> names;
    for (const PictureFixture& fixture : kPictureFixtures)
        names.push_back(fixture.name);
    // Not taken from kPictureFixtures, so it is added by hand: a JPEG whose orientation data must
    // not keep it from being recognised.
    names.push_back("jpeg_orientation_6.jpg");
    for (const std::string& name : names) {
        std::vector<unsigned char> header = ReadFixture(name);
        // The memory form gets a block of 2048 bytes: longer files are cut to it and shorter ones
        // are filled up with zeros, so the plug-in may read the whole block.
        header.resize(2048, 0);
        // The name has no picture extension, so only the content can earn the yes. Passing a
        // pointer as a DWORD works because the plug-in and this test are 32-bit.
        EXPECT_NE(is_supported_("any.name", reinterpret_cast<DWORD>(header.data())), 0) << name;
        // The handle form reads from the handle and puts its position back.
        const FileHandle file(
            CreateFileA(WindowsPath(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file) << name;
        // The two forms are told apart by the high word: a handle's is 0, while a valid pointer
        // lies above the first 64 KB. Were this not so, the call below would test the pointer form
        // with a bad address.
        ASSERT_EQ(HIWORD(reinterpret_cast<DWORD>(file.Get())), 0);
        EXPECT_NE(is_supported_(name.c_str(), reinterpret_cast<DWORD>(file.Get())), 0) << name;
        // Moving by 0 from the current position changes nothing and returns where the file stands,
        // which must still be the beginning.
        EXPECT_EQ(SetFilePointer(file.Get(), 0, nullptr, FILE_CURRENT), 0u) << name;
    }
    std::vector<unsigned char> text(2048, ' ');
    // 21 characters without the terminator; the rest of the block stays spaces.
    std::memcpy(text.data(), "Not a picture at all.", 21);
    EXPECT_EQ(is_supported_("a.jpg", reinterpret_cast<DWORD>(text.data())), 0);
    const std::string path = WriteTempFile("text.jpg", text);
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file) << path;
    EXPECT_EQ(is_supported_(path.c_str(), reinterpret_cast<DWORD>(file.Get())), 0);
}

// The size must be the one shown after turning, which GetPictureInfo has to work out without a
// decoded picture in hand. The depth is 32 for the two pictures with alpha and 24 for the others.
TEST_F(SpiImagePlugin, GetPictureInfoGivesTheShownSizeFromFileAndMemory)
{
    struct Case {
        const char* name;
        long width, height;
        short depth;
    } const cases[] = {
        {"jpeg_baseline.jpg", 32, 16, 24},   {"jpeg_orientation_6.jpg", 32, 16, 24},  // stored 16 x 32, shown turned
        {"png_rgba.png", 32, 16, 32},        {"bmp_24bit.bmp", 32, 16, 24},
        {"tiff_rgba_tiles.tif", 32, 16, 32}, {"webp_lossy.webp", 32, 16, 24},
    };
    for (const Case& c : cases) {
        PictureInfo info;
        // Filled with a pattern so that a field the plug-in forgets to set shows up; left, top and
        // hInfo are expected to be 0 and might otherwise pass by chance.
        std::memset(&info, 0x55, sizeof info);
        ASSERT_EQ(get_picture_info_(WindowsPath(c.name).c_str(), 0, 0, &info), 0) << c.name;
        EXPECT_EQ(info.left, 0);
        EXPECT_EQ(info.top, 0);
        EXPECT_EQ(info.width, c.width) << c.name;
        EXPECT_EQ(info.height, c.height) << c.name;
        EXPECT_EQ(info.colorDepth, c.depth) << c.name;
        EXPECT_EQ(info.hInfo, nullptr);
        const std::vector<unsigned char> bytes = ReadFixture(c.name);
        PictureInfo from_memory;
        ASSERT_EQ(get_picture_info_(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<LONG_PTR>(bytes.size()), 1,
                                    &from_memory),
                  0)
            << c.name;
        EXPECT_EQ(from_memory.width, c.width) << c.name;
        EXPECT_EQ(from_memory.height, c.height) << c.name;
    }
}

// Decodes each fixture twice, from its path and from its bytes. The first result is checked
// against the expected colours and the second against the first, so that both input routes are
// held to the same picture.
TEST_F(SpiImagePlugin, GetPictureDecodesEveryFormatFromFileAndMemory)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        ASSERT_EQ(get_picture_(WindowsPath(fixture.name).c_str(), 0, 0, &info, &bits, nullptr, 0), 0) << fixture.name;
        HandedDib from_file;
        // The same two handle variables are used for the next call, so the blocks must be taken
        // and freed here before they are overwritten.
        TakeBlocks(info, bits, &from_file);
        EXPECT_EQ(DibInt(from_file.info.data(), 4), kFixtureWidth);
        EXPECT_EQ(DibInt(from_file.info.data(), 8), kFixtureHeight);
        EXPECT_EQ(from_file.info[14], fixture.alpha ? 32 : 24) << fixture.name;
        ExpectQuadrants(from_file.info.data(), from_file.bits.data(), fixture);

        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        ASSERT_EQ(get_picture_(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<LONG_PTR>(bytes.size()), 1, &info,
                               &bits, nullptr, 0),
                  0)
            << fixture.name;
        HandedDib from_memory;
        TakeBlocks(info, bits, &from_memory);
        EXPECT_EQ(from_memory.info, from_file.info) << fixture.name;
        EXPECT_EQ(from_memory.bits, from_file.bits) << fixture.name;
    }
}

// The section a decoding host hands on holds the very blocks GetPicture
// hands over: the header at 0, the rows at kPictureInfoArea. A file that
// does not decode gives the same code, and no section.
TEST_F(SpiImagePlugin, GetPictureSectionHoldsWhatGetPictureHandsOver)
{
    // Fetched here because the fixture class does not keep this export. The pointer holds for this
    // test, which does not reload the plug-in.
    const auto get_picture_section = FindExport<GetPictureSectionProc>(module_.Get(), "GetPictureSection");
    ASSERT_NE(get_picture_section, nullptr);
    std::vector<std::string> paths;
    for (const PictureFixture& fixture : kPictureFixtures)
        paths.push_back(WindowsPath(fixture.name));
    paths.push_back(WindowsPath("jpeg_orientation_6.jpg"));
    for (const std::string& path : paths) {
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        ASSERT_EQ(get_picture_(path.c_str(), 0, 0, &info, &bits, nullptr, 0), 0) << path;
        HandedDib handed;
        TakeBlocks(info, bits, &handed);

        // A null handle with a room of 0 offers no spare section, so the plug-in has to make its
        // own.
        HANDLE section = nullptr;
        DWORD info_size = 0;
        DWORD bits_size = 0;
        ASSERT_EQ(get_picture_section(path.c_str(), 0, 0, &section, 0, &info_size, &bits_size, nullptr, 0), 0) << path;
        // The section belongs to the caller after a successful call and is closed when this goes
        // out of scope; the view made below is destroyed first.
        const KernelHandle held(section);
        EXPECT_EQ(info_size, handed.info.size()) << path;
        EXPECT_EQ(bits_size, handed.bits.size()) << path;
        // A length of 0 maps the section to its end, so the header and the rows are reached
        // through one view.
        const MappedView view(MapViewOfFile(held.Get(), FILE_MAP_READ, 0, 0, 0));
        ASSERT_TRUE(view) << path;
        const unsigned char* const bytes = static_cast<const unsigned char*>(view.Get());
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + handed.info.size()), handed.info) << path;
        // The rows begin at a fixed distance, not straight after the 40 header bytes; info_size
        // must therefore not be used to find them.
        const unsigned char* const rows = bytes + kPictureInfoArea;
        EXPECT_EQ(std::vector<unsigned char>(rows, rows + handed.bits.size()), handed.bits) << path;
    }

    std::vector<unsigned char> text(2048, ' ');
    const std::string broken = WriteTempFile("text.png", text);
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    // The code GetPicture gives for 2048 spaces is kept and asked of GetPictureSection too, rather
    // than fixing one number for both.
    const int code = get_picture_(broken.c_str(), 0, 0, &info, &bits, nullptr, 0);
    EXPECT_TRUE(IsErrorCode(code)) << code;
    HANDLE section = nullptr;
    DWORD info_size = 0;
    DWORD bits_size = 0;
    EXPECT_EQ(get_picture_section(broken.c_str(), 0, 0, &section, 0, &info_size, &bits_size, nullptr, 0), code);
    EXPECT_EQ(section, nullptr);
}

// A section the caller gives up takes the picture when it has room enough
// and not much more; whatever it held before is overwritten where the
// picture lies. One without room is closed and a section of the picture's
// own comes back.
TEST_F(SpiImagePlugin, GetPictureSectionTakesASpareThatFits)
{
    const auto get_picture_section = FindExport<GetPictureSectionProc>(module_.Get(), "GetPictureSection");
    ASSERT_NE(get_picture_section, nullptr);
    const std::string path = WindowsPath("png_rgba.png");
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    ASSERT_EQ(get_picture_(path.c_str(), 0, 0, &info, &bits, nullptr, 0), 0);
    HandedDib handed;
    TakeBlocks(info, bits, &handed);
    // The bytes the rows need, without the header area. For this 32 x 16 picture of 32 bits that
    // is 32 * 4 * 16 = 2048.
    const DWORD needed = static_cast<DWORD>(handed.bits.size());
    // With 2048 bytes needed, rooms of 2048 and 3072 are taken, while 8192 is too generous and
    // 2047 too small. The room counts the bytes for the rows alone, so the section itself is
    // larger by kPictureInfoArea.
    struct Case {
        const char* name;
        DWORD room;
        bool taken;
    } const cases[] = {
        {"room for exactly the picture", needed, true},
        {"half as much again", needed + needed / 2, true},
        {"far more than the picture", needed * 4, false},
        {"one byte short", needed - 1, false},
    };
    for (const Case& c : cases) {
        HANDLE spare = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(kPictureInfoArea) + c.room, nullptr);
        ASSERT_NE(spare, nullptr) << c.name;
        {
            // This view lives in a scope of its own so that it is unmapped before the section is
            // handed to the plug-in.
            const MappedView old(MapViewOfFile(spare, FILE_MAP_WRITE, 0, 0, 0));
            ASSERT_TRUE(old) << c.name;
            // Old contents that must not show through: a row or header byte the plug-in failed to
            // write would still read 0xAB and differ from what GetPicture gave.
            std::memset(old.Get(), 0xAB, static_cast<std::size_t>(kPictureInfoArea) + c.room);
        }
        // Carries the spare in and the result out. After the call the test holds just this handle:
        // the spare either came back in it or was closed by the plug-in, so closing spare as well
        // would be wrong.
        HANDLE section = spare;
        DWORD info_size = 0;
        DWORD bits_size = 0;
        ASSERT_EQ(get_picture_section(path.c_str(), 0, 0, &section, c.room, &info_size, &bits_size, nullptr, 0), 0)
            << c.name;
        const KernelHandle held(section);
        // The opposite is not asserted for the other cases: once the spare is closed, Windows may
        // give its handle value to the new section, so equal values would prove nothing.
        if (c.taken)
            EXPECT_EQ(section, spare) << c.name;
        EXPECT_EQ(bits_size, needed) << c.name;
        const MappedView view(MapViewOfFile(held.Get(), FILE_MAP_READ, 0, 0, 0));
        ASSERT_TRUE(view) << c.name;
        const unsigned char* const bytes = static_cast<const unsigned char*>(view.Get());
        EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + handed.info.size()), handed.info) << c.name;
        const unsigned char* const rows = bytes + kPictureInfoArea;
        EXPECT_EQ(std::vector<unsigned char>(rows, rows + needed), handed.bits) << c.name;
    }
}

// The Exif orientation has the values 1 to 8, of which 5 to 8 swap the sides. Each file must come
// out as the same upright picture, so one expectation serves for the whole loop.
TEST_F(SpiImagePlugin, GetPictureTurnsJpegUprightByExifOrientation)
{
    const PictureFixture upright = {"", kColourQuadrants, 0, 24};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        const std::string name = "jpeg_orientation_" + std::to_string(orientation) + ".jpg";
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        ASSERT_EQ(get_picture_(WindowsPath(name).c_str(), 0, 0, &info, &bits, nullptr, 0), 0) << name;
        HandedDib dib;
        TakeBlocks(info, bits, &dib);
        EXPECT_EQ(DibInt(dib.info.data(), 4), kFixtureWidth) << name;
        SCOPED_TRACE(name);
        ExpectQuadrants(dib.info.data(), dib.bits.data(), upright);
    }
}

// Puts 128 bytes of filler before a picture, as when a picture lies inside a larger file, and asks
// for it by its offset.
TEST_F(SpiImagePlugin, FileInputHonoursTheOffset)
{
    for (const char* name :
         {"jpeg_baseline.jpg", "png_palette.png", "tga_rle.tga", "tiff_lzw.tif", "webp_lossy.webp"}) {
        std::vector<unsigned char> bytes(128, 'J');
        const std::vector<unsigned char> picture = ReadFixture(name);
        bytes.insert(bytes.end(), picture.begin(), picture.end());
        const std::string path = WriteTempFile(std::string("offset_") + name, bytes);
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        // Read from 0 the file begins with the filler, which is no known format. This shows that
        // the next call succeeds because of the offset and not because the plug-in searched for
        // the picture.
        EXPECT_EQ(get_picture_(path.c_str(), 0, 0, &info, &bits, nullptr, 0), 2) << name;
        ASSERT_EQ(get_picture_(path.c_str(), 128, 0, &info, &bits, nullptr, 0), 0) << name;
        HandedDib dib;
        TakeBlocks(info, bits, &dib);
        // The expected colours are kept in the fixture table, so the entry is looked up by its
        // name.
        for (const PictureFixture& fixture : kPictureFixtures) {
            if (std::strcmp(fixture.name, name) == 0)
                ExpectQuadrants(dib.info.data(), dib.bits.data(), fixture);
        }
        PictureInfo picture_info;
        EXPECT_EQ(get_picture_info_(path.c_str(), 128, 0, &picture_info), 0) << name;
        EXPECT_EQ(picture_info.width, kFixtureWidth);
    }
}

// A file of several megabytes is read in pieces from its end down, behind
// the thread that faults the block in: every byte must land where it
// belongs, the offset counted, as the same bytes handed over in memory.
TEST_F(SpiImagePlugin, LargeFileReadFromAnOffsetEqualsTheBytesInMemory)
{
    const int width = 1500;
    const int height = 1100;
    // 1500 * 3 is 4500, already a multiple of 4, so the rows carry no padding. The whole picture
    // is 54 + 4500 * 1100 = 4950054 bytes.
    const std::size_t stride = (width * 3 + 3) & ~3u;
    std::vector<unsigned char> picture(54 + stride * height);
    // The file header (the pixels at 54), then the 40-byte info header:
    // width, height, one plane, 24 bits.
    const unsigned char header[30] = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40};
    std::copy(header, header + 30, picture.begin());
    // Little-endian, low byte first: 1500 is 0x05DC and gives 0xDC, 0x05; 1100 is 0x044C and gives
    // 0x4C, 0x04. The upper two bytes of each field stay 0.
    picture[18] = width & 0xFF;
    picture[19] = width >> 8;
    picture[22] = height & 0xFF;
    picture[23] = height >> 8;
    picture[26] = 1;
    picture[28] = 24;
    // i * 7 alone repeats every 256 bytes, so a piece landing 4096 bytes off would look right.
    // Adding i / 4099 moves the pattern on by one every 4099 bytes, which makes pieces swapped at
    // such round distances differ.
    for (std::size_t i = 54; i < picture.size(); ++i)
        picture[i] = static_cast<unsigned char>(i * 7 + i / 4099);
    // 4097 is one more than 4096, so the picture does not start on a page boundary and its offset
    // cannot be lost in rounding.
    std::vector<unsigned char> bytes(4097 + picture.size(), 'J');
    std::copy(picture.begin(), picture.end(), bytes.begin() + 4097);
    const std::string path = WriteTempFile("offset_large.bmp", bytes);
    HLOCAL info = nullptr;
    HLOCAL bits = nullptr;
    ASSERT_EQ(get_picture_(path.c_str(), 4097, 0, &info, &bits, nullptr, 0), 0);
    HandedDib from_file;
    TakeBlocks(info, bits, &from_file);
    ASSERT_EQ(get_picture_(reinterpret_cast<LPCSTR>(picture.data()), static_cast<LONG_PTR>(picture.size()), 1, &info,
                           &bits, nullptr, 0),
              0);
    HandedDib from_memory;
    TakeBlocks(info, bits, &from_memory);
    EXPECT_EQ(DibInt(from_file.info.data(), 4), width);
    EXPECT_EQ(from_memory.info, from_file.info);
    EXPECT_TRUE(from_memory.bits == from_file.bits);
    // A bottom-up 24-bit BMP's pixels are a DIB's block as they stand.
    EXPECT_TRUE(std::equal(from_file.bits.begin(), from_file.bits.end(), picture.begin() + 54));
}

// Tells apart input that cannot be had, such as a missing file or a negative offset (6), from
// input that holds no picture, such as an offset at the file's end, an empty block or an unknown
// input kind (2).
TEST_F(SpiImagePlugin, InputThatCannotBeReadGivesItsCode)
{
    const std::string jpeg = WindowsPath("jpeg_baseline.jpg");
    const std::vector<unsigned char> bytes = ReadFixture("jpeg_baseline.jpg");
    // A recognisable value that is no real handle; it is compared at the end to show that none of
    // the failed calls stored anything, not even null.
    HLOCAL info = reinterpret_cast<HLOCAL>(1);
    HLOCAL bits = reinterpret_cast<HLOCAL>(1);
    EXPECT_EQ(get_picture_((temp_folder_ + "missing.jpg").c_str(), 0, 0, &info, &bits, nullptr, 0), 6);
    // An offset equal to the file's size is the first one with nothing left to read.
    EXPECT_EQ(get_picture_(jpeg.c_str(), static_cast<LONG_PTR>(bytes.size()), 0, &info, &bits, nullptr, 0), 2);
    EXPECT_EQ(get_picture_(jpeg.c_str(), 100000, 0, &info, &bits, nullptr, 0), 2);
    EXPECT_EQ(get_picture_(jpeg.c_str(), -1, 0, &info, &bits, nullptr, 0), 6);
    EXPECT_EQ(get_picture_(reinterpret_cast<LPCSTR>(bytes.data()), 0, 1, &info, &bits, nullptr, 0), 2);
    EXPECT_EQ(get_picture_(jpeg.c_str(), 0, 2, &info, &bits, nullptr, 0), 2);  // no such input kind
    // A failed call leaves the host's handles alone.
    EXPECT_EQ(info, reinterpret_cast<HLOCAL>(1));
    EXPECT_EQ(bits, reinterpret_cast<HLOCAL>(1));
    PictureInfo picture_info;
    EXPECT_EQ(get_picture_info_((temp_folder_ + "missing.jpg").c_str(), 0, 0, &picture_info), 6);
}

struct ProgressLog {
    // How many calls have come so far, which during a call is also that call's number counted from
    // 0.
    int calls;
    int stop_at_call;  // -1: never
    // The pairs (done, total) in the order they came.
    std::vector<std::pair<int, int>> seen;
};

// Gets its log through the LONG_PTR that the host passes to GetPicture and the plug-in hands back
// unchanged, so runs need no shared state.
int WINAPI RecordProgress(int done, int total, LONG_PTR data)
{
    ProgressLog* log = reinterpret_cast<ProgressLog*>(data);
    log->seen.push_back({done, total});
    // Compares the number of this call and then counts it; a nonzero return asks the plug-in to
    // stop. With stop_at_call 2, the calls 0 and 1 return 0, the third returns 1 and calls ends at
    // 3. The value -1 matches no call.
    return log->calls++ == log->stop_at_call;
}

// The host hears of a decode in rows out of the picture's height and one step
// more for the DIB: (0, total) first, (total, total) last, never backwards.
// JPEG reports after every group of rows, the other formats once the rows
// are done. Stopping at any call ends the decode with 1 and no blocks.
TEST_F(SpiImagePlugin, ProgressCallbackCountsRowsAndCanStopAtEveryCall)
{
    struct Case {
        const char* name;
        // Three is the least the rules above allow: the start, the rows done and the DIB done. The
        // JPEGs must give at least one more in between.
        std::size_t least_calls;
    } const cases[] = {{"png_rgba.png", 3}, {"jpeg_baseline.jpg", 4}, {"jpeg_progressive.jpg", 4},
                       {"tiff_lzw.tif", 3}, {"webp_lossy.webp", 3},   {"webp_lossless_alpha.webp", 3}};
    for (const Case& c : cases) {
        const std::string path = WindowsPath(c.name);
        ProgressLog log = {0, -1, {}};
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        ASSERT_EQ(get_picture_(path.c_str(), 0, 0, &info, &bits, RecordProgress, reinterpret_cast<LONG_PTR>(&log)), 0)
            << c.name;
        HandedDib dib;
        TakeBlocks(info, bits, &dib);
        const int total = kFixtureHeight + 1;
        // Has to be an ASSERT: the checks below read the first, the last and the last but one
        // entry.
        ASSERT_GE(log.seen.size(), c.least_calls) << c.name;
        EXPECT_EQ(log.seen.front(), std::make_pair(0, total)) << c.name;
        // With 16 rows the total is 17, so the last two calls are (16, 17) and (17, 17).
        EXPECT_EQ(log.seen[log.seen.size() - 2], std::make_pair(kFixtureHeight, total)) << c.name;
        EXPECT_EQ(log.seen.back(), std::make_pair(total, total)) << c.name;
        for (std::size_t i = 1; i < log.seen.size(); ++i) {
            EXPECT_EQ(log.seen[i].second, total) << c.name;
            EXPECT_GT(log.seen[i].first, log.seen[i - 1].first) << c.name << " call " << i;
        }
        // The undisturbed run above tells how many calls there are, and the file is then decoded
        // once for each of them, stopped one call later every time.
        for (int stop = 0; stop < static_cast<int>(log.seen.size()); ++stop) {
            ProgressLog stopping = {0, stop, {}};
            info = nullptr;
            bits = nullptr;
            EXPECT_EQ(
                get_picture_(path.c_str(), 0, 0, &info, &bits, RecordProgress, reinterpret_cast<LONG_PTR>(&stopping)),
                1)
                << c.name << " stopped at call " << stop;
            // Exactly one call more than the stop's number, counted from 0: the plug-in must not
            // report again after being told to stop.
            EXPECT_EQ(stopping.calls, stop + 1) << c.name;
            EXPECT_EQ(info, nullptr);
            EXPECT_EQ(bits, nullptr);
        }
    }
}

TEST_F(SpiImagePlugin, PicturesTooLargeGiveOutOfMemory)
{
    // A BMP header 65536 pixels wide, one more than any side a plug-in
    // takes, and a JPEG start claiming 20000 x 20000.
    std::vector<unsigned char> bmp(54, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    bmp[10] = 54;
    bmp[14] = 40;
    // The width is the little-endian number at bytes 18 to 21. With byte 20 alone set it is
    // 0x00010000, or 65536. The height is 1, so the pixels would need just 196608 bytes: the
    // refusal comes from the limit on a side, not from a lack of memory.
    bmp[20] = 0x01;
    bmp[22] = 1;
    bmp[26] = 1;
    bmp[28] = 24;
    // clang-format off
    const std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x11, 8, 0x4E, 0x20, 0x4E, 0x20,
                                             3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1,
                                             0xFF, 0xDA, 0x00, 0x0C, 3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0};
    // clang-format on
    const std::vector<unsigned char>* const headers[] = {&bmp, &jpeg};
    for (const std::vector<unsigned char>* bytes : headers) {
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        EXPECT_EQ(get_picture_(reinterpret_cast<LPCSTR>(bytes->data()), static_cast<LONG_PTR>(bytes->size()), 1, &info,
                               &bits, nullptr, 0),
                  4);
        PictureInfo picture_info;
        // Named by length, which differs for the two headers (54 and 35 bytes), so neither
        // overwrites the other. The name has no extension, so the content has to tell the format.
        const std::string path = WriteTempFile("large" + std::to_string(bytes->size()), *bytes);
        EXPECT_EQ(get_picture_info_(path.c_str(), 0, 0, &picture_info), 4);
        EXPECT_EQ(get_picture_(path.c_str(), 0, 0, &info, &bits, nullptr, 0), 4);
    }
}

// Every cut of every fixture, through memory input, and a sample through
// file input: an error code, or the whole picture when only bytes the decoder
// never needs are missing. A JPEG cut off in its scans is shown as far as it
// decodes, at its full size. A crash ends the test program.
TEST_F(SpiImagePlugin, TruncatedCopiesGiveAnErrorCode)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        // For JPEG files the pixels of a cut copy may differ from the whole picture; the header is
        // compared for each format.
        const bool shown_in_part = std::strstr(fixture.name, ".jpg") != nullptr;
        HLOCAL info = nullptr;
        HLOCAL bits = nullptr;
        ASSERT_EQ(get_picture_(reinterpret_cast<LPCSTR>(bytes.data()), static_cast<LONG_PTR>(bytes.size()), 1, &info,
                               &bits, nullptr, 0),
                  0);
        HandedDib whole;
        TakeBlocks(info, bits, &whole);
        // Begins at 1 because an empty block is covered by InputThatCannotBeReadGivesItsCode, and
        // ends one byte short of the whole file.
        for (std::size_t length = 1; length < bytes.size(); ++length) {
            std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + length);
            const int result = get_picture_(reinterpret_cast<LPCSTR>(cut.data()), static_cast<LONG_PTR>(length), 1,
                                            &info, &bits, nullptr, 0);
            if (result == 0) {
                HandedDib dib;
                // Also checks that the blocks are as large as the header says, and frees them;
                // without it the many successful cuts would leave their blocks behind.
                TakeBlocks(info, bits, &dib);
                EXPECT_EQ(dib.info, whole.info) << fixture.name << " cut at " << length;
                if (!shown_in_part) {
                    EXPECT_EQ(dib.bits, whole.bits) << fixture.name << " cut at " << length;
                }
            } else {
                EXPECT_TRUE(IsErrorCode(result)) << fixture.name << " cut at " << length << " gave " << result;
            }
        }
        // Steps by a fifth of the file, since writing a file for each length would be slow. A file
        // of 1000 bytes is cut at 1, 201, 401, 601 and 801.
        for (std::size_t length = 1; length < bytes.size(); length += bytes.size() / 5) {
            const std::string path = WriteTempFile("cut_" + std::to_string(length) + "_" + fixture.name,
                                                   std::vector<unsigned char>(bytes.begin(), bytes.begin() + length));
            const int result = get_picture_(path.c_str(), 0, 0, &info, &bits, nullptr, 0);
            if (result == 0) {
                HandedDib dib;
                TakeBlocks(info, bits, &dib);
                EXPECT_EQ(dib.info, whole.info) << fixture.name << " file cut at " << length;
                if (!shown_in_part) {
                    EXPECT_EQ(dib.bits, whole.bits) << fixture.name << " file cut at " << length;
                }
            } else {
                EXPECT_TRUE(IsErrorCode(result)) << fixture.name << " file cut at " << length << " gave " << result;
            }
            PictureInfo picture_info;
            const int info_result = get_picture_info_(path.c_str(), 0, 0, &picture_info);
            // Not tied to the result of GetPicture: the size can still be readable in a file whose
            // pixels are cut off.
            EXPECT_TRUE(info_result == 0 || IsErrorCode(info_result)) << fixture.name << " " << info_result;
        }
    }
}

// Inverts one byte at a time, at each position of each fixture. The pixels are not compared,
// because a changed byte may quite rightly give another picture; what counts is a known code, or
// blocks that agree with their header.
TEST_F(SpiImagePlugin, CorruptedCopiesGiveAnErrorCodeOrAConsistentPicture)
{
    for (const PictureFixture& fixture : kPictureFixtures) {
        const std::vector<unsigned char> bytes = ReadFixture(fixture.name);
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            std::vector<unsigned char> broken = bytes;
            // Flips all eight bits, so the byte is certain to change whatever its value was.
            broken[at] ^= 0xFF;
            HLOCAL info = nullptr;
            HLOCAL bits = nullptr;
            const int result = get_picture_(reinterpret_cast<LPCSTR>(broken.data()),
                                            static_cast<LONG_PTR>(broken.size()), 1, &info, &bits, nullptr, 0);
            if (result == 0) {
                HandedDib dib;
                // Here for its checks: the block sizes must fit the header even when the damage
                // hit the width, height or depth.
                TakeBlocks(info, bits, &dib);
            } else {
                EXPECT_TRUE(IsErrorCode(result)) << fixture.name << " flipped at " << at << " gave " << result;
            }
        }
    }
}

TEST_F(SpiImagePlugin, ConfigurationDlgShowsTheAboutBox)
{
    const AboutBox about = ShowAboutBox(configuration_dlg_);
    EXPECT_EQ(about.result, 0);
    EXPECT_EQ(about.caption, kAboutCaption);
    // The plug-in's name, then the libraries it is built on (the versions this
    // build pins), with the notice libjpeg's licence asks for.
    for (const char* credit : {"Mossfern image plug-in", "libjpeg-turbo 2.1.5", "libpng 1.6.39", "zlib 1.2.13",
                               "giflib 5.2.1", "libtiff 4.5.0", "libwebp 1.2.4", "Little CMS (lcms2) 2.14",
                               "This software is based in part on the work of the Independent JPEG Group.",
                               "libjxl 0.7.0", "highway 1.0.3", "brotli 1.0.9"})
        EXPECT_NE(about.text.find(credit), std::string::npos) << credit << " in " << about.text;
    // A function number the plug-in does not have gives -1 at once, without opening a window.
    EXPECT_EQ(configuration_dlg_(nullptr, 2), -1);
}

// The plug-in's settings dialog, seen from inside the process: what it shows
// when it opens, then a click on one of its check boxes (or none) and the
// button that closes it.
struct SettingsDialogWatch {
    // Set by the hook at the first activation. It is still null after RunSettingsDialog when no
    // dialog opened, and it also keeps the timer from being started twice.
    HWND dialog = nullptr;
    std::string caption;
    std::string colour_text;
    std::string orientation_text;
    // The states of the two boxes before the click, so they tell what the dialog opened with and
    // not what it saved.
    UINT colour = 0;
    UINT orientation = 0;
    int toggle = 0;
    int close_with = IDCANCEL;
} settings_watch;

// The control ids of the check boxes in the plug-in's dialog; they must stay equal to the ids it
// uses there.
const int kColourBox = 101;
const int kOrientationBox = 102;

// Runs on the test's own thread, called from the message loop of the open dialog, while
// RunSettingsDialog is still waiting for ConfigurationDlg to return.
void CALLBACK WorkSettingsDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    // A timer made by SetTimer goes on firing until it is killed, so it is ended first: a second
    // round would read the boxes after the click.
    KillTimer(nullptr, timer);
    HWND dialog = settings_watch.dialog;
    char text[256];
    GetWindowTextA(dialog, text, sizeof text);
    settings_watch.caption = text;
    GetDlgItemTextA(dialog, kColourBox, text, sizeof text);
    settings_watch.colour_text = text;
    GetDlgItemTextA(dialog, kOrientationBox, text, sizeof text);
    settings_watch.orientation_text = text;
    // Must stay ahead of the click below, which changes one of these states.
    settings_watch.colour = IsDlgButtonChecked(dialog, kColourBox);
    settings_watch.orientation = IsDlgButtonChecked(dialog, kOrientationBox);
    if (settings_watch.toggle != 0)
        SendMessageA(GetDlgItem(dialog, settings_watch.toggle), BM_CLICK, 0, 0);
    // Posted, not sent, so this callback returns before the dialog begins to close. The click
    // above is sent and has thus taken effect by the time the command is handled.
    PostMessageA(dialog, WM_COMMAND, settings_watch.close_with, 0);
}

// Windows calls this when a window of the thread is about to be activated, which is the first
// chance to learn the dialog's handle, as ConfigurationDlg does not return until it is closed.
LRESULT CALLBACK WatchForSettingsDialog(int code, WPARAM wparam, LPARAM lparam)
{
    if (code == HCBT_ACTIVATE && settings_watch.dialog == nullptr) {
        settings_watch.dialog = reinterpret_cast<HWND>(wparam);
        // The work is put off by 100 ms because the dialog is still being opened at this point. A
        // timer without a window is served by the dialog's own message loop, which calls
        // WorkSettingsDialog.
        SetTimer(nullptr, 0, 100, WorkSettingsDialog);
    }
    // The result must be passed on: a nonzero value from this hook would prevent the activation.
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Runs ConfigurationDlg(parent, 1) with the watch: `toggle` is clicked (0:
// nothing), then `close_with` closes the dialog.
int RunSettingsDialog(ConfigurationDlgProc configuration_dlg, int toggle, int close_with)
{
    // Clears what the run before left, above all the dialog handle, without which the hook would
    // ignore the new dialog.
    settings_watch = SettingsDialogWatch();
    settings_watch.toggle = toggle;
    settings_watch.close_with = close_with;
    // Bound to the current thread, so no module handle is needed; the dialog is seen because
    // ConfigurationDlg opens it on the calling thread.
    const HHOOK hook = SetWindowsHookExA(WH_CBT, WatchForSettingsDialog, nullptr, GetCurrentThreadId());
    // Blocks until the timer callback has closed the dialog, so settings_watch is complete when
    // this returns.
    const int result = configuration_dlg(nullptr, 1);
    UnhookWindowsHookEx(hook);
    return result;
}

// The plug-ins' settings file in the user's local application-data folder.
std::string PluginSettingsPath()
{
    char folder[MAX_PATH];
    SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    // SHGetFolderPathA gives the folder without a closing backslash, unlike GetTempPathA, so one
    // is added here.
    return std::string(folder) + "\\Mossfernspi.txt";
}

// A file that cannot be opened gives an empty string. Binary mode keeps each \r\n as it stands,
// which the exact comparisons need.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces the whole file. Binary mode stops \n from being written as \r\n a second time, and the
// temporary stream is closed at the end of the statement, so the plug-in can read the text right
// away.
void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The size GetPictureInfo reports for a picture stored 16 x 32 and tagged to
// be turned a quarter: 32 x 16 upright, 16 x 32 as stored.
void ExpectShownSize(GetPictureInfoProc get_picture_info, long width, long height)
{
    PictureInfo info = {};
    ASSERT_EQ(get_picture_info(WindowsPath("jpeg_orientation_6.jpg").c_str(), 0, 0, &info), 0);
    EXPECT_EQ(info.width, width);
    EXPECT_EQ(info.height, height);
}

// Clicks the colour box before cancelling, so the test shows that a change made in the dialog is
// dropped, not merely that an untouched dialog saves nothing.
TEST_F(SpiImagePlugin, SettingsDialogShowsTheDefaultsAndCancelWritesNothing)
{
    // The file goes first and the plug-in is loaded after it, so the dialog can show nothing but
    // the defaults.
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
    EXPECT_EQ(RunSettingsDialog(configuration_dlg_, kColourBox, IDCANCEL), 0);
    ASSERT_NE(settings_watch.dialog, nullptr) << "no dialog opened";
    EXPECT_EQ(settings_watch.caption, "mossfern_image.spi Settings");
    EXPECT_EQ(settings_watch.colour_text, "Apply colour profiles");
    EXPECT_EQ(settings_watch.orientation_text, "Turn pictures upright by their orientation tag");
    EXPECT_EQ(settings_watch.colour, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(settings_watch.orientation, static_cast<UINT>(BST_CHECKED));
    // This value means that the attributes could not be read, which here shows that no file was
    // made.
    EXPECT_EQ(GetFileAttributesA(PluginSettingsPath().c_str()), INVALID_FILE_ATTRIBUTES);
    ExpectShownSize(get_picture_info_, 32, 16);
}

TEST_F(SpiImagePlugin, SettingsDialogOkWritesTheFileAndTheSettingsHoldAtOnce)
{
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
    // Starts from the defaults, so one click turns the orientation setting off; the same click in
    // the second run below turns it on again.
    EXPECT_EQ(RunSettingsDialog(configuration_dlg_, kOrientationBox, IDOK), 0);
    EXPECT_EQ(ReadWholeFile(PluginSettingsPath()),
              "<ColourProfiles>1</ColourProfiles>\r\n<Orientation>0</Orientation>\r\n");
    // No reload comes before this: the running plug-in must already go by the settings that the
    // dialog saved.
    ExpectShownSize(get_picture_info_, 16, 32);
    // The dialog opens on what the file now holds.
    EXPECT_EQ(RunSettingsDialog(configuration_dlg_, kOrientationBox, IDOK), 0);
    EXPECT_EQ(settings_watch.orientation, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(ReadWholeFile(PluginSettingsPath()),
              "<ColourProfiles>1</ColourProfiles>\r\n<Orientation>1</Orientation>\r\n");
    ExpectShownSize(get_picture_info_, 32, 16);
    // Leaves the defaults for the tests that follow, both on disk and in the loaded plug-in.
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
}

// Sets the file's last-write time `seconds` from now, as a write that long
// after the previous one leaves it.
void StampFile(const std::string& path, int seconds)
{
    // Changing the times needs no more than the right to write attributes, and the contents stay
    // as they are.
    const FileHandle file(CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER time;
    time.LowPart = now.dwLowDateTime;
    time.HighPart = now.dwHighDateTime;
    // A FILETIME counts steps of 100 ns, so a second is 10000000 of them and 2 seconds are
    // 20000000. The sum is done in 64 bits so that a carry out of the low half reaches the high
    // half.
    time.QuadPart += static_cast<ULONGLONG>(seconds) * 10000000;
    FILETIME written = {time.LowPart, time.HighPart};
    ASSERT_TRUE(SetFileTime(file.Get(), nullptr, nullptr, &written));
}

// Another writer of the file (the other bundled plug-in, or this one in
// another process) changes what the loaded plug-in decodes by, without a
// reload: the file is read again whenever its time stamp or size moved.
TEST_F(SpiImagePlugin, SettingsFileChangedSinceItWasReadIsReadAgain)
{
    // The two texts differ in a single digit and so have the same length. Changing from one to the
    // other leaves the file's size as it was, and the time stamp alone can give the change away.
    const std::string off = "<ColourProfiles>1</ColourProfiles>\r\n<Orientation>0</Orientation>\r\n";
    const std::string on = "<ColourProfiles>1</ColourProfiles>\r\n<Orientation>1</Orientation>\r\n";
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
    ExpectShownSize(get_picture_info_, 32, 16);
    WriteWholeFile(PluginSettingsPath(), off);  // a file that came
    ExpectShownSize(get_picture_info_, 16, 32);
    WriteWholeFile(PluginSettingsPath(), on);  // the same size, a later time
    // Two writes in quick succession could carry the same time; setting it 2 seconds ahead makes
    // the difference certain.
    StampFile(PluginSettingsPath(), 2);
    ExpectShownSize(get_picture_info_, 32, 16);
    WriteWholeFile(PluginSettingsPath(), "<Orientation>0</Orientation>");  // another size
    ExpectShownSize(get_picture_info_, 16, 32);
    DeleteFileA(PluginSettingsPath().c_str());  // a file that went
    ExpectShownSize(get_picture_info_, 32, 16);
}

// The dialog opens on the file as it is then, not as the plug-in last read
// it, and its OK writes what it showed: a change made elsewhere since is not
// undone.
TEST_F(SpiImagePlugin, SettingsDialogOpensOnTheFileAsItIsNow)
{
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
    ExpectShownSize(get_picture_info_, 32, 16);  // read: no file, the defaults
    // Differs from the defaults in the colour setting, so a dialog that opened on what was read
    // before would show a checked box and its OK would write a 1.
    const std::string colour_off = "<ColourProfiles>0</ColourProfiles>\r\n<Orientation>1</Orientation>\r\n";
    WriteWholeFile(PluginSettingsPath(), colour_off);
    // Nothing is clicked, so the file must come out of the OK exactly as it went in.
    EXPECT_EQ(RunSettingsDialog(configuration_dlg_, 0, IDOK), 0);
    ASSERT_NE(settings_watch.dialog, nullptr) << "no dialog opened";
    EXPECT_EQ(settings_watch.colour, static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(settings_watch.orientation, static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(ReadWholeFile(PluginSettingsPath()), colour_off);
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
}

// The file is read when the plug-in loads: one that says "off" turns pictures
// no more; a damaged one means the defaults.
TEST_F(SpiImagePlugin, SettingsFileIsReadOnLoadAndADamagedOneMeansTheDefaults)
{
    const struct {
        // The second case has a value that is neither 0 nor 1 and falls back to the default. The
        // third begins with a UTF-8 byte order mark and lacks its closing tag, yet its 0 still
        // counts. The last holds no setting at all.
        const char* text;
        long width;
        long height;
    } cases[] = {
        {"<ColourProfiles>1</ColourProfiles>\r\n<Orientation>0</Orientation>\r\n", 16, 32},
        {"<Orientation>7</Orientation>", 32, 16},
        {"\xEF\xBB\xBF<Orientation>0", 16, 32},
        {"garbage \x81\x5C", 32, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WriteWholeFile(PluginSettingsPath(), c.text);
        // The load is what is tested here, so the file is written before it and the plug-in starts
        // without knowing the text of the case before.
        ReloadPlugin();
        ExpectShownSize(get_picture_info_, c.width, c.height);
    }
    // Ends with the file gone and a fresh load, and checks that turning is on again after the
    // cases that switched it off.
    DeleteFileA(PluginSettingsPath().c_str());
    ReloadPlugin();
    ExpectShownSize(get_picture_info_, 32, 16);
}

}  // namespace
