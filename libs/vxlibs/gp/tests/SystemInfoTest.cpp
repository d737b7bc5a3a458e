/*
 * Checks how facts about the machine are gathered: processor, memory, device type, graphics
 * devices, system version and language. Most tests use a fixture that writes small /proc and /sys
 * files below a temporary folder and makes that folder the root for the readers. A test puts its
 * files, calls the matching retrieve method and then asks the getters, which, a null system
 * version aside, return what was gathered last. SystemInfo::init() builds on these facts, so they
 * are gathered before it. Tests without the fixture look at the host's processor or at plain
 * conversions.
 */
#include "vx/gp/SystemInfo.h"
#include "vx/gp/CPUCaps.h"
#include "vx/gp/SystemInfo2.h"
#include "vx/gp/VersionNumber.h"

#include "../src/linux/SystemInfoOSImpl.h"
#include "vx/gp/testing/FileTree.h"
#include "vx/gp/testing/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace VX::GP::SystemInfoTests
{
namespace
{

/// A fake system tree: /proc and /sys files below a temporary folder that the facts are read from.
class SystemInfoTest : public ::testing::Test
{
protected:
    // The root is set on the class and not on an object, so it would outlast the test if TearDown
    // did not set it again.
    void SetUp() override { DETAIL::SystemInfoOSImpl::setRoot(m_aTree.path()); }
    // GoogleTest calls this after a failed assertion too, so the fake root does not carry over to
    // the tests that read the host's own files.
    void TearDown() override { DETAIL::SystemInfoOSImpl::setRoot(""); }

    void put(const std::string& relative, const std::string& text)
    {
        // Makes one parent folder for each slash, from the outside in: for sys/class/x first sys,
        // then sys/class. The result of mkdir is not checked, because a folder may be there from
        // an earlier call.
        std::string folder;
        for (std::size_t slash = relative.find('/'); slash != std::string::npos;
             slash = relative.find('/', slash + 1))
            ::mkdir(m_aTree.path(relative.substr(0, slash)).c_str(), 0755);
        m_aTree.write(relative, text);
    }

    /// /proc/cpuinfo of `packages` × `cores` × `threads` processors (x86 layout).
    static std::string cpuinfo(unsigned packages, unsigned cores, unsigned threads)
    {
        // Processors are numbered through, while core ids start at 0 again in each package, so a
        // core is known only by its package and core id together. The name is padded with spaces
        // and the speed has a fraction, so that the reader has something to trim and to cut.
        std::string text;
        unsigned processor = 0;
        for (unsigned p = 0; p < packages; ++p)
            for (unsigned c = 0; c < cores; ++c)
                for (unsigned t = 0; t < threads; ++t)
                    text += "processor\t: " + std::to_string(processor++) +
                            "\nvendor_id\t: GenuineIntel\nmodel name\t:   Example CPU @ 3.00GHz  \ncpu "
                            "MHz\t\t: 2999.998\n"
                            "physical id\t: " +
                            std::to_string(p) + "\ncore id\t\t: " + std::to_string(c) +
                            "\ncpu cores\t: " + std::to_string(cores) + "\n\n";
        return text;
    }

    Testing::FileTree m_aTree;
};

TEST_F(SystemInfoTest, ProcessorFactsComeFromCpuinfo)
{
    // 2 packages of 4 cores with 2 threads each make 16 processors and 8 cores.
    put("proc/cpuinfo", cpuinfo(2, 4, 2));
    SystemInfo2::retrieveCPUInfo();
    EXPECT_EQ(SystemInfo2::getCPULogicalCores(), 16u);
    EXPECT_EQ(SystemInfo2::getCPUPhysicalCores(), 8u);
    EXPECT_EQ(SystemInfo2::getCPUPackages(), 2u);
    EXPECT_EQ(SystemInfo2::getCPUName(), "Example CPU @ 3.00GHz");
    // 2999.998 is cut to a whole number, not rounded to 3000.
    EXPECT_EQ(SystemInfo2::getCPUSpeedMHz(), 2999u);

    // This file is in kHz, so 4500000 means 4500 MHz. It wins over the speed in cpuinfo, which is
    // still there.
    put("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "4500000\n");
    SystemInfo2::retrieveCPUInfo();
    EXPECT_EQ(SystemInfo2::getCPUSpeedMHz(), 4500u);
}

TEST_F(SystemInfoTest, ProcessorsWithoutTopologyCountAsOnePackageOfSingleCores)
{
    // There are no core ids to group by, so two processors count as two cores and not as two
    // threads of one.
    put("proc/cpuinfo", "processor\t: 0\nmodel name\t: ARMv8\n\nprocessor\t: 1\nmodel name\t: ARMv8\n");
    SystemInfo2::retrieveCPUInfo();
    EXPECT_EQ(SystemInfo2::getCPULogicalCores(), 2u);
    EXPECT_EQ(SystemInfo2::getCPUPhysicalCores(), 2u);
    EXPECT_EQ(SystemInfo2::getCPUPackages(), 1u);
}

TEST_F(SystemInfoTest, MemoryIsMemTotalInBytes)
{
    // MemTotal stands on the second line, so it has to be found by its name and not by its place.
    // 16384 kB times 1024 is 16777216 bytes.
    put("proc/meminfo", "MemFree:         1000 kB\nMemTotal:       16384 kB\n");
    SystemInfo2::retrieveHWInfo();
    EXPECT_EQ(SystemInfo2::getSystemMemory(), 16384u * 1024u);
}

TEST_F(SystemInfoTest, ModelNameWithBookIsALaptop)
{
    // Book counts inside a longer name as well, as in MacBookPro. In the last row it starts at
    // offset 59 of 63 characters, behind the point where the name is cut, so that row gives
    // desktop.
    const std::pair<const char*, SystemInfo2::DeviceType> cases[] = {
        {"MacBookPro18,1\n", SystemInfo2::eDeviceLaptop},
        {"ThinkPad T14\n", SystemInfo2::eDeviceDesktop},
        {"OptiPlex 7090 with a long model name that is cut after the Book\n", SystemInfo2::eDeviceDesktop},
    };
    for (const auto& [model, expected] : cases)
    {
        put("sys/class/dmi/id/product_name", model);
        SystemInfo2::retrieveDeviceInfo();
        EXPECT_EQ(SystemInfo2::getDeviceType(), expected) << model;
    }
    ::unlink(m_aTree.path("sys/class/dmi/id/product_name").c_str());
    // With the file gone, the answer is desktop too.
    SystemInfo2::retrieveDeviceInfo();
    EXPECT_EQ(SystemInfo2::getDeviceType(), SystemInfo2::eDeviceDesktop);
}

/// A maker id of the PCI bus that no id database lists (the ids of the PCI rows here are made up alike).
constexpr std::uint16_t s_nMadeUpPciMaker = 0x1e5f;

/// A device folder of the PCI bus with its class, vendor and device (and the video memory when given).
void putPCIDevice(const std::function<void(const std::string&, const std::string&)>& put,
                  const std::string& address, const char* pciClass, const char* vendor, const char* device,
                  const char* memory = nullptr)
{
    // Each property of a device is a file of its own that ends with a line break, which must not
    // get into the value. When no memory is given, the file is left out and not written as 0.
    const std::string folder = "sys/bus/pci/devices/" + address + "/";
    put(folder + "class", std::string(pciClass) + "\n");
    put(folder + "vendor", std::string(vendor) + "\n");
    put(folder + "device", std::string(device) + "\n");
    if (memory != nullptr)
        put(folder + "mem_info_vram_total", std::string(memory) + "\n");
}

TEST_F(SystemInfoTest, GraphicsDevicesAreThePCIDisplayControllersNamedByTheIdDatabase)
{
    // putPCIDevice is a free function and cannot reach the protected put(), so it is handed over
    // as a function.
    const auto write = [this](const std::string& path, const std::string& text) { put(path, text); };
    // The addresses are not put in ascending order, so a sorted result can be told from the order
    // of creation. The three classes differ but share 0x03 in their top byte, which marks a
    // display controller.
    putPCIDevice(write, "0000:01:00.0", "0x030000", "0x1e51", "0x1c82");
    putPCIDevice(write, "0000:00:02.0", "0x038000", "0x1e52", "0x9bc5");
    putPCIDevice(write, "0000:03:00.0", "0x030200", "0x1e54", "0x73bf", "17163091968");
    // Not a display controller: an audio device with a memory file.
    putPCIDevice(write, "0000:00:1f.3", "0x040300", "0x1e52", "0xa348", "4096");

    // Without the id database nothing is named: the lists stay empty rather than hold made-up names.
    SystemInfo2::retrieveGPUInfo();
    EXPECT_EQ(SystemInfo2::getGPUNames(), std::vector<std::string>{});
    // The sizes stay empty along with the names, so an index means the same device in both lists.
    EXPECT_EQ(SystemInfo2::getGPUMemorySizes(), std::vector<std::uint64_t>{});

    // The indentation carries meaning: no tab is a vendor, one tab a device of the vendor above,
    // two tabs a subsystem. The number 9bc5 stands only in a subsystem line and under vendor 1e53,
    // so neither line may name the device 9bc5 of vendor 1e52. The line with C opens the device
    // classes, whose entries are not devices of vendor 1e51.
    put("usr/share/hwdata/pci.ids", "# comment\n"
                                    "1e54  Brightfield Devices, Inc.\n"
                                    "\t73bf  BF 21 [Brightview 6800/6800 XT / 6900 XT]\n"
                                    "1e52  Lumen Semiconductor\n"
                                    "\ta348  Lumen audio controller\n"
                                    "\t\t1e52 9bc5  A subsystem, not a device\n"
                                    "1e53  Lumen Semiconductor (another id)\n"
                                    "\t9bc5  Under the next vendor, not this one's\n"
                                    "1e51  Ostrava Graphics\n"
                                    "\t1c82  OG 107 [Ostrava 1050 Ti]\n"
                                    "C 03  Display controller\n"
                                    "\t00  VGA compatible controller\n");
    SystemInfo2::retrieveGPUInfo();
    // In the order of their bus addresses; a device the database does not know keeps its number; the
    // video memory where the driver tells it, else 0.
    EXPECT_EQ(
        SystemInfo2::getGPUNames(),
        (std::vector<std::string>{"Lumen Semiconductor 9bc5", "Ostrava Graphics OG 107 [Ostrava 1050 Ti]",
                                  "Brightfield Devices, Inc. BF 21 [Brightview 6800/6800 XT / 6900 XT]"}));
    // The last size does not fit into 32 bits, so it has to be read and kept as a 64-bit number.
    EXPECT_EQ(SystemInfo2::getGPUMemorySizes(), (std::vector<std::uint64_t>{0, 0, 17163091968ull}));

    // A vendor the database does not know keeps its number too.
    DETAIL::SystemInfoOSImpl::tGraphicsDevice unknown;
    // Both ids come out in hexadecimal without 0x, the way the database writes them.
    unknown.m_nVendor = s_nMadeUpPciMaker;
    unknown.m_nDevice = 0x1050;
    EXPECT_EQ(DETAIL::SystemInfoOSImpl::nameGraphicsDevice(unknown), "1e5f 1050");
}

TEST_F(SystemInfoTest, NullOSVersionIsGatheredAgainOnTheNextRead)
{
    // There is no osrelease file yet, so gathering gives a null version. The call also replaces
    // what an earlier test may have left in the class.
    SystemInfo2::retrieveOSInfo();
    EXPECT_TRUE(vx::commons::isNull(SystemInfo2::getOSVersion()));

    put("proc/sys/kernel/osrelease", "6.1.76-1-amd64\n");
    // No retrieve call is needed: the getter finds the null version and gathers again. The part
    // behind 6.1.76 is dropped, and the fourth field is 0.
    const VersionNumber& version = SystemInfo2::getOSVersion();
    EXPECT_EQ(vx::commons::toString(version, 4), "6.1.76.0");

    put("proc/sys/kernel/osrelease", "7.0\n");
    EXPECT_EQ(vx::commons::toString(SystemInfo2::getOSVersion(), 3), "6.1.76") << "kept once gathered";
}

TEST_F(SystemInfoTest, InconsistentProcessorFactsFallBackToHostAndIdentification)
{
    // Two processors shown of a package of four cores (a container's view): no whole package.
    put("proc/cpuinfo", "processor\t: 0\ncore id\t\t: 0\ncpu cores\t: 4\n\nprocessor\t: 1\ncore id\t\t: 1\n");
    SystemInfo2::retrieveCPUInfo();
    // Two cores are seen where a package should have four, and 2 / 4 in whole numbers is 0. The
    // check makes sure of this starting point before init() has to cope with it.
    ASSERT_EQ(SystemInfo2::getCPUPackages(), 0u);
    ASSERT_TRUE(SystemInfo::init());
    // The expected number comes from the host, because init() falls back to it when the facts do
    // not add up; it differs from machine to machine.
    const auto online = static_cast<std::uint32_t>(::sysconf(_SC_NPROCESSORS_ONLN));
    EXPECT_EQ(SystemInfo::s_nProcessingUnits, online);
    EXPECT_EQ(SystemInfo::s_nCores, online);
    EXPECT_GE(SystemInfo::s_nPackages, 1u);
    EXPECT_EQ(SystemInfo::s_nOSType, 4u);
}

TEST_F(SystemInfoTest, ConsistentProcessorFactsGiveTheCounts)
{
    put("proc/cpuinfo", cpuinfo(2, 4, 2));
    // Both retrieve calls must come before init(), which takes over the facts that SystemInfo2
    // holds.
    SystemInfo2::retrieveCPUInfo();
    put("proc/sys/kernel/osrelease", "6.1.0\n");
    SystemInfo2::retrieveOSInfo();
    // The two variables name different languages, so that a mix-up would show: the first entry of
    // LANGUAGE decides the language and LC_ALL the locale. Both objects need a name, as
    // temporaries would be gone before init() runs.
    Testing::ScopedEnv language("LANGUAGE", "de_AT:en");
    Testing::ScopedEnv all("LC_ALL", "fr_FR.UTF-8");
    ASSERT_TRUE(SystemInfo::init());
    EXPECT_EQ(SystemInfo::s_nProcessingUnits, 16u);
    EXPECT_EQ(SystemInfo::s_nCores, 8u);
    EXPECT_EQ(SystemInfo::s_nPackages, 2u);
    // 8 cores in 2 packages give 4, and 16 units on 8 cores give 2.
    EXPECT_EQ(SystemInfo::s_nCoresPerPackage, 4u);
    EXPECT_EQ(SystemInfo::s_nUnitsPerCore, 2u);
    EXPECT_EQ(SystemInfo::s_strProcessorName, "Example CPU @ 3.00GHz");
    EXPECT_EQ(SystemInfo::s_nOSMajor, 6u);
    EXPECT_EQ(SystemInfo::s_nOSMinor, 1u);
    EXPECT_EQ(SystemInfo::s_nOSLanguage, SystemInfo::eLanguageGerman);
    EXPECT_EQ(SystemInfo::s_nOSLocale, SystemInfo::eLanguageFrench);
}

#if defined(__x86_64__)
// Runs without the fixture and so on the host's own cpuinfo. Two ways of counting, reading that
// file and asking the processor, have to agree.
TEST(SystemInfoProcessorTest, IdentificationGivesTheCountsAndNameOfCpuinfo)
{
    DETAIL::SystemInfoOSImpl::tCPUFacts parsed;
    ASSERT_TRUE(DETAIL::SystemInfoOSImpl::readCPUFacts(parsed));
    DETAIL::SystemInfoOSImpl::tCPUFacts identified;
    // When the processor cannot be counted this way there is nothing to compare, so the test is
    // skipped and does not fail.
    if (!DETAIL::SystemInfoOSImpl::readCPUCountsByIdentification(identified))
        GTEST_SKIP() << "a hybrid processor or offline processors: the counts come from /proc/cpuinfo";
    EXPECT_EQ(identified.m_nLogicalCores, parsed.m_nLogicalCores);
    EXPECT_EQ(identified.m_nPhysicalCores, parsed.m_nPhysicalCores);
    EXPECT_EQ(identified.m_nCoresPerPackage, parsed.m_nCoresPerPackage);
    EXPECT_EQ(identified.m_strName, parsed.m_strName);

    ASSERT_TRUE(SystemInfo::init());
    EXPECT_EQ(SystemInfo::s_nProcessingUnits, parsed.m_nLogicalCores);
    EXPECT_EQ(SystemInfo::s_nCores, parsed.m_nPhysicalCores);
    // The package count is derived: 8 cores at 4 for each package would be 2.
    EXPECT_EQ(SystemInfo::s_nPackages, parsed.m_nPhysicalCores / parsed.m_nCoresPerPackage);
    EXPECT_EQ(SystemInfo::s_strProcessorName, parsed.m_strName);
}

TEST(CPUCapsTest, EveryX86_64ProcessorHasSSE2AndLongMode)
{
    // simd starts with all bits set, so the check of the upper bits below fails unless the call
    // assigns the value instead of adding bits to it.
    std::uint32_t simd = 0xFFFFFFFF, features = 0, perPackage = 0, perCore = 0, vendor = 0, type = 0,
                  family = 0, model = 0, revision = 0;
    std::string name;
    IA32::getCPUCaps(simd, features, perPackage, perCore, vendor, type, family, model, revision, name);
    // These three sets belong to the x86-64 base, so the check does not depend on the machine that
    // runs it.
    const std::uint32_t base = SystemInfo::eSIMDMMX | SystemInfo::eSIMDSSE | SystemInfo::eSIMDSSE2;
    EXPECT_EQ(simd & base, base);
    // The mask covers the ten lowest bits. A new instruction set flag above them needs a wider
    // mask here.
    EXPECT_EQ(simd & ~0x3FFu, 0u) << "only the defined bits";
    EXPECT_NE(features & SystemInfo::eFeatureLongMode, 0u);
    EXPECT_GE(perPackage, 1u);
    EXPECT_GE(perCore, 1u);
    EXPECT_FALSE(name.empty());
    EXPECT_NE(name.front(), ' ');
}
#endif

TEST(CurrentSSELevelTest, BestSSEWinsAndNoneKeepsTheLevel)
{
    // autoDetect() works from this static field, so its value is kept and put back after the
    // made-up ones.
    const std::uint32_t saved = SystemInfo::s_eSIMDSupport;
    // The order of the rows matters. The last one has no SSE bit, so autoDetect() leaves the level
    // alone, and the 1 expected there is the one set by the row before.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {SystemInfo::eSIMDSSE | SystemInfo::eSIMDSSE2 | SystemInfo::eSIMDSSE3, 3},
        {SystemInfo::eSIMDSSE | SystemInfo::eSIMDSSE2, 2},
        {SystemInfo::eSIMDSSE | SystemInfo::eSIMDMMX, 1},
        {SystemInfo::eSIMDMMX | SystemInfo::eSIMDAVX, 1}, // none of them: previous level stays
    };
    for (const auto& [bits, level] : cases)
    {
        SystemInfo::s_eSIMDSupport = bits;
        SIMD::CurrentSSELevel::autoDetect();
        EXPECT_EQ(SIMD::CurrentSSELevel::s_uLevel, level) << bits;
    }
    // EXPECT does not leave the test, so the value is also put back after a row has failed.
    SystemInfo::s_eSIMDSupport = saved;
}

TEST(SystemLanguageTest, FirstTwoCharactersPickTheCode)
{
    // What follows the first two characters has no effect: fr_CA.UTF-8 gives the code for fr. The
    // code 5 is the answer for pt but also for a text that is too short or not known, so a caller
    // cannot tell these apart.
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"ja_JP", 3}, {"en", 0},    {"fr_CA.UTF-8", 1}, {"de", 2}, {"es_ES", 4},
        {"it_IT", 6}, {"pt_BR", 5}, {"e", 5},           {"", 5},   {"C", 5},
    };
    for (const auto& [identifier, code] : cases)
        EXPECT_EQ(convertMacLocaleToSystemLanguage(identifier), code) << identifier;
    // A null pointer is allowed and gives the same code as an unknown text.
    EXPECT_EQ(convertMacLocaleToSystemLanguage(nullptr), 5u);
}

