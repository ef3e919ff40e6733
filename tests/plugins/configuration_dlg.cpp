// The optional export, linked only into the build of the test plug-in that
// has it; what it returns comes from the side-car (see test_plugin.cpp).

#include "plugins/susie_result.h"
#include "tests/plugins/sidecar.h"

#include <windows.h>

#include <cstdio>

extern "C" __declspec(dllexport) int WINAPI ConfigurationDlg(HWND, int function)
{
    Sidecar sidecar;
    ReadSidecar(&sidecar);
    char line[64];
    std::snprintf(line, sizeof line, "ConfigurationDlg %d", function);
    AppendLog(sidecar, line);
    MisbehaveAt(sidecar, FaultInConfigurationDlg);
    if (function == 0)
        return sidecar.about_result;
    if (function == 1)
        return sidecar.settings_result;
    return SusieNotProvided;
}
