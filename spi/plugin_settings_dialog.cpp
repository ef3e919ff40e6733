/*
 * Lets the user edit two switches in a modal dialog. The dialog works on a copy, whose address
 * travels through the creation parameter into the dialog's user data, and the caller's settings
 * change only when OK closes it.
 */
#include "spi/plugin_settings_dialog.h"

#include "spi/plugin_dialog_ids.h"

namespace {

void ShowSwitches(HWND dialog, const PluginSettings& settings)
{
    CheckDlgButton(dialog, IDC_COLOUR_PROFILES, settings.colour_profiles ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_ORIENTATION, settings.orientation ? BST_CHECKED : BST_UNCHECKED);
}

void TakeSwitches(HWND dialog, PluginSettings* settings)
{
    settings->colour_profiles = IsDlgButtonChecked(dialog, IDC_COLOUR_PROFILES) == BST_CHECKED;
    settings->orientation = IsDlgButtonChecked(dialog, IDC_ORIENTATION) == BST_CHECKED;
}

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_INITDIALOG) {
        // Only this message carries the pointer, so it is kept for the WM_COMMAND that comes
        // later.
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        ShowSwitches(dialog, *reinterpret_cast<const PluginSettings*>(lparam));
        return TRUE;
    }
    if (message != WM_COMMAND)
        return FALSE;
    PluginSettings* const settings = reinterpret_cast<PluginSettings*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (LOWORD(wparam)) {
    case IDOK:
        TakeSwitches(dialog, settings);
        EndDialog(dialog, IDOK);
        return TRUE;
    // Escape and the close box arrive here too; the switches are not read.
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool EditPluginSettings(HINSTANCE module, HWND parent, PluginSettings* settings)
{
    PluginSettings edited = *settings;
    const INT_PTR result =
        DialogBoxParamA(module, IDD_PLUGIN_SETTINGS, parent, SettingsProc, reinterpret_cast<LPARAM>(&edited));
    // A dialog that could not be created gives 0 or -1, which counts as cancelled.
    if (result != IDOK)
        return false;
    *settings = edited;
    return true;
}
