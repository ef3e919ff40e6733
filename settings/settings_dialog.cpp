#include "settings/settings_dialog.h"

#include <commctrl.h>

#include <cstdio>

#include "host/app_instance.h"
#include "plugins/plugin_manager.h"
#include "resources/resource_ids.h"
#include "settings/browse_for_folder.h"
#include "settings/dialog_texts.h"
#include "settings/folder_exists.h"
#include "settings/module_folder.h"
#include "settings/plugin_folder.h"
#include "settings/settings_file.h"

namespace {

const char kSettingsFileName[] = "Mossferncfg.txt";
// The size of every text the dialog reads or builds, terminator included:
// the settings fields, the plug-in pattern, the picker's start folder and
// the version text.
constexpr int kTextSize = 1024;

// The dialog shares nothing with a running saver but the settings file: it
// keeps its own record and its own plug-ins for the whole process.
Settings dialog_settings;

// Built on the procedure's first call and destroyed at process exit, so the
// plug-ins stay loaded while the dialog (and any plug-in dialog) is up.
PluginManager& DialogPlugins()
{
    static PluginManager dialog_plugins;
    return dialog_plugins;
}

// Control 1005, taken once when the dialog opens.
HWND plugin_list = nullptr;

// The share the edit shows when the shrink box is ticked: the file's value,
// or the last one the edit held before the box was cleared, else the whole
// screen.
constexpr int kWholeScreen = 100;
int fit_shown = kWholeScreen;

void EnableControl(HWND window, int id, bool enable)
{
    EnableWindow(GetDlgItem(window, id), enable ? TRUE : FALSE);
}

// The plug-in whose name is selected in the list; none when nothing is.
PluginEntry* SelectedPlugin()
{
    const int selection = static_cast<int>(SendMessageA(plugin_list, CB_GETCURSEL, 0, 0));
    return DialogPlugins().PluginAt(selection);
}

// Loads the plug-ins the saver would load and lists them; list item i is
// plug-in i. The scan may take up to 30 s, before the dialog shows. A folder
// that is gone gives way to the saver's own, as in the saver; such a folder,
// and one without plug-ins, gets a note under the folder's edit, where the
// user would otherwise see no reason for an empty list or a black show.
void FillPluginList(HWND window)
{
    PluginManager& plugins = DialogPlugins();
    const bool named_exists = FolderExists(dialog_settings.plugin_folder);
    char pattern[kTextSize];
    std::snprintf(pattern, sizeof pattern, "%s\\*",
                  PluginFolderToSearch(dialog_settings.plugin_folder, named_exists, ModuleFolder(app_instance)));
    plugins.Load(pattern);
    if (!named_exists)
        ShowWindow(GetDlgItem(window, IDC_PLUGIN_FOLDER_MISSING), SW_SHOW);
    else if (plugins.plugin_count == 0)
        ShowWindow(GetDlgItem(window, IDC_PLUGIN_FOLDER_EMPTY), SW_SHOW);

    plugin_list = GetDlgItem(window, IDC_PLUGIN_LIST);
    for (int i = 0; i < plugins.plugin_count; ++i) {
        if (const PluginEntry* plugin = plugins.PluginAt(i))
            SendMessageA(plugin_list, CB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(plugin->name));
    }
    SendMessageA(plugin_list, CB_SETCURSEL, 0, 0);

    const PluginEntry* first = plugins.PluginAt(0);
    if (first && !first->has_configuration_dlg)
        EnableControl(window, IDC_PLUGIN_SETTING, false);
    if (plugins.plugin_count == 0) {
        EnableControl(window, IDC_PLUGIN_SETTING, false);
        EnableControl(window, IDC_PLUGIN_ABOUT, false);
    }
}

// The edit's share, taken into 1 to 100; an empty edit counts as the whole
// screen. (Its ES_NUMBER style lets only digits be typed, but a paste or a
// value past 100 still reaches it.)
int FitInEdit(HWND window)
{
    BOOL read = FALSE;
    const UINT value = GetDlgItemInt(window, IDC_FIT_PERCENT, &read, FALSE);
    if (!read)
        return kWholeScreen;
    return value < 1 ? 1 : value > 100 ? 100 : static_cast<int>(value);
}

// The edit and its arrows work only while the box is ticked; cleared, the
// edit is empty, as the share then is 0.
void ShowFitEnabled(HWND window, bool ticked)
{
    EnableControl(window, IDC_FIT_PERCENT, ticked);
    EnableControl(window, IDC_FIT_PERCENT_SPIN, ticked);
    if (ticked)
        SetDlgItemInt(window, IDC_FIT_PERCENT, static_cast<UINT>(fit_shown), FALSE);
    else
        SetDlgItemTextA(window, IDC_FIT_PERCENT, "");
}

void ShowFit(HWND window)
{
    SendDlgItemMessageA(window, IDC_FIT_PERCENT_SPIN, UDM_SETRANGE32, 1, 100);
    const bool ticked = dialog_settings.fit_percent > 0;
    fit_shown = ticked ? dialog_settings.fit_percent : kWholeScreen;
    CheckDlgButton(window, IDC_FIT_PICTURES, ticked ? BST_CHECKED : BST_UNCHECKED);
    ShowFitEnabled(window, ticked);
}

void OnFitTicked(HWND window)
{
    const bool ticked = IsDlgButtonChecked(window, IDC_FIT_PICTURES) == BST_CHECKED;
    if (!ticked)
        fit_shown = FitInEdit(window);
    ShowFitEnabled(window, ticked);
}

INT_PTR OnInitDialog(HWND window)
{
    LoadDialogSettings(dialog_settings, kSettingsFileName);
    SetDlgItemTextA(window, IDC_PICTURE_FOLDER, dialog_settings.picture_folder);
    SetDlgItemTextA(window, IDC_PLUGIN_FOLDER, dialog_settings.plugin_folder);
    SetDlgItemTextA(window, IDC_OK_WORDS, dialog_settings.ok_words);
    SetDlgItemTextA(window, IDC_NG_WORDS, dialog_settings.ng_words);
    ShowFit(window);
    FillPluginList(window);
    return 1;
}

// The dialog closes with IDOK even when the file could not be written. The
// plug-in folder the dialog filled in as the default is written as none, so
// that the file follows the program to wherever it is installed next.
void OnOk(HWND window)
{
    GetDlgItemTextA(window, IDC_PICTURE_FOLDER, dialog_settings.picture_folder, kTextSize);
    char plugin_folder[kTextSize];
    GetDlgItemTextA(window, IDC_PLUGIN_FOLDER, plugin_folder, kTextSize);
    PluginFolderToWrite(plugin_folder, ModuleFolder(app_instance), dialog_settings.plugin_folder, kTextSize);
    GetDlgItemTextA(window, IDC_OK_WORDS, dialog_settings.ok_words, kTextSize);
    GetDlgItemTextA(window, IDC_NG_WORDS, dialog_settings.ng_words, kTextSize);
    const bool ticked = IsDlgButtonChecked(window, IDC_FIT_PICTURES) == BST_CHECKED;
    dialog_settings.fit_percent = ticked ? FitInEdit(window) : 0;
    SaveSettings(dialog_settings, kSettingsFileName);
    EndDialog(window, 1);
}

// The picker opens at the folder the edit holds; a cancelled picker leaves
// the edit as it was.
void OnBrowse(HWND window, int edit, const char* title)
{
    char start_folder[kTextSize];
    GetDlgItemTextA(window, edit, start_folder, kTextSize);
    if (const char* chosen = BrowseForFolder(window, title, start_folder))
        SetDlgItemTextA(window, edit, chosen);
}

// "&Setting" is usable exactly when the selected plug-in has a settings
// dialog.
void OnPluginSelected(HWND window)
{
    const PluginEntry* plugin = SelectedPlugin();
    EnableControl(window, IDC_PLUGIN_SETTING, plugin && plugin->has_configuration_dlg);
    EnableControl(window, IDC_PLUGIN_ABOUT, DialogPlugins().plugin_count > 0);
}

// A plug-in button clicked while a plug-in's dialog call ran, taken once
// that call is over: the decoding host takes one call at a time. The call
// ends a moment after the plug-in's dialog has gone, and a click may come
// in between (a person's only after choosing another plug-in, which shows
// that one's buttons again; a BM_CLICK sent to a disabled button clicks it
// too).
int deferred_button = 0;

// The plug-in's dialog runs in the decoding host while this dialog keeps
// dispatching its messages; the plug-in buttons are disabled meanwhile. A
// dialog that faulted leaves this one as it was.
int CallPluginDialog(HWND window, int function, PluginEntry* plugin)
{
    EnableControl(window, IDC_PLUGIN_SETTING, false);
    EnableControl(window, IDC_PLUGIN_ABOUT, false);
    const int result = DialogPlugins().CallConfigurationDlg(window, function, plugin);
    if (IsWindow(window))
        OnPluginSelected(window);
    return result;
}

void OnPluginSetting(HWND window)
{
    CallPluginDialog(window, 1, SelectedPlugin());
}

// A plug-in that shows no about box of its own (it has no ConfigurationDlg,
// or its about call answers non-zero) gets its description, read at load,
// shown here.
void OnPluginAbout(HWND window)
{
    PluginEntry* plugin = SelectedPlugin();
    // OK or Cancel while the plug-in's about box hung ended the dialog
    // (hidden until its own loop destroys it): no box of ours comes then.
    if (!plugin || CallPluginDialog(window, 0, plugin) == 0 || !IsWindowVisible(window))
        return;
    MessageBoxA(window, plugin->description, kVersionCaption, MB_ICONINFORMATION);
}

void OnPluginButton(HWND window, int id)
{
    if (DialogPlugins().HostBusy()) {
        deferred_button = id;
        return;
    }
    if (id == IDC_PLUGIN_SETTING)
        OnPluginSetting(window);
    else
        OnPluginAbout(window);
    const int deferred = deferred_button;
    deferred_button = 0;
    if (deferred != 0 && IsWindow(window))
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(deferred, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, deferred)));
}

