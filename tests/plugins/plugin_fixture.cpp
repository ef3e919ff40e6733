/*
 * Puts copies of the built test plug-ins where a test wants them and reads back what they logged.
 * A build is found in the plugins folder beside the running program, copied under any name, and
 * steered by the text written to that name plus ".ini". PluginFolder does this inside one scratch
 * folder; Configure writes only the side-car, so Install has to come first.
 */
#include "tests/plugins/plugin_fixture.h"

#include <windows.h>

#include <fstream>

namespace {

std::string ProgramFolder()
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    return folder.substr(0, folder.find_last_of('\\') + 1);
}

}  // namespace

std::string TestPluginPath(PluginBuild build)
{
    // Indexed by the value of PluginBuild, so the names must keep the order of its enumerators.
    const char* const names[] = {"test_image.spi", "test_image_noconfig.spi", "no_plugin_info.spi",
                                 "test_image_dependent.spi"};
    return ProgramFolder() + "plugins\\" + names[static_cast<int>(build)];
}

std::string PluginHelperPath()
{
    return ProgramFolder() + "plugins\\plugin_helper.dll";
}

int InstallTestPlugin(const std::string& path, const std::string& sidecar, PluginBuild build)
{
    if (!CopyFileA(TestPluginPath(build).c_str(), path.c_str(), FALSE))
        return 0;
    return WriteWholeFile(path + ".ini", sidecar) ? 1 : 0;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream file(path, std::ios::binary);
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> PluginsInScanOrder(const std::string& folder)
{
    std::vector<std::string> names;
    for (const std::string& name : SearchNames(folder + "\\*")) {
        // "a.spi.ini" and "a.spi.log" fail the suffix test; it is case-sensitive.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".spi") == 0)
            names.push_back(name);
    }
    return names;
}

std::vector<std::string> PluginFolder::Install(const std::vector<std::string>& names, PluginBuild build)
{
    for (const std::string& name : names) {
        if (!InstallTestPlugin(folder_.Make(name), "", build))
            return {};
    }
    return PluginsInScanOrder(folder_.path());
}

int PluginFolder::Configure(const std::string& name, const std::string& sidecar)
{
    // `sidecar` must end in a line break, or "log=" runs into its last value.
    return WriteWholeFile(Path(name) + ".ini", sidecar + "log=" + Log(name) + "\n") ? 1 : 0;
}
