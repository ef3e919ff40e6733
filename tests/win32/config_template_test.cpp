// The "CONFIG" dialog templates as they are compiled into Mossfern.scr: the
// saver is loaded as a data file and both language versions are read field
// by field, so a wrong style bit, position or text fails here before any
// dialog is shown.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/win32_handles.h"

namespace {

constexpr WORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);  // 1033
constexpr WORD kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);  // 1041

// Class ordinals of the predefined controls in a template.
constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kStatic = 0x82;
constexpr WORD kComboBox = 0x85;

struct Control {
    DWORD help_id;
    DWORD ex_style;
    DWORD style;
    short x, y, width, height;
    int id;
    WORD class_ordinal;  // 0 when the class is given by name
    std::wstring class_name;
    std::wstring text;
    WORD creation_data_size;
};

struct Template {
    WORD version;
    WORD signature;
    DWORD help_id;
    DWORD ex_style;
    DWORD style;
    short x, y, width, height;
    std::wstring menu;
    std::wstring window_class;
    std::wstring caption;
    WORD point_size;
    WORD weight;
    BYTE italic;
    BYTE charset;
    std::wstring font;
    std::vector<Control> controls;
};

// Reads the little-endian fields of a resource one after another.
class TemplateReader {
public:
    explicit TemplateReader(const BYTE* data) : start_(data), at_(data) {}

    template <typename T>
    T Take()
    {
        T value;
        std::memcpy(&value, at_, sizeof value);
        at_ += sizeof value;
        return value;
    }

    std::wstring TakeString()
    {
        std::wstring text;
        for (WCHAR ch = Take<WCHAR>(); ch != 0; ch = Take<WCHAR>())
            text += ch;
        return text;
    }

    // A menu, class or text field: 0xFFFF and an ordinal, or a string. The
    // ordinal is returned through `ordinal` (0 for a string).
    std::wstring TakeNameOrOrdinal(WORD* ordinal)
    {
        *ordinal = 0;
        WORD first;
        std::memcpy(&first, at_, sizeof first);
        if (first == 0xFFFF) {
            at_ += 2;
            *ordinal = Take<WORD>();
            return std::wstring();
        }
        return TakeString();
    }

    void AlignToDword()
    {
        while ((at_ - start_) % 4 != 0)
            ++at_;
    }

    void Skip(std::size_t bytes) { at_ += bytes; }

private:
    const BYTE* start_;
    const BYTE* at_;
};

// Extended dialog template: version 1, signature 0xFFFF, help ID, extended
// style, style, item count, x, y, cx, cy, then menu, class and caption (each
// 0xFFFF + ordinal or a UTF-16 string), and with DS_SETFONT the point size,
// weight, italic and charset bytes and the font name. Each item starts on a
// DWORD boundary: help ID, extended style, style, x, y, cx, cy, a 32-bit ID,
// class and text (as above), then the size of its creation data and the data.
Template ParseTemplate(const BYTE* data)
{
    TemplateReader reader(data);
    Template result = {};
    WORD ordinal = 0;
    result.version = reader.Take<WORD>();
    result.signature = reader.Take<WORD>();
    result.help_id = reader.Take<DWORD>();
    result.ex_style = reader.Take<DWORD>();
    result.style = reader.Take<DWORD>();
    const WORD count = reader.Take<WORD>();
    result.x = reader.Take<short>();
    result.y = reader.Take<short>();
    result.width = reader.Take<short>();
    result.height = reader.Take<short>();
    result.menu = reader.TakeNameOrOrdinal(&ordinal);
    result.window_class = reader.TakeNameOrOrdinal(&ordinal);
    result.caption = reader.TakeString();
    if (result.style & DS_SETFONT) {
        result.point_size = reader.Take<WORD>();
        result.weight = reader.Take<WORD>();
        result.italic = reader.Take<BYTE>();
        result.charset = reader.Take<BYTE>();
        result.font = reader.TakeString();
    }
    for (WORD i = 0; i < count; ++i) {
        reader.AlignToDword();
        Control control = {};
        control.help_id = reader.Take<DWORD>();
        control.ex_style = reader.Take<DWORD>();
        control.style = reader.Take<DWORD>();
        control.x = reader.Take<short>();
        control.y = reader.Take<short>();
        control.width = reader.Take<short>();
        control.height = reader.Take<short>();
        control.id = reader.Take<int>();
        control.class_name = reader.TakeNameOrOrdinal(&control.class_ordinal);
        control.text = reader.TakeNameOrOrdinal(&ordinal);
        control.creation_data_size = reader.Take<WORD>();
        reader.Skip(control.creation_data_size);
        result.controls.push_back(control);
    }
    return result;
}

