#pragma once

// JucePlugin_* come from the plug-in target's compile definitions.

// How the plug-in presents itself. The names, codes and the vendor's addresses are set once,
// in plugin/CMakeLists.txt; this header only gives them C++ names.
namespace PluginIdentity
{
inline constexpr const char* name = JucePlugin_Name;
inline constexpr const char* vendor = JucePlugin_Manufacturer;
inline constexpr const char* version = JucePlugin_VersionString;
inline constexpr const char* vendorWebsite = JucePlugin_ManufacturerWebsite;
inline constexpr const char* vendorEmail = JucePlugin_ManufacturerEmail;
inline constexpr const char* buildId = "2effb0f";
} // namespace PluginIdentity
