#ifndef MOSSFERN_SETTINGS_SETTINGS_DIALOG_H
#define MOSSFERN_SETTINGS_SETTINGS_DIALOG_H

// The settings dialog "CONFIG": the picture folder, the OK and NG words and
// the plug-in folder, and the list of installed plug-ins with their own
// settings and version dialogs. OK writes the settings file, Cancel leaves
// it alone. Run it with
//   DialogBoxParamA(instance, "CONFIG", parent, SettingsDialogProc, 0)
// which ends with 1 after OK and 0 after Cancel.

#include <windows.h>

// Returns 1 for WM_INITDIALOG (the system sets the focus) and 0 for every
// other message, handled or not.
INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

#endif
