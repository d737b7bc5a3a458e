/*
 * Reads facts about the device, processor, memory, graphics, OpenGL and operating system on first
 * request and keeps them in static fields. Each such getter checks whether its group is loaded,
 * calls the matching retrieve method if not, and returns the stored field. The device, CPU and
 * memory groups use flags, so a failed read is not repeated; the others test the stored value
 * itself and try again while it is empty or null. No lock guards the fields, so first calls from
 * several threads need ordering by the caller.
 */
#include "vx/gp/SystemInfo2.h"

#include "linux/OpenGLVersionOSImpl.h"
#include "linux/SystemInfoOSImpl.h"

namespace VX::GP
{

SystemInfo2::DeviceType SystemInfo2::s_eDeviceType = SystemInfo2::eDeviceUnknown;
bool SystemInfo2::s_bDeviceInfoGathered = false;
bool SystemInfo2::s_bCPUInfoGathered = false;
bool SystemInfo2::s_bHWInfoGathered = false;
std::string SystemInfo2::s_strCPUName;
std::uint32_t SystemInfo2::s_nCPUPackages = 0;
std::uint32_t SystemInfo2::s_nCPUPhysicalCores = 0;
std::uint32_t SystemInfo2::s_nCPULogicalCores = 0;
std::uint32_t SystemInfo2::s_nCPUSpeedMHz = 0;
std::uint64_t SystemInfo2::s_nSystemMemory = 0;
std::vector<std::string> SystemInfo2::s_vecGPUNames;
std::vector<std::uint64_t> SystemInfo2::s_vecGPUMemorySizes;
VersionNumber SystemInfo2::s_aOpenGLVersion;
VersionNumber SystemInfo2::s_aOSVersion;
SystemInfo2::OSTargetISA SystemInfo2::s_eOSTargetISA = SystemInfo2::eISANone;

void SystemInfo2::retrieveDeviceInfo()
{
    s_bDeviceInfoGathered = true;
    std::string model;
    DETAIL::SystemInfoOSImpl::readModelName(model);
    // The match is case-sensitive, and every model without "Book", an empty one included, counts
    // as a desktop. eDeviceUnknown is therefore only the value before gathering.
    s_eDeviceType = model.find("Book") != std::string::npos ? eDeviceLaptop : eDeviceDesktop;
}

void SystemInfo2::retrieveCPUInfo()
{
    s_bCPUInfoGathered = true;
    DETAIL::SystemInfoOSImpl::tCPUFacts facts;
    // On failure the counts stay 0 and the name stays empty for good, because the flag is already
    // set.
    if (!DETAIL::SystemInfoOSImpl::readCPUFacts(facts))
        return;
    s_nCPUPhysicalCores = facts.m_nPhysicalCores;
    s_nCPULogicalCores = facts.m_nLogicalCores;
    // The test for less than 1 prevents a division by zero; 12 cores at 6 per package give 2
    // packages.
    s_nCPUPackages = facts.m_nCoresPerPackage < 1 ? 1 : facts.m_nPhysicalCores / facts.m_nCoresPerPackage;
    s_strCPUName = facts.m_strName;
    s_nCPUSpeedMHz = facts.m_nSpeedMHz;
}

void SystemInfo2::retrieveHWInfo()
{
    s_bHWInfoGathered = true;
    // Starts at zero, so the size is reported as 0 if the reader stores nothing.
    std::uint64_t bytes = 0;
    DETAIL::SystemInfoOSImpl::readMemorySize(bytes);
    s_nSystemMemory = bytes;
}

void SystemInfo2::retrieveGPUInfo()
{
    // The PCI bus's display controllers, named by the PCI id database; without the database nothing is
    // named and the lists stay empty.
    std::vector<DETAIL::SystemInfoOSImpl::tGraphicsDevice> devices;
    if (!DETAIL::SystemInfoOSImpl::readGraphicsDevices(devices))
        return;
    // Collected in locals and moved over only at the end, so one unnamed device leaves both static
    // lists unchanged. The same index in both lists means the same device.
    std::vector<std::string> names;
    std::vector<std::uint64_t> sizes;
    for (const auto& device : devices)
    {
        std::string name = DETAIL::SystemInfoOSImpl::nameGraphicsDevice(device);
        if (name.empty())
            return;
        names.push_back(std::move(name));
        sizes.push_back(device.m_nMemory);
    }
    s_vecGPUNames = std::move(names);
    s_vecGPUMemorySizes = std::move(sizes);
}

void SystemInfo2::retrieveOpenGLInfo()
{
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    // Without a version the field keeps its null value, which makes getOpenGLVersion try again on
    // its next call.
    if (DETAIL::OpenGLVersionOSImpl::readVersion(major, minor))
        s_aOpenGLVersion = VersionNumber{major, minor, 0, 0, false};
}

// Sets the version and the instruction set together, which lets getOSTargetISA use the version as
// the sign that both are loaded. Any machine name other than exactly "x86_64" gives eISANone.
void SystemInfo2::retrieveOSInfo()
{
    s_aOSVersion = VersionNumber();
    DETAIL::SystemInfoOSImpl::readKernelVersion(s_aOSVersion.m_nMajor, s_aOSVersion.m_nMinor,
                                                s_aOSVersion.m_nPatch);
    std::string machine;
    DETAIL::SystemInfoOSImpl::readMachine(machine);
    s_eOSTargetISA = machine == "x86_64" ? eISAx64 : eISANone;
}

SystemInfo2::DeviceType SystemInfo2::getDeviceType()
{
    if (!s_bDeviceInfoGathered)
        retrieveDeviceInfo();
    return s_eDeviceType;
}

const std::string& SystemInfo2::getCPUName()
{
    if (!s_bCPUInfoGathered)
        retrieveCPUInfo();
    return s_strCPUName;
}

std::uint32_t SystemInfo2::getCPUPackages()
{
    if (!s_bCPUInfoGathered)
        retrieveCPUInfo();
    return s_nCPUPackages;
}

std::uint32_t SystemInfo2::getCPUPhysicalCores()
{
    if (!s_bCPUInfoGathered)
        retrieveCPUInfo();
    return s_nCPUPhysicalCores;
}

std::uint32_t SystemInfo2::getCPULogicalCores()
{
    if (!s_bCPUInfoGathered)
        retrieveCPUInfo();
    return s_nCPULogicalCores;
}

std::uint32_t SystemInfo2::getCPUSpeedMHz()
{
    if (!s_bCPUInfoGathered)
        retrieveCPUInfo();
    return s_nCPUSpeedMHz;
}

std::uint64_t SystemInfo2::getSystemMemory()
{
    if (!s_bHWInfoGathered)
        retrieveHWInfo();
    return s_nSystemMemory;
}

const std::vector<std::string>& SystemInfo2::getGPUNames()
{
    if (s_vecGPUNames.empty())
        retrieveGPUInfo();
    return s_vecGPUNames;
}

const std::vector<std::uint64_t>& SystemInfo2::getGPUMemorySizes()
{
    // Tests the names because retrieveGPUInfo fills both lists together.
    if (s_vecGPUNames.empty())
        retrieveGPUInfo();
    return s_vecGPUMemorySizes;
}

const VersionNumber& SystemInfo2::getOpenGLVersion()
{
    if (vx::commons::isNull(s_aOpenGLVersion))
        retrieveOpenGLInfo();
    return s_aOpenGLVersion;
}

const VersionNumber& SystemInfo2::getOSVersion()
{
    if (vx::commons::isNull(s_aOSVersion))
        retrieveOSInfo();
    return s_aOSVersion;
}

SystemInfo2::OSTargetISA SystemInfo2::getOSTargetISA()
{
    if (vx::commons::isNull(s_aOSVersion))
        retrieveOSInfo();
    return s_eOSTargetISA;
}

// The enumerator is the index into the table, so the names must keep the order of DeviceType. The
// range check sends values outside it to "unknown" instead of reading past the array.
const std::string& SystemInfo2::getDeviceTypeString(DeviceType type)
{
    static const std::string s_aNames[] = {"unknown", "Desktop", "Laptop", "Mobile"};
    return type >= eDeviceDesktop && type <= eDeviceMobile ? s_aNames[type] : s_aNames[0];
}

// Works like getDeviceTypeString: a new instruction set needs its name at the matching index and a
// wider range check.
const std::string& SystemInfo2::getOSTargetISAString(OSTargetISA isa)
{
    static const std::string s_aNames[] = {"unknown", "ia32", "x64", "armv7", "armv8"};
    return isa >= eISAia32 && isa <= eISAarmv8 ? s_aNames[isa] : s_aNames[0];
}

} // namespace VX::GP
