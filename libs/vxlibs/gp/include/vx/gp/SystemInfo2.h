#pragma once

#include "vx/gp/VersionNumber.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VX::GP
{

/// A description of the computer for usage statistics. Each group of facts is gathered the first time a
/// reader finds it ungathered (the graphics devices while none is known, the OpenGL and OS versions while
/// they are null) and kept for the process; a fact the platform does not give stays 0 or empty. The first
/// reads happen on the main thread; nothing here locks.
class SystemInfo2
{
public:
    enum DeviceType : std::uint32_t
    {
        eDeviceUnknown = 0,
        eDeviceDesktop = 1,
        eDeviceLaptop = 2,
        eDeviceMobile = 3,
    };

    enum OSTargetISA : std::uint32_t
    {
        eISANone = 0,
        eISAia32 = 1,
        eISAx64 = 2,
        eISAarmv7 = 3,
        eISAarmv8 = 4,
    };

    static void retrieveDeviceInfo();
    static void retrieveCPUInfo();
    static void retrieveHWInfo();
    static void retrieveGPUInfo();
    static void retrieveOpenGLInfo();
    static void retrieveOSInfo();

    static DeviceType getDeviceType();
    static const std::string& getCPUName();
    static std::uint32_t getCPUPackages();
    static std::uint32_t getCPUPhysicalCores();
    static std::uint32_t getCPULogicalCores();
    static std::uint32_t getCPUSpeedMHz();
    static std::uint64_t getSystemMemory();
    static const std::vector<std::string>& getGPUNames();
    static const std::vector<std::uint64_t>& getGPUMemorySizes();
    static const VersionNumber& getOpenGLVersion();
    static const VersionNumber& getOSVersion();
    static OSTargetISA getOSTargetISA();

    /// "Desktop", "Laptop", "Mobile", else "unknown".
    static const std::string& getDeviceTypeString(DeviceType type);
    /// "ia32", "x64", "armv7", "armv8", else "unknown".
    static const std::string& getOSTargetISAString(OSTargetISA isa);

private:
    static DeviceType s_eDeviceType;
    static bool s_bDeviceInfoGathered;
    static bool s_bCPUInfoGathered;
    static bool s_bHWInfoGathered;
    static std::string s_strCPUName;
    static std::uint32_t s_nCPUPackages;
    static std::uint32_t s_nCPUPhysicalCores;
    static std::uint32_t s_nCPULogicalCores;
    static std::uint32_t s_nCPUSpeedMHz;
    static std::uint64_t s_nSystemMemory;
    static std::vector<std::string> s_vecGPUNames;
    static std::vector<std::uint64_t> s_vecGPUMemorySizes;
    static VersionNumber s_aOpenGLVersion;
    static VersionNumber s_aOSVersion;
    static OSTargetISA s_eOSTargetISA;
};

} // namespace VX::GP
