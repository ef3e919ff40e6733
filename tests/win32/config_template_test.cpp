// The "CONFIG" dialog templates as they are compiled into Mossfern.scr: the
// saver is loaded as a data file and both language versions are read field
// by field, so a wrong style bit, position or text fails here before any
// dialog is shown. The template the system picks is also made into a hidden
// dialog, whose controls must hold their texts as the dialog font measures
// them and must not overlap.
#include <windows.h>

#include <gtest/gtest.h>
#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/win32_handles.h"
#include "common/window_dc.h"
#include "resources/resource_ids.h"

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

    // The template's bytes, or none.
    const BYTE* Find(WORD language)
    {
        HRSRC found = FindResourceExA(saver_.Get(), RT_DIALOG, "CONFIG", language);
        if (!found)
            return nullptr;
        return static_cast<const BYTE*>(LockResource(LoadResource(saver_.Get(), found)));
    }

    Template Load(WORD language)
    {
        const BYTE* data = Find(language);
        if (!data) {
            ADD_FAILURE() << "no CONFIG dialog in language " << language;
            return Template();
        }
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
    EXPECT_EQ(dialog.height, 161);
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
        {1, kButton, L"OK", 169, 140, 50, 14, 0x50010001},
        {2, kButton, L"Cancel", 226, 140, 50, 14, 0x50010000},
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
        // hidden until the dialog shows one
        {1013, kStatic, L"Folder not found. The screen saver's own folder is used.", 60, 108, 216, 8, 0x40020000},
        {1014, kStatic, L"This folder does not contain any plug-ins.", 60, 108, 216, 8, 0x40020000},
        {1010, kButton, L"Shrink &large pictures to", 7, 124, 112, 10, 0x50010003},  // auto check box
        {1011, kEdit, L"", 121, 122, 32, 14, 0x50812080},  // digits only
        {1012, 0, L"", 153, 122, 10, 14, 0x500000B6},  // up-down: buddy, int, right, arrows, no separators
        {-1, kStatic, L"% of the screen", 157, 125, 70, 8, 0x50020000},
    });
    // clang-format on
}

TEST_F(ConfigTemplateTest, Japanese)
{
    const Template dialog = Load(kJapanese);
    ExpectFrame(dialog, L"Mossfernの設定");
    // clang-format off
    ExpectControls(dialog, {
        {1, kButton, L"OK", 169, 140, 50, 14, 0x50010001},
        {2, kButton, L"キャンセル", 226, 140, 50, 14, 0x50010000},
        {1001, kEdit, L"", 7, 24, 216, 14, 0x50810880},  // read-only
        {1002, kButton, L"参照(&B)", 227, 24, 50, 14, 0x50010000},
        {-1, kStatic, L"このフォルダにある画像を使う", 10, 11, 139, 8, 0x50020000},
        {1003, kEdit, L"", 72, 43, 204, 14, 0x50810080},
        {1004, kEdit, L"", 72, 60, 204, 14, 0x50810080},
        {-1, kStatic, L"OKワード", 17, 43, 34, 8, 0x50020000},
        {-1, kStatic, L"NGワード", 17, 58, 39, 8, 0x50020000},
        {1005, kComboBox, L"", 72, 77, 106, 62, 0x50214003},  // lower-case
        {1006, kButton, L"設定(&S)", 180, 77, 36, 14, 0x50010000},
        {1007, kButton, L"バージョン(&A)", 218, 77, 58, 14, 0x50010000},
        {-1, kStatic, L"プラグインの設定", 4, 77, 66, 8, 0x50020000},
        {1008, kEdit, L"", 72, 92, 151, 14, 0x50810880},  // read-only
        {1009, kButton, L"参照", 227, 92, 50, 14, 0x50010000},
        {-1, kStatic, L"プラグインの場所", 4, 96, 66, 8, 0x50020000},
        {1013, kStatic, L"フォルダがないため、本体のフォルダを使います。", 72, 108, 204, 8, 0x40020000},
        {1014, kStatic, L"このフォルダにはプラグインがありません。", 72, 108, 204, 8, 0x40020000},
        {1010, kButton, L"大きな画像を縮小(&L)", 7, 124, 112, 10, 0x50010003},
        {1011, kEdit, L"", 121, 122, 32, 14, 0x50812080},
        {1012, 0, L"", 153, 122, 10, 14, 0x500000B6},
        {-1, kStatic, L"% (画面比)", 157, 125, 70, 8, 0x50020000},
    });
    // clang-format on
}

// What a control's text needs beside the text itself, in pixels: a push
// button's frame and focus rectangle take 3 px a side in Wine's drawing (and
// Windows' classic one), kept clear of the text by one more; a check box's
// box and the gap after it.
int TextMargin(HWND control)
{
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    if (lstrcmpiA(kind, "Button") != 0)
        return 0;
    const LONG style = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    if (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX)
        return GetSystemMetrics(SM_CXMENUCHECK) + 4;
    return 2 * 4;
}

