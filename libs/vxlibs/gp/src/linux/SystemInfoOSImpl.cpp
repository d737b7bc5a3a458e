/*
 * Gathers machine facts on Linux from three kinds of source: text files under /proc and /sys,
 * system calls, and locale environment variables. File reads go through readFile, which puts the
 * shared root string in front of an absolute path at each read, so setRoot affects only the reads
 * that follow it. The calls to uname, sysconf, gethostname and getenv ignore that root. The
 * parsers cut the text with trim and leadingNumber, and the locale getters share firstSetVariable.
 */
#include "linux/SystemInfoOSImpl.h"

#include "linux/FileSystemOSImpl.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/utsname.h>
#include <unistd.h>
#include <utility>

namespace VX::GP::DETAIL
{
namespace
{

std::string& root()
{
    // A function-local static is built on first use, so setRoot works even when called during
    // static initialisation elsewhere.
    static std::string s_strRoot;
    return s_strRoot;
}

bool readFile(const std::string& path, std::string& text)
{
    return FileSystemOSImpl::readWholeFile(root() + path, text);
}

std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    // Blank text has to leave here, since the arithmetic below needs a first and a last character.
    if (first == std::string_view::npos)
        return std::string_view();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

/// Reads the decimal number at the start of `text`; false when there is none.
bool leadingNumber(std::string_view text, std::uint64_t& value)
{
    std::size_t i = 0;
    value = 0;
    // Stops after 19 digits, because the largest 19-digit number still fits 64 bits while 20
    // digits may overflow. Further digits are ignored, not reported.
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 19)
        value = value * 10 + static_cast<std::uint64_t>(text[i++] - '0');
    return i > 0;
}

// A variable set to the empty string counts as unset, so the search goes on to the next name; an
// empty result means that none had a value.
std::string firstSetVariable(std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0')
            return value;
    return std::string();
}

} // namespace

void SystemInfoOSImpl::setRoot(const std::string& path)
{
    root() = path;
}

const std::string& SystemInfoOSImpl::getRoot()
{
    return root();
}

bool SystemInfoOSImpl::readModelName(std::string& name)
{
    std::string text;
    if (!readFile("/sys/class/dmi/id/product_name", text))
        return false;
    // Without a line end, find gives npos and substr keeps the whole text.
    text = text.substr(0, text.find('\n'));
    name = text.substr(0, 31);
    return true;
}

bool SystemInfoOSImpl::readCPUFacts(tCPUFacts& facts)
{
    std::string text;
    if (!readFile("/proc/cpuinfo", text))
        return false;

    // Blocks of "key : value" lines, one block per logical processor.
    std::set<std::pair<std::string, std::string>> cores;
    // Example: two packages of two cores with two threads each give eight "processor" lines but
    // four distinct (physical id, core id) pairs, so 8 logical and 4 physical cores.
    std::uint32_t logical = 0;
    std::string physicalId;
    std::string coreId;
    bool haveCoreIds = false;
    std::string speedText;
    auto endBlock = [&]()
    {
        // Threads of one core repeat the same pair, which the set keeps once. The package id
        // belongs in the pair because core ids repeat between packages.
        if (!coreId.empty())
            cores.emplace(physicalId, coreId);
        // Cleared so that a block lacking one of these lines does not inherit the value of the
        // block before it.
        physicalId.clear();
        coreId.clear();
    };

    // Views into the text, not copies: the service reads this at every start, and each processor's block
    // has a "flags" line of a thousand and more characters.
    const std::string_view all(text);
    for (std::size_t start = 0; start < all.size();)
    {
        const std::size_t end = std::min(all.find('\n', start), all.size());
        const std::string_view line = all.substr(start, end - start);
        // For a last line without a line end this goes one past the size, which ends the loop.
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view key = trim(line.substr(0, colon));
        const std::string_view value = trim(line.substr(colon + 1));
        if (key == "processor")
        {
            // A "processor" line opens a block, so it first files the one before; at the first
            // such line coreId is normally still empty and nothing is added.
            endBlock();
            ++logical;
        }
        else if (key == "physical id")
            physicalId = value;
        else if (key == "core id")
        {
            coreId = value;
            haveCoreIds = true;
        }
        else if (key == "model name" && facts.m_strName.empty())
            facts.m_strName = value;
        else if (key == "cpu cores" && facts.m_nCoresPerPackage == 0)
        {
            std::uint64_t count = 0;
            if (leadingNumber(value, count))
                facts.m_nCoresPerPackage = static_cast<std::uint32_t>(count);
        }
        else if (key == "cpu MHz" && speedText.empty())
            speedText = value;
    }
    // No "processor" line follows the last block, so it is filed here; otherwise its core could be
    // missing from the count.
    endBlock();

    facts.m_nLogicalCores = logical;
    // Where no block names a core id the set stays empty, and each logical processor counts as a
    // core.
    facts.m_nPhysicalCores = haveCoreIds ? static_cast<std::uint32_t>(cores.size()) : logical;

    std::string maxFrequency;
    std::uint64_t number = 0;
    if (readFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", maxFrequency) &&
        leadingNumber(maxFrequency, number))
        facts.m_nSpeedMHz = static_cast<std::uint32_t>(number / 1000); // kHz
    else if (leadingNumber(speedText, number))
        facts.m_nSpeedMHz = static_cast<std::uint32_t>(number);
    return logical > 0;
}

