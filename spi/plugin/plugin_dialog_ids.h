#ifndef MOSSFERN_SPI_PLUGIN_PLUGIN_DIALOG_IDS_H
#define MOSSFERN_SPI_PLUGIN_PLUGIN_DIALOG_IDS_H

// The bundled plug-in's settings dialog and its two switches, shared by its
// resource script and its dialog procedure.
#define IDD_PLUGIN_SETTINGS "SPISETTINGS"
#define IDC_COLOUR_PROFILES 101
#define IDC_ORIENTATION 102

#endif