TEST(SystemInfoStringsTest, NamesOfDeviceTypesAndInstructionSets)
{
    EXPECT_EQ(SystemInfo2::getDeviceTypeString(SystemInfo2::eDeviceLaptop), "Laptop");
    // Numbers the functions have no name for can be cast to the enum; they give "unknown" and no
    // error.
    EXPECT_EQ(SystemInfo2::getDeviceTypeString(SystemInfo2::DeviceType(0)), "unknown");
    EXPECT_EQ(SystemInfo2::getDeviceTypeString(SystemInfo2::DeviceType(4)), "unknown");
    EXPECT_EQ(SystemInfo2::getOSTargetISAString(SystemInfo2::eISAx64), "x64");
    EXPECT_EQ(SystemInfo2::getOSTargetISAString(SystemInfo2::eISAarmv8), "armv8");
    EXPECT_EQ(SystemInfo2::getOSTargetISAString(SystemInfo2::OSTargetISA(0)), "unknown");
    EXPECT_EQ(SystemInfo2::getOSTargetISAString(SystemInfo2::OSTargetISA(5)), "unknown");
}

TEST(VersionNumberTest, TextHasAsManyFieldsAsAsked)
{
    const vx::commons::VersionNumber version{1, 2, 3, 4, false};
    // The number of fields is held between 1 and 4: asking for 0 still gives the first, and asking
    // for 5 gives the four there are.
    const std::pair<unsigned, const char*> cases[] = {{0, "1"},     {1, "1"},       {2, "1.2"},
                                                      {3, "1.2.3"}, {4, "1.2.3.4"}, {5, "1.2.3.4"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(vx::commons::toString(version, count), text) << count;
}

TEST(VersionNumberTest, PackedVersionsSplitIntoThreeNumbers)
{
    // The packed number is 20304005. Divided by 10000000 it gives 2, the rest 304005 divided by
    // 100000 gives 3, and 4005 is left as the third number; the fourth is 0.
    const vx::commons::VersionNumber version =
        vx::commons::toVersionNumberFromBoostVersion(2 * 10000000 + 3 * 100000 + 4005);
    EXPECT_EQ(vx::commons::toString(version, 4), "2.3.4005.0");
    EXPECT_FALSE(version.m_bFlag);
    EXPECT_TRUE(vx::commons::isNull(vx::commons::toVersionNumberFromBoostVersion(0)));
    // The fourth field counts as well, so a version with nothing else set is not null.
    EXPECT_FALSE(vx::commons::isNull(vx::commons::VersionNumber{0, 0, 0, 1, false}));
    // isNull tests the sum of the fields, and in 32 bits 0xFFFFFFFF + 1 is 0, so this version
    // counts as null although two of its fields are set.
    EXPECT_TRUE(vx::commons::isNull(vx::commons::VersionNumber{0xFFFFFFFF, 1, 0, 0, false}))
        << "the sum wraps to 0";
}

} // namespace
} // namespace VX::GP::SystemInfoTests
