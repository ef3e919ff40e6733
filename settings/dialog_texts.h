#ifndef MOSSFERN_SETTINGS_DIALOG_TEXTS_H
#define MOSSFERN_SETTINGS_DIALOG_TEXTS_H

// The three texts that the settings dialog shows by itself, Japanese in both
// templates. They are Shift-JIS (code page 932) bytes, because they go to
// ANSI calls; dialog_texts.cpp is compiled with that execution character set.

// Title of the folder picker for the picture folder.
extern const char kPictureFolderTitle[];
// Title of the folder picker for the plug-in folder.
extern const char kPluginFolderTitle[];
// Caption of the plug-in version box.
extern const char kVersionCaption[];

#endif
