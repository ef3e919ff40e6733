#ifndef MOSSFERN_RESOURCES_RESOURCE_IDS_H
#define MOSSFERN_RESOURCES_RESOURCE_IDS_H

// These are shared by the .rc files and the C++ code, and windres reads only
// preprocessor definitions, so they stay #defines.

// String 1: the saver's display name.
#define IDS_SAVER_NAME 1

// The controls of the "CONFIG" dialog. OK and Cancel are IDOK and IDCANCEL;
// the static texts carry no ID of their own.
#define IDC_STATIC (-1)
#define IDC_PICTURE_FOLDER 1001
#define IDC_BROWSE_PICTURE_FOLDER 1002
#define IDC_OK_WORDS 1003
#define IDC_NG_WORDS 1004
#define IDC_PLUGIN_LIST 1005
#define IDC_PLUGIN_SETTING 1006
#define IDC_PLUGIN_ABOUT 1007
#define IDC_PLUGIN_FOLDER 1008
#define IDC_BROWSE_PLUGIN_FOLDER 1009
#define IDC_FIT_PICTURES 1010
#define IDC_FIT_PERCENT 1011
#define IDC_FIT_PERCENT_SPIN 1012
// Below the plug-in folder, shown only when that folder is gone or holds no
// plug-in; the template holds the text in its own language.
#define IDC_PLUGIN_FOLDER_MISSING 1013
#define IDC_PLUGIN_FOLDER_EMPTY 1014

#endif