std::string SaverPath()
{
    // The tests live in build/win32/tests, the saver one folder up.
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *std::strrchr(path, '\\') = '\0';
    *std::strrchr(path, '\\') = '\0';
    return std::string(path) + "\\Mossfern.scr";
}

class ConfigTemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saver_.Reset(LoadLibraryExA(SaverPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(saver_) << SaverPath();
    }

    Template Load(WORD language)
    {
        HRSRC found = FindResourceExA(saver_.Get(), RT_DIALOG, "CONFIG", language);
        if (!found) {
            ADD_FAILURE() << "no CONFIG dialog in language " << language;
            return Template();
        }
        const BYTE* data = static_cast<const BYTE*>(LockResource(LoadResource(saver_.Get(), found)));
        return ParseTemplate(data);
    }

    ModuleHandle saver_;
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found)
{
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

TEST_F(ConfigTemplateTest, ExistsInEnglishAndJapaneseOnly)
{
    std::vector<WORD> languages;
    EnumResourceLanguagesA(saver_.Get(), RT_DIALOG, "CONFIG", CollectLanguage, reinterpret_cast<LONG_PTR>(&languages));
    EXPECT_EQ(languages, (std::vector<WORD>{kEnglish, kJapanese}));
}

void ExpectFrame(const Template& dialog, const wchar_t* caption)
{
    EXPECT_EQ(dialog.version, 1);
    EXPECT_EQ(dialog.signature, 0xFFFF);  // extended template
    EXPECT_EQ(dialog.help_id, 0u);
    EXPECT_EQ(dialog.ex_style, 0u);
    EXPECT_EQ(dialog.style, 0x80C800C8u);  // pop-up, caption, system menu, modal frame, set-font, fixed-system
    EXPECT_EQ(dialog.x, 0);
    EXPECT_EQ(dialog.y, 0);
    EXPECT_EQ(dialog.width, 283);
    EXPECT_EQ(dialog.height, 149);
    EXPECT_EQ(dialog.menu, L"");
    EXPECT_EQ(dialog.window_class, L"");
    EXPECT_EQ(dialog.caption, caption);
    EXPECT_EQ(dialog.point_size, 8);
    EXPECT_EQ(dialog.weight, 400);
    EXPECT_EQ(dialog.italic, 0);
    EXPECT_EQ(dialog.charset, 1);
    EXPECT_EQ(dialog.font, L"MS Shell Dlg");
}

struct ExpectedControl {
    int id;
    WORD class_ordinal;
    const wchar_t* text;
    short x, y, width, height;
    DWORD style;
};

void ExpectControls(const Template& dialog, const std::vector<ExpectedControl>& expected)
{
    ASSERT_EQ(dialog.controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Control& actual = dialog.controls[i];
        const ExpectedControl& want = expected[i];
        SCOPED_TRACE(testing::Message() << "control " << i << " (ID " << want.id << ")");
        EXPECT_EQ(actual.id, want.id);
        EXPECT_EQ(actual.class_ordinal, want.class_ordinal);
        if (want.class_ordinal == 0) {
            EXPECT_EQ(actual.class_name, L"MSCTLS_UPDOWN32");  // windres writes class names in capitals
        }
        EXPECT_EQ(actual.text, want.text);
        EXPECT_EQ(actual.x, want.x);
        EXPECT_EQ(actual.y, want.y);
        EXPECT_EQ(actual.width, want.width);
        EXPECT_EQ(actual.height, want.height);
        EXPECT_EQ(actual.style, want.style) << std::hex << actual.style;
        EXPECT_EQ(actual.ex_style, 0u);
        EXPECT_EQ(actual.help_id, 0u);
        EXPECT_EQ(actual.creation_data_size, 0);
    }
}

TEST_F(ConfigTemplateTest, English)
{
    const Template dialog = Load(kEnglish);
    ExpectFrame(dialog, L"Mossfern Setting");
    // clang-format off
    ExpectControls(dialog, {
        {1, kButton, L"OK", 169, 128, 50, 14, 0x50010001},
        {2, kButton, L"Cancel", 226, 128, 50, 14, 0x50010000},
        {1001, kEdit, L"", 7, 24, 216, 14, 0x50810080},
        {1002, kButton, L"&Browse", 227, 24, 50, 14, 0x50010000},
        {-1, kStatic, L"Use this folders picture.", 10, 11, 139, 8, 0x50020000},
        {1003, kEdit, L"", 60, 43, 216, 14, 0x50810080},
        {1004, kEdit, L"", 60, 60, 216, 14, 0x50810080},
        {-1, kStatic, L"OK Word", 25, 43, 34, 8, 0x50020000},
        {-1, kStatic, L"NG Word", 25, 58, 33, 8, 0x50020000},
        {1005, kComboBox, L"", 60, 77, 130, 62, 0x50210003},
        {1006, kButton, L"&Setting", 191, 77, 36, 14, 0x50010000},
        {1007, kButton, L"&About", 229, 77, 47, 14, 0x50010000},
        {-1, kStatic, L"SPI Config", 21, 77, 36, 8, 0x50020000},
        {1008, kEdit, L"", 60, 92, 163, 14, 0x50810080},
        {1009, kButton, L"Browse", 227, 92, 50, 14, 0x50010000},
        {-1, kStatic, L"SPI Path", 27, 96, 30, 8, 0x50020000},
        {1010, kButton, L"Shrink &large pictures to", 7, 112, 112, 10, 0x50010003},  // auto check box
        {1011, kEdit, L"", 121, 110, 32, 14, 0x50812080},  // digits only
        {1012, 0, L"", 153, 110, 10, 14, 0x500000B6},  // up-down: buddy, int, right, arrows, no separators
        {-1, kStatic, L"% of the screen", 157, 113, 70, 8, 0x50020000},
    });
    // clang-format on
}

TEST_F(ConfigTemplateTest, Japanese)
{
    const Template dialog = Load(kJapanese);
    ExpectFrame(dialog, L"Mossfernの設定");
    // clang-format off
    ExpectControls(dialog, {
        {1, kButton, L"OK", 169, 128, 50, 14, 0x50010001},
        {2, kButton, L"キャンセル", 226, 128, 50, 14, 0x50010000},
        {1001, kEdit, L"", 7, 24, 216, 14, 0x50810880},  // read-only
        {1002, kButton, L"参照(&B)", 227, 24, 50, 14, 0x50010000},
        {-1, kStatic, L"このフォルダにある画像を使う", 10, 11, 139, 8, 0x50020000},
        {1003, kEdit, L"", 60, 43, 216, 14, 0x50810080},
        {1004, kEdit, L"", 60, 60, 216, 14, 0x50810080},
        {-1, kStatic, L"OKワード", 17, 43, 34, 8, 0x50020000},
        {-1, kStatic, L"NGワード", 17, 58, 39, 8, 0x50020000},
        {1005, kComboBox, L"", 60, 77, 130, 62, 0x50214003},  // lower-case
        {1006, kButton, L"設定(&S)", 191, 77, 36, 14, 0x50010000},
        {1007, kButton, L"バージョン(&A)", 229, 77, 47, 14, 0x50010000},
        {-1, kStatic, L"プラグインの設定", 5, 77, 53, 8, 0x50020000},
        {1008, kEdit, L"", 60, 92, 163, 14, 0x50810880},  // read-only
        {1009, kButton, L"参照", 227, 92, 50, 14, 0x50010000},
        {-1, kStatic, L"プラグインの場所", 7, 96, 53, 8, 0x50020000},
        {1010, kButton, L"大きな画像を縮小(&L)", 7, 112, 112, 10, 0x50010003},
        {1011, kEdit, L"", 121, 110, 32, 14, 0x50812080},
        {1012, 0, L"", 153, 110, 10, 14, 0x500000B6},
        {-1, kStatic, L"% (画面比)", 157, 113, 70, 8, 0x50020000},
    });
    // clang-format on
}

}  // namespace