// The buddy of an up-down control, which the up-down overlaps by the
// buddy's border on purpose, so that the two look like one control.
HWND BuddyOf(HWND control)
{
    char kind[32] = {};
    GetClassNameA(control, kind, sizeof kind);
    if (lstrcmpiA(kind, UPDOWN_CLASSA) != 0)
        return nullptr;
    return reinterpret_cast<HWND>(SendMessageA(control, UDM_GETBUDDY, 0, 0));
}

// The two notes under the plug-in folder share one place: the dialog shows
// one of them at most.
bool NoteUnderPluginFolder(HWND control)
{
    const int id = GetDlgCtrlID(control);
    return id == IDC_PLUGIN_FOLDER_MISSING || id == IDC_PLUGIN_FOLDER_EMPTY;
}

struct ChildRects {
    HWND dialog;
    std::vector<std::pair<HWND, RECT>> children;
};

BOOL CALLBACK CollectChild(HWND child, LPARAM found)
{
    auto* rects = reinterpret_cast<ChildRects*>(found);
    RECT rect = {};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, rects->dialog, reinterpret_cast<POINT*>(&rect), 2);
    rects->children.emplace_back(child, rect);
    return TRUE;
}

INT_PTR CALLBACK QuietDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

// The template that the system's language picks, made into a hidden dialog
// (the template has no visible style) at the prefix's 96 DPI: every text fits
// its control in the control's own font, measured by the platform as the
// control draws it (an ampersand marks the next letter), and no two controls
// overlap. MOSSFERN_SYSTEM_LANGUAGE, when set, names the language the run
// must have (the Japanese system's run sets 1041).
TEST_F(ConfigTemplateTest, TextsFitTheirControlsInTheSystemsTemplate)
{
    const WORD language = GetUserDefaultUILanguage() == kJapanese ? kJapanese : kEnglish;
    if (const char* expected = std::getenv("MOSSFERN_SYSTEM_LANGUAGE"))
        ASSERT_EQ(GetUserDefaultUILanguage(), std::atoi(expected));
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_UPDOWN_CLASS};
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    const BYTE* data = Find(language);
    ASSERT_NE(data, nullptr);
    const OwnedWindow dialog(CreateDialogIndirectParamW(
        GetModuleHandleA(nullptr), reinterpret_cast<const DLGTEMPLATE*>(data), nullptr, QuietDialog, 0));
    ASSERT_TRUE(dialog);
    ChildRects rects = {dialog.Get(), {}};
    EnumChildWindows(dialog.Get(), CollectChild, reinterpret_cast<LPARAM>(&rects));
    ASSERT_EQ(rects.children.size(), Load(language).controls.size());
    RECT client = {};
    GetClientRect(dialog.Get(), &client);
    const WindowDc dc(dialog.Get());
    for (const auto& [control, rect] : rects.children) {
        wchar_t text[256] = {};
        GetWindowTextW(control, text, 256);
        SCOPED_TRACE(testing::Message() << "control " << GetDlgCtrlID(control) << " at " << rect.left << "," << rect.top
                                        << " " << rect.right - rect.left << " x " << rect.bottom - rect.top);
        EXPECT_LE(rect.right, client.right);
        EXPECT_LE(rect.bottom, client.bottom);
        char kind[32] = {};
        GetClassNameA(control, kind, sizeof kind);
        if (text[0] == 0 || lstrcmpiA(kind, "Edit") == 0)
            continue;
        const HGDIOBJ previous =
            SelectObject(dc.Get(), reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)));
        RECT measured = {};
        DrawTextW(dc.Get(), text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
        SelectObject(dc.Get(), previous);
        EXPECT_LE(measured.right + TextMargin(control), rect.right - rect.left) << "text width " << measured.right;
        EXPECT_LE(measured.bottom, rect.bottom - rect.top) << "text height " << measured.bottom;
    }
    for (std::size_t i = 0; i < rects.children.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.children.size(); ++j) {
            const HWND first = rects.children[i].first;
            const HWND second = rects.children[j].first;
            if (BuddyOf(first) == second || BuddyOf(second) == first)
                continue;
            if (NoteUnderPluginFolder(first) && NoteUnderPluginFolder(second))
                continue;
            RECT both = {};
            EXPECT_FALSE(IntersectRect(&both, &rects.children[i].second, &rects.children[j].second))
                << "controls " << GetDlgCtrlID(first) << " and " << GetDlgCtrlID(second) << " overlap by "
                << both.right - both.left << " x " << both.bottom - both.top << " px";
        }
    }
}

}  // namespace
