#include "plugins/host_plugin_table.h"

std::uint32_t HostPlugin::Exports() const
{
    std::uint32_t exports = 0;
    if (GetPluginInfo != nullptr)
        exports |= HostHasGetPluginInfo;
    if (IsSupported != nullptr)
        exports |= HostHasIsSupported;
    if (GetPictureInfo != nullptr)
        exports |= HostHasGetPictureInfo;
    if (GetPicture != nullptr)
        exports |= HostHasGetPicture;
    if (ConfigurationDlg != nullptr)
        exports |= HostHasConfigurationDlg;
    return exports;
}

std::int32_t HostPluginTable::Add(HMODULE module)
{
    if (module == nullptr || count_ >= kHostSlots)
        return -1;
    HostPlugin& plugin = plugins_[count_];
    plugin.module = module;
    plugin.GetPluginInfo = FindExport<GetPluginInfoProc>(module, "GetPluginInfo");
    plugin.IsSupported = FindExport<IsSupportedProc>(module, "IsSupported");
    plugin.GetPictureInfo = FindExport<GetPictureInfoProc>(module, "GetPictureInfo");
    plugin.GetPicture = FindExport<GetPictureProc>(module, "GetPicture");
    plugin.ConfigurationDlg = FindExport<ConfigurationDlgProc>(module, "ConfigurationDlg");
    return count_++;
}

const HostPlugin* HostPluginTable::At(std::int32_t slot) const
{
    return slot >= 0 && slot < count_ ? &plugins_[slot] : nullptr;
}
