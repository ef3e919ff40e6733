#include "common/exact_ansi.h"

int ToExactCodePage(UINT code_page, const wchar_t* text, char* out, int out_size)
{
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
