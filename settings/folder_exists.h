#ifndef MOSSFERN_SETTINGS_FOLDER_EXISTS_H
#define MOSSFERN_SETTINGS_FOLDER_EXISTS_H

// Whether `folder` (with or without a trailing backslash) names a folder
// that exists now; false for "", for a file and for a folder on a drive or
// share that cannot be reached.
bool FolderExists(const char* folder);

#endif