bool SystemInfoOSImpl::readMemorySize(std::uint64_t& bytes)
{
    std::string text;
    if (!readFile("/proc/meminfo", text))
        return false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.compare(0, 9, "MemTotal:") != 0)
            continue;
        std::uint64_t kib = 0;
        // The unit after the number is ignored: "MemTotal:  16384 kB" gives 16384, hence 16777216
        // bytes.
        if (!leadingNumber(trim(std::string_view(line).substr(9)), kib))
            return false;
        bytes = kib * 1024;
        return true;
    }
    return false;
}

bool SystemInfoOSImpl::readKernelVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& patch)
{
    std::string text;
    if (!readFile("/proc/sys/kernel/osrelease", text))
        return false;
    std::uint32_t parts[3] = {0, 0, 0};
    std::size_t pos = 0;
    for (int i = 0; i < 3; ++i)
    {
        std::uint64_t value = 0;
        // "6.1.0-18-amd64" gives 6 and 1, each followed by a dot, then 0, where the '-' ends the
        // loop. A release such as "6.1-rc2" stops after 1 and leaves the patch at 0.
        if (!leadingNumber(text.substr(pos), value))
        {
            if (i == 0)
                return false;
            break;
        }
        parts[i] = static_cast<std::uint32_t>(value);
        pos = text.find_first_not_of("0123456789", pos);
        if (pos == std::string::npos || text[pos] != '.')
            break;
        ++pos;
    }
    major = parts[0];
    minor = parts[1];
    patch = parts[2];
    return true;
}

bool SystemInfoOSImpl::readMachine(std::string& machine)
{
    struct utsname names;
    if (::uname(&names) != 0)
        return false;
    machine = names.machine;
    return true;
}

void SystemInfoOSImpl::readHostProcessors(std::uint32_t& logical, std::uint32_t& physical)
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure; both outputs then keep their values.
    if (online > 0)
        logical = physical = static_cast<std::uint32_t>(online);
}

std::string SystemInfoOSImpl::preferredLanguage()
{
    if (const char* list = std::getenv("LANGUAGE"); list != nullptr && *list != '\0')
    {
        std::string text = list;
        std::size_t start = 0;
        while (start < text.size())
        {
            const std::size_t colon = std::min(text.find(':', start), text.size());
            // Empty entries are skipped: "::de:en" gives "de". A list of colons alone falls
            // through to the locale variables.
            if (colon > start)
                return text.substr(start, colon - start);
            start = colon + 1;
        }
    }
    return firstSetVariable({"LC_ALL", "LC_MESSAGES", "LANG"});
}

std::string SystemInfoOSImpl::localeIdentifier()
{
    return firstSetVariable({"LC_ALL", "LC_CTYPE", "LANG"});
}

bool SystemInfoOSImpl::readComputerName(std::string& name)
{
    // Zero-filled and passed one byte short, so the name stays terminated even if gethostname cuts
    // it without adding a NUL.
    char buffer[256] = {};
    if (::gethostname(buffer, sizeof buffer - 1) != 0)
        return false;
    name = buffer;
    return true;
}

} // namespace VX::GP::DETAIL
