#include "linux/SystemInfoOSImpl.h"

#include <string_view>

#include <fcntl.h>
#include <unistd.h>

#if defined(__x86_64__)
#include "CPUID.h"

#include <cstring>
#endif

namespace VX::GP::DETAIL
{

bool SystemInfoOSImpl::readCPUCounts(tCPUFacts& facts)
{
    if (getRoot().empty() && readCPUCountsByIdentification(facts))
        return true;
    return readCPUFacts(facts);
}

#if defined(__x86_64__)

namespace
{

using tRegisters = tCPUIDRegisters;

/// A small sysfs file whole, line end included; a plain read, these files fit a page.
bool readSmallFile(const char* path, std::string& text)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[512];
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (count <= 0 || static_cast<std::size_t>(count) == sizeof buffer)
        return false;
    text.assign(buffer, static_cast<std::size_t>(count));
    return true;
}

/// The number of processors of a kernel processor list ("0-7", "0,2-5\n"); 0 when it cannot be read.
std::uint32_t countProcessorList(std::string_view list)
{
    std::uint32_t count = 0;
    std::size_t i = 0;
    auto number = [&](std::uint32_t& value)
    {
        const std::size_t first = i;
        value = 0;
        while (i < list.size() && list[i] >= '0' && list[i] <= '9' && i - first < 9)
            value = value * 10 + static_cast<std::uint32_t>(list[i++] - '0');
        return i > first;
    };
    while (i < list.size() && list[i] != '\n')
    {
        std::uint32_t first = 0;
        if (!number(first))
            return 0;
        std::uint32_t last = first;
        if (i < list.size() && list[i] == '-' && (++i, !number(last) || last < first))
            return 0;
        count += last - first + 1;
        if (i < list.size() && list[i] == ',')
            ++i;
    }
    return count;
}

/// Logical processors per core and per package from the extended topology leaf (0x1F, else 0xB).
bool readTopologyLeaf(std::uint32_t maxStandard, std::uint32_t& perCore, std::uint32_t& perPackage)
{
    for (const std::uint32_t leaf : {0x1Fu, 0xBu})
    {
        if (maxStandard < leaf || cpuid(leaf, 0).m_nEBX == 0)
            continue;
        perCore = 0;
        perPackage = 0;
        for (std::uint32_t level = 0; level < 8; ++level)
        {
            const tRegisters r = cpuid(leaf, level);
            const std::uint32_t type = (r.m_nECX >> 8) & 0xFF;
            if (type == 0)
                break;
            const std::uint32_t count = r.m_nEBX & 0xFFFF;
            if (type == 1)
                perCore = count;
            perPackage = count;
        }
        return perCore != 0 && perPackage != 0 && perPackage % perCore == 0;
    }
    return false;
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return std::string_view();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

bool SystemInfoOSImpl::readCPUCountsByIdentification(tCPUFacts& facts)
{
    const auto maxStandard = static_cast<std::uint32_t>(__get_cpuid_max(0, nullptr));
    // The thread count of leaf 0xB is the wider core's on a hybrid processor: the kernel's count of
    // cores differs.
    constexpr std::uint32_t s_nHybridBit = 1u << 15;
    if (maxStandard < 7 || (cpuid(7, 0).m_nEDX & s_nHybridBit) != 0)
        return false;
    std::uint32_t perCore = 0;
    std::uint32_t perPackage = 0;
    if (!readTopologyLeaf(maxStandard, perCore, perPackage))
        return false;

    // A processor taken offline (one thread of a core, "nosmt") leaves cores the division below would
    // miscount.
    std::string online;
    std::string present;
    if (!readSmallFile("/sys/devices/system/cpu/online", online) ||
        !readSmallFile("/sys/devices/system/cpu/present", present) || online != present)
        return false;
    const std::uint32_t logical = countProcessorList(online);
    if (logical == 0 || logical % perPackage != 0)
        return false;

    if (static_cast<std::uint32_t>(__get_cpuid_max(0x80000000u, nullptr)) < 0x80000004u)
        return false;
    char brand[49] = {};
    for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf)
    {
        const tRegisters r = cpuid(leaf, 0);
        char* slot = brand + 16 * (leaf - 0x80000002u);
        std::memcpy(slot, &r.m_nEAX, 4);
        std::memcpy(slot + 4, &r.m_nEBX, 4);
        std::memcpy(slot + 8, &r.m_nECX, 4);
        std::memcpy(slot + 12, &r.m_nEDX, 4);
    }
    // The kernel names a processor without a brand string from its own tables.
    const std::string_view name = trimmed(brand);
    if (name.empty())
        return false;

    facts.m_nLogicalCores = logical;
    facts.m_nPhysicalCores = logical / perCore;
    facts.m_nCoresPerPackage = perPackage / perCore;
    facts.m_strName = name;
    return true;
}

#else

bool SystemInfoOSImpl::readCPUCountsByIdentification(tCPUFacts&)
{
    return false;
}

#endif

} // namespace VX::GP::DETAIL
