#ifndef MOSSFERN_SETTINGS_SETTINGS_H
#define MOSSFERN_SETTINGS_SETTINGS_H

// The user settings: four NUL-terminated byte strings in the ANSI code page
// of at most 1023 bytes each, and the share of a monitor a picture may take.
// A record starts with all four texts empty and the shrinking off.
struct Settings {
    char ok_words[1024] = {};  // the OK-word expression
    char ng_words[1024] = {};  // the NG-word expression
    char picture_folder[1024] = {};  // scanned for pictures, without a trailing wildcard
    char plugin_folder[1024] = {};  // searched for plug-ins
    // The largest share, in per cent (1 to 100), of a monitor's width and
    // height that a picture may take before it is shrunk as it loads; 0 shows
    // every picture at its own size.
    int fit_percent = 0;
    // Whether the file read had a Fit element. A file written by a version
    // that knew no Fit comes back byte for byte while fit_percent stays 0.
    int fit_in_file = 0;
};

#endif
