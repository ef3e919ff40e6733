/*
 * Runs the modal settings dialog on a copy of the caller's settings. EditPluginSettings passes a
 * DialogState on its own stack to SettingsProc, which sets the switches from it when the dialog
 * opens and reads them back on OK. Only then does the copy reach the caller.
 */
#include "spi/plugin/plugin_settings_dialog.h"

#include "spi/plugin/plugin_dialog_ids.h"

#include <cstdio>

namespace {

struct DialogState {
    const char* file_name;
    PluginSettings settings;
};

// The template's caption holds %s where the plug-in's file name goes.
void NameCaption(HWND dialog, const char* file_name)
{
    char format[128];
    char caption[256];
    GetWindowTextA(dialog, format, sizeof format);
    std::snprintf(caption, sizeof caption, format, file_name);
    SetWindowTextA(dialog, caption);
}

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
        // Later messages carry no state pointer, so it is kept in the dialog's own slot for the
        // WM_COMMAND branch below.
        SetWindowLongPtrA(dialog, DWLP_USER, lparam);
        const DialogState* state = reinterpret_cast<const DialogState*>(lparam);
        NameCaption(dialog, state->file_name);
        ShowSwitches(dialog, state->settings);
        // TRUE lets the system give the first control the focus.
        return TRUE;
    }
    // Messages sent before WM_INITDIALOG, such as WM_SETFONT, leave here before the slot is read.
    if (message != WM_COMMAND)
        return FALSE;
    DialogState* const state = reinterpret_cast<DialogState*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (LOWORD(wparam)) {
    case IDOK:
        TakeSwitches(dialog, &state->settings);
        EndDialog(dialog, IDOK);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace

bool EditPluginSettings(HINSTANCE module, HWND parent, const char* file_name, PluginSettings* settings)
{
    DialogState state = {file_name, *settings};
    const INT_PTR result =
        DialogBoxParamA(module, IDD_PLUGIN_SETTINGS, parent, SettingsProc, reinterpret_cast<LPARAM>(&state));
    // DialogBoxParamA gives 0 or -1 when it cannot open the dialog, so a failure counts as Cancel.
    if (result != IDOK)
        return false;
    *settings = state.settings;
    return true;
}
