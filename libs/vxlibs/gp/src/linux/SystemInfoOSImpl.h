#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX::GP::DETAIL
{

/// Where the system facts come from on Linux: /proc/cpuinfo, /proc/meminfo, the kernel release,
/// /sys/class/dmi/id and uname. Files are read below a root folder ("" in a program; tests point it at a
/// fake tree). A fact that cannot be read leaves its output unchanged and gives false.
class SystemInfoOSImpl
{
public:
    static void setRoot(const std::string& root);
    static const std::string& getRoot();

    /// The hardware model name (DMI product name), at most 31 bytes, line end removed.
    static bool readModelName(std::string& name);

    struct tCPUFacts
    {
        std::uint32_t m_nPhysicalCores = 0;
        std::uint32_t m_nLogicalCores = 0;
        std::uint32_t m_nCoresPerPackage = 0; ///< "cpu cores"; 0 when not given
        std::string m_strName;
        std::uint32_t m_nSpeedMHz = 0;
    };
    /// Counts processors, cores and the model name of /proc/cpuinfo; the speed from the highest cpufreq
    /// frequency of processor 0, else the "cpu MHz" of the first processor.
    static bool readCPUFacts(tCPUFacts& facts);

    /// MemTotal of /proc/meminfo in bytes.
    static bool readMemorySize(std::uint64_t& bytes);

    /// The leading numbers of the kernel release ("6.1.0-18-amd64" gives 6, 1, 0).
    static bool readKernelVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& patch);
    /// The machine name of uname ("x86_64").
    static bool readMachine(std::string& machine);

    /// The processor counts and name that SystemInfo keeps, as readCPUFacts gives them (its speed is not
    /// read). On x86-64 they come from the `cpuid` instruction and the online processors, without
    /// /proc/cpuinfo, whose text the kernel formats anew for every processor (its flags, its clock) at each
    /// read; the processor's own description is taken only where it gives the same counts: the same
    /// number of threads in every core (not a hybrid processor), every present processor online. Else,
    /// on other machines and below a root other than "" (a fake tree stands for another computer),
    /// readCPUFacts.
    static bool readCPUCounts(tCPUFacts& facts);
    /// The x86-64 part of readCPUCounts; false where it cannot give the counts readCPUFacts would.
    static bool readCPUCountsByIdentification(tCPUFacts& facts);

    /// Processors online, logical and physical (the kernel counts no separate physical number: both are
    /// the online processors).
    static void readHostProcessors(std::uint32_t& logical, std::uint32_t& physical);

    /// The user's most wanted language: the first of `LANGUAGE`, else `LC_ALL`, `LC_MESSAGES`, `LANG`.
    static std::string preferredLanguage();
    /// The identifier of the locale for formats: `LC_ALL`, else `LC_CTYPE`, else `LANG`.
    static std::string localeIdentifier();
    /// The host name.
    static bool readComputerName(std::string& name);

    /// A graphics device of the PCI bus (class 0x03xxxx) as /sys/bus/pci/devices describes it.
    struct tGraphicsDevice
    {
        std::string m_strAddress; ///< the device's folder name ("0000:01:00.0")
        std::uint16_t m_nVendor = 0;
        std::uint16_t m_nDevice = 0;
        /// Its video memory where the driver tells it (mem_info_vram_total), else 0.
        std::uint64_t m_nMemory = 0;
    };
    /// The graphics devices in the order of their bus addresses; false when the bus cannot be read.
    static bool readGraphicsDevices(std::vector<tGraphicsDevice>& devices);
    /// The device's name from the PCI id database (hwdata's pci.ids): "<vendor> <device>" as the database
    /// names them; an id the database does not know stays a number ("10de", "1c82"). Empty when no
    /// database can be read: then nothing is named.
    static std::string nameGraphicsDevice(const tGraphicsDevice& device);
};

} // namespace VX::GP::DETAIL