void OnCommand(HWND window, int id, int notification)
{
    switch (id) {
    case IDOK:
        OnOk(window);
        break;
    case IDCANCEL:  // also Escape and the close box
        EndDialog(window, 0);
        break;
    case IDC_BROWSE_PICTURE_FOLDER:
        OnBrowse(window, IDC_PICTURE_FOLDER, kPictureFolderTitle);
        break;
    case IDC_BROWSE_PLUGIN_FOLDER:
        OnBrowse(window, IDC_PLUGIN_FOLDER, kPluginFolderTitle);
        break;
    case IDC_PLUGIN_LIST:
        if (notification == CBN_SELCHANGE)
            OnPluginSelected(window);
        break;
    case IDC_PLUGIN_SETTING:
    case IDC_PLUGIN_ABOUT:
        OnPluginButton(window, id);
        break;
    case IDC_FIT_PICTURES:
        if (notification == BN_CLICKED)
            OnFitTicked(window);
        break;
    default:
        break;
    }
}

}  // namespace

INT_PTR CALLBACK SettingsDialogProc(HWND window, UINT message, WPARAM wparam, LPARAM)
{
    DialogPlugins();  // built on the first call, whatever the message
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(window);
    case WM_COMMAND:
        OnCommand(window, LOWORD(wparam), HIWORD(wparam));
        return 0;
    default:
        return 0;
    }
}
