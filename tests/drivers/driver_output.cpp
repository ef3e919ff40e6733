#include "tests/drivers/driver_output.h"

#include <cstdio>

std::string HexBytes(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string HexUtf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &utf8[0], size, nullptr, nullptr);
    return HexBytes(utf8);
}

std::string Hex32(DWORD value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
    return text;
}

// GetWindowText does not ask a window of another process for its text (it
// gives the caption the system keeps, which an edit never updates), so the
// text is asked for with WM_GETTEXT, which the system carries across. The
// buffer is larger than any text the saver holds.
constexpr int kTextLimit = 8192;

std::wstring WindowTextW(HWND window)
{
    std::wstring text(kTextLimit, L'\0');
    const LRESULT length = SendMessageW(window, WM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string WindowTextA(HWND window)
{
    std::string text(kTextLimit, '\0');
    const LRESULT length = SendMessageA(window, WM_GETTEXT, kTextLimit, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::wstring WindowClass(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

void Reply(const std::string& line)
{
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
