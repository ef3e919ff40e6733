#ifndef MOSSFERN_TESTS_PLUGINS_PLUGIN_FIXTURE_H
#define MOSSFERN_TESTS_PLUGINS_PLUGIN_FIXTURE_H

// Helpers for tests that need plug-in folders: copies of the test plug-ins
// with their side-cars, in scratch folders that clean up after themselves.

#include "tests/plugins/scratch_folder.h"

#include <string>
#include <vector>

enum class PluginBuild {
    WithConfigurationDlg,
    WithoutConfigurationDlg,
    WithoutGetPluginInfo,  // a DLL that is no plug-in; it reads no side-car
    NeedingHelperDll,  // imports plugin_helper.dll, which must lie beside it
};

// The test plug-in DLL of that build, beside the test programs.
std::string TestPluginPath(PluginBuild build);
// The DLL that the NeedingHelperDll build imports.
std::string PluginHelperPath();

// Copies the test plug-in to `path` and writes `sidecar` (key=value lines,
// see tests/plugins/test_plugin.cpp) to `path` + ".ini". 1 on success.
int InstallTestPlugin(const std::string& path, const std::string& sidecar,
                      PluginBuild build = PluginBuild::WithConfigurationDlg);

// The lines of a text file, without their line breaks; none when missing.
std::vector<std::string> ReadLines(const std::string& path);

// The ".spi" names in a folder in the order the directory search yields
// them, which is the scan order.
std::vector<std::string> PluginsInScanOrder(const std::string& folder);

// A scratch folder of test plug-ins, each with a log of its own, so a test
// sees which plug-in was asked what.
class PluginFolder {
public:
    // Installs the plug-ins with empty side-cars and returns their names in
    // scan order, so a test can hand out the roles by that order.
    std::vector<std::string> Install(const std::vector<std::string>& names,
                                     PluginBuild build = PluginBuild::WithConfigurationDlg);
    // Rewrites a plug-in's side-car in place (the listing keeps its order),
    // with "log=" of the plug-in's own log added.
    int Configure(const std::string& name, const std::string& sidecar);

    std::string Log(const std::string& name) const { return Path(name + ".log"); }
    // The lines of the plug-in's log so far.
    std::vector<std::string> Calls(const std::string& name) const { return ReadLines(Log(name)); }
    // The folder with "\*", as the manager takes it.
    std::string Pattern() const { return folder_.path() + "\\*"; }
    std::string Path(const std::string& name) const { return folder_.path() + "\\" + name; }
    const ScratchFolder& folder() const { return folder_; }

private:
    ScratchFolder folder_;
};

#endif
