#ifndef MOSSFERN_HOST_RUN_MODE_H
#define MOSSFERN_HOST_RUN_MODE_H

#include <cstdint>

// What one run of the saver does, chosen by the command line.
enum class SaverMode : std::int32_t {
    Config = 0,
    Preview = 1,
    FullScreen = 2,
    Test = 3,
    ChangePassword = 4,
    Invalid = -1,
};

// Reads the switch in argv[1] ("-" or "/" and one letter in either case; later
// characters are ignored, so /c:77 and /screen are fine) and, for the preview
// and password switches, the decimal window number in argv[2] into `number`
// (0 when it is missing or not a number). No argument at all means Config.
// Only argv[1] and argv[2] are ever read.
SaverMode ParseSaverArguments(int argc, const char* const* argv, long* number);

#endif
