#ifndef MOSSFERN_TESTS_PLUGINS_SIDECAR_H
#define MOSSFERN_TESTS_PLUGINS_SIDECAR_H

// The behaviour of the test plug-in, read from the side-car file beside it
// (its own module path with ".ini" appended). The keys are listed at the top
// of test_plugin.cpp.

#include <windows.h>

enum DecodeMode {
    DecodeSucceeds,  // hand over the DIB
    DecodeFails,  // answer "unknown format" (2)
    DecodeNullHandles,  // answer success but hand over no blocks
};

// Where the plug-in misbehaves (fault_in=...).
enum FaultPlace {
    FaultInGetPicture,
    FaultInDllMain,  // at process attach
    FaultInGetPluginInfo,  // at info 0
    FaultInConfigurationDlg,
};

constexpr int kMaxPieces = 16;
constexpr int kMaxPieceLength = 1100;

struct Sidecar {
    char info0[64];
    char info1[1100];
    char pieces[kMaxPieces][kMaxPieceLength];
    int piece_count;
    int about_result;
    int settings_result;
    DecodeMode decode;
    long only_offset;  // -1: any offset
    int content;  // 1: size and colour come from the picture file
    long width;
    long height;
    int bit_count;
    unsigned long color;  // 0xRRGGBB
    unsigned long color2;
    long cell;
    int alpha;
    long info_bytes;  // -1: as large as the header and colour table need
    long bits_bytes;  // -1: as large as the header promises
    char log[MAX_PATH];
    int log_info;  // 1: GetPluginInfo calls are logged too
    DWORD delay_ms;  // GetPluginInfo(0) sleeps this long first
    DWORD decode_delay_ms;  // GetPicture sleeps this long first
    int endless_info;  // 1: info numbers past the pieces answer 1 with an empty text
    char fault[16];  // a name of misbehaviour.cpp's table; empty: none
    FaultPlace fault_in;
};

// The plug-in's own module, recorded when the DLL is attached.
extern HMODULE test_plugin_module;

// Fills `sidecar` with the defaults and then with what the side-car file
// says; a missing file leaves the defaults.
void ReadSidecar(Sidecar* sidecar);

// Appends one line (a NUL-terminated text without its line break) to the log
// file the side-car names, if it names one.
void AppendLog(const Sidecar& sidecar, const char* line);

// Does what the side-car's fault key says when `place` is its fault_in;
// returns only for no fault and for a thread left running.
void MisbehaveAt(const Sidecar& sidecar, FaultPlace place);

#endif
