#include "host/run_mode.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ArgumentCase {
    std::vector<const char*> arguments;  // argv[1] onwards; argv[0] is added
    SaverMode mode;
    long number;
};

std::ostream& operator<<(std::ostream& out, const ArgumentCase& c)
{
    out << "[";
    for (const char* argument : c.arguments)
        out << " \"" << argument << "\"";
    return out << " ]";
}

class ParseSaverArgumentsTest : public testing::TestWithParam<ArgumentCase> {};

TEST_P(ParseSaverArgumentsTest, GivesModeAndNumber)
{
    const ArgumentCase& c = GetParam();
    std::vector<const char*> argv;
    argv.push_back("C:\\Windows\\Mossfern.scr");
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    argv.push_back(nullptr);  // argv[argc] is a null pointer, as the run time gives it

    long number = -12345;  // a left-over value must be overwritten
    const SaverMode mode = ParseSaverArguments(static_cast<int>(argv.size()) - 1, argv.data(), &number);
    EXPECT_EQ(static_cast<int>(mode), static_cast<int>(c.mode));
    EXPECT_EQ(number, c.number);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryForm, ParseSaverArgumentsTest,
    testing::Values(
        // No argument: the settings dialog, with no parent.
        ArgumentCase{{}, SaverMode::Config, 0},
        // The c switch in its forms; a number after it is not read.
        ArgumentCase{{"/c"}, SaverMode::Config, 0},
        ArgumentCase{{"-C"}, SaverMode::Config, 0},
        ArgumentCase{{"/c:77"}, SaverMode::Config, 0},
        ArgumentCase{{"/c", "77"}, SaverMode::Config, 0},
        // Full screen: only the second character counts.
        ArgumentCase{{"/s"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"/S"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"-s"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"/save"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"/s123"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"/s", "77"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"/t"}, SaverMode::Test, 0},
        ArgumentCase{{"-T"}, SaverMode::Test, 0},
        // Preview: the parent is the decimal second argument; anything that
        // is not a decimal number gives 0.
        ArgumentCase{{"/p", "77"}, SaverMode::Preview, 77},
        ArgumentCase{{"-P", "77"}, SaverMode::Preview, 77},
        ArgumentCase{{"/p"}, SaverMode::Preview, 0},
        ArgumentCase{{"/p", "0"}, SaverMode::Preview, 0},
        ArgumentCase{{"/p", "0x4D"}, SaverMode::Preview, 0},
        ArgumentCase{{"/p", ""}, SaverMode::Preview, 0},
        ArgumentCase{{"/p", "  42abc"}, SaverMode::Preview, 42},
        ArgumentCase{{"/p:77"}, SaverMode::Preview, 0},
        // Password change: the owner window the same way.
        ArgumentCase{{"/a", "88"}, SaverMode::ChangePassword, 88},
        ArgumentCase{{"/A", "88"}, SaverMode::ChangePassword, 88},
        ArgumentCase{{"/a"}, SaverMode::ChangePassword, 0},
        // Not a switch, or a letter no row has.
        ArgumentCase{{"s"}, SaverMode::Invalid, 0},
        ArgumentCase{{""}, SaverMode::Invalid, 0},
        ArgumentCase{{"/"}, SaverMode::Invalid, 0},
        ArgumentCase{{"-"}, SaverMode::Invalid, 0},
        ArgumentCase{{"/x"}, SaverMode::Invalid, 0},
        ArgumentCase{{"/5"}, SaverMode::Invalid, 0},
        ArgumentCase{{"\\s"}, SaverMode::Invalid, 0},
        ArgumentCase{{"/x", "77"}, SaverMode::Invalid, 0},
        // Only the first two arguments are read.
        ArgumentCase{{"/p", "77", "/s", "99"}, SaverMode::Preview, 77},
        ArgumentCase{{"/s", "77", "/p", "99"}, SaverMode::FullScreen, 0},
        ArgumentCase{{"/x", "1", "/s"}, SaverMode::Invalid, 0},
        ArgumentCase{{"/a", "88", "extra"}, SaverMode::ChangePassword, 88}));
// clang-format on

}  // namespace
