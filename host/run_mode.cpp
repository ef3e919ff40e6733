/*
 * Maps the switch letter of the first argument to a run mode through a table, and reads a number
 * for the two modes that take a window.
 */
#include "host/run_mode.h"

#include <cstdlib>

namespace {

struct SwitchRow {
    char letter;
    SaverMode mode;
};

// Searched in this order; a letter matches its row in lower or upper case.
// clang-format off
constexpr SwitchRow kSwitchTable[] = {
    {'s', SaverMode::FullScreen},
    {'p', SaverMode::Preview},
    {'c', SaverMode::Config},
    {'a', SaverMode::ChangePassword},
    {'t', SaverMode::Test},
};
// clang-format on

SaverMode ModeOfLetter(char letter)
{
    for (const SwitchRow& row : kSwitchTable) {
        // An ASCII capital is 32 below its small letter: 's' is 115, 'S' is 83.
        if (letter == row.letter || letter == row.letter - 32)
            return row.mode;
    }
    return SaverMode::Invalid;
}

}  // namespace

SaverMode ParseSaverArguments(int argc, const char* const* argv, long* number)
{
    *number = 0;
    if (argc < 2)
        return SaverMode::Config;
    const char* const switch_text = argv[1];
    if (switch_text[0] != '-' && switch_text[0] != '/')
        return SaverMode::Invalid;
    // For a lone "-" this reads the terminating NUL, which matches no row and gives Invalid.
    const SaverMode mode = ModeOfLetter(switch_text[1]);
    if ((mode == SaverMode::Preview || mode == SaverMode::ChangePassword) && argc >= 3)
        *number = std::atol(argv[2]);
    return mode;
}
