#ifndef MOSSFERN_TESTS_DRIVERS_DRIVER_OUTPUT_H
#define MOSSFERN_TESTS_DRIVERS_DRIVER_OUTPUT_H

// The reply side of the driver's line protocol: each reply line is a list of
// tab-separated fields, texts travel as hexadecimal bytes so that no tab,
// line break or code page can garble them.

#include <windows.h>

#include <string>

// The UTF-8 bytes of a UTF-16 text, as hexadecimal digits.
std::string HexUtf8(const std::wstring& text);

// The bytes of a byte string, as hexadecimal digits.
std::string HexBytes(const std::string& bytes);

std::string Hex32(DWORD value);

// A window's text as Unicode and as ANSI bytes in this process's code page
// (which the test gives the saver too).
std::wstring WindowTextW(HWND window);
std::string WindowTextA(HWND window);
std::wstring WindowClass(HWND window);

// Writes one reply line and flushes it, so the test sees it at once.
void Reply(const std::string& line);

#endif
