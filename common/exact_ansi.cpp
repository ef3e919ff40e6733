#include "common/exact_ansi.h"

namespace {

// Every ANSI code page Windows runs with holds ASCII as itself, so a text of
// ASCII alone is copied as it is. Nearly every name a scan meets is such a
// text, and the copy costs a fraction of a call into the conversion.
// -1 when the text holds anything else (nothing is then promised of `out`),
// else 1 when it fitted and 0 when it did not.
int CopyAscii(const wchar_t* text, char* out, int out_size)
{
    for (int i = 0; i < out_size; ++i) {
        if (text[i] >= 0x80)
            return -1;
        out[i] = static_cast<char>(text[i]);
        if (text[i] == L'\0')
            return 1;
    }
    // Out of room: an ASCII text does not fit, and another one would not
    // fit either, as its ANSI form is at least as long.
    return 0;
}

}  // namespace

int ToExactCodePage(UINT code_page, const wchar_t* text, char* out, int out_size)
{
    // Given no room, WideCharToMultiByte answers with the size it would need.
    if (out_size <= 0)
        return 0;
    const int ascii = CopyAscii(text, out, out_size);
    if (ascii != -1)
        return ascii;

    // Windows can run with UTF-8 as its ANSI code page. UTF-8 holds every
    // character, and for it WideCharToMultiByte refuses both the best-fit
    // flag and the used-default question (its documentation: flags 0 or
    // WC_ERR_INVALID_CHARS, no default-character arguments), so asking as
    // for a legacy code page would fail every name. Only an unpaired
    // surrogate has no UTF-8 form, and WC_ERR_INVALID_CHARS reports it.
    if (code_page == CP_UTF8)
        return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text, -1, out, out_size, nullptr, nullptr) != 0 ? 1
                                                                                                                  : 0;
    BOOL used_default = FALSE;
    const int written =
        WideCharToMultiByte(code_page, WC_NO_BEST_FIT_CHARS, text, -1, out, out_size, nullptr, &used_default);
    return written != 0 && !used_default ? 1 : 0;
}

int ToExactAnsi(const wchar_t* text, char* ansi, int ansi_size)
{
    return ToExactCodePage(GetACP(), text, ansi, ansi_size);
}
