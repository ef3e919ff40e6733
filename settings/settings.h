#ifndef MOSSFERN_SETTINGS_SETTINGS_H
#define MOSSFERN_SETTINGS_SETTINGS_H

// The four user settings, each a NUL-terminated byte string in the ANSI code
// page of at most 1023 bytes. A record starts with all four empty.
struct Settings {
    char ok_words[1024] = {};  // the OK-word expression
    char ng_words[1024] = {};  // the NG-word expression
    char picture_folder[1024] = {};  // scanned for pictures, without a trailing wildcard
    char plugin_folder[1024] = {};  // searched for plug-ins
};

#endif
