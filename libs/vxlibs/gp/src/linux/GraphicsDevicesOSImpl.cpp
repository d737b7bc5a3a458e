// The graphics devices of the PCI bus and their names, read without a display server: the device folders
// of sysfs and the PCI id database that hwdata installs.
#include "linux/SystemInfoOSImpl.h"

#include "linux/FileSystemOSImpl.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <memory>

namespace VX::GP::DETAIL
{
namespace
{

constexpr const char* s_szDevices = "/sys/bus/pci/devices";
/// Where Debian's hwdata puts the database, and the older place it links from.
constexpr const char* s_aDatabases[] = {"/usr/share/hwdata/pci.ids", "/usr/share/misc/pci.ids"};

/// The hexadecimal number of a sysfs attribute ("0x030000\n"); false when it holds none.
bool readHexAttribute(const std::string& path, std::uint64_t& value)
{
    std::string text;
    if (!FileSystemOSImpl::readWholeFile(path, text))
        return false;
    std::size_t at = text.compare(0, 2, "0x") == 0 ? 2 : 0;
    const std::size_t first = at;
    value = 0;
    for (; at < text.size() && at - first < 16; ++at)
    {
        const char c = text[at];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            break;
        value = value * 16 + std::uint64_t(digit);
    }
    return at > first;
}

bool readDecimalAttribute(const std::string& path, std::uint64_t& value)
{
    std::string text;
    if (!FileSystemOSImpl::readWholeFile(path, text))
        return false;
    std::size_t at = 0;
    value = 0;
    while (at < text.size() && at < 19 && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + std::uint64_t(text[at++] - '0');
    return at > 0;
}

/// The four hexadecimal digits at the start of `text` as an id; false when there are not four.
bool idAt(const std::string& text, std::size_t at, std::uint16_t& id)
{
    if (at + 4 > text.size())
        return false;
    std::uint64_t value = 0;
    for (std::size_t i = at; i < at + 4; ++i)
    {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + std::uint64_t(digit);
    }
    id = std::uint16_t(value);
    return true;
}

std::string hex4(std::uint16_t id)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", unsigned(id));
    return text;
}

/// The name after the id and its two blanks, up to the line's end.
std::string nameAfterId(const std::string& line, std::size_t idAt)
{
    const std::size_t start = line.find_first_not_of(' ', idAt + 4);
    return start == std::string::npos ? std::string() : line.substr(start);
}

} // namespace

bool SystemInfoOSImpl::readGraphicsDevices(std::vector<tGraphicsDevice>& devices)
{
    const std::string folder = getRoot() + s_szDevices;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return false;
    std::vector<tGraphicsDevice> found;
    while (const dirent* entry = ::readdir(dir.get()))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name + "/";
        std::uint64_t pciClass = 0;
        std::uint64_t vendor = 0;
        std::uint64_t device = 0;
        // Display controllers: VGA, XGA, 3D and others of base class 3.
        if (!readHexAttribute(path + "class", pciClass) || (pciClass >> 16) != 0x03 ||
            !readHexAttribute(path + "vendor", vendor) || !readHexAttribute(path + "device", device) ||
            vendor > 0xFFFF || device > 0xFFFF)
            continue;
        tGraphicsDevice graphics;
        graphics.m_strAddress = name;
        graphics.m_nVendor = std::uint16_t(vendor);
        graphics.m_nDevice = std::uint16_t(device);
        readDecimalAttribute(path + "mem_info_vram_total", graphics.m_nMemory);
        found.push_back(graphics);
    }
    std::sort(found.begin(), found.end(),
              [](const tGraphicsDevice& a, const tGraphicsDevice& b)
              { return a.m_strAddress < b.m_strAddress; });
    devices = std::move(found);
    return true;
}

std::string SystemInfoOSImpl::nameGraphicsDevice(const tGraphicsDevice& device)
{
    std::string database;
    bool read = false;
    for (const char* path : s_aDatabases)
        if ((read = FileSystemOSImpl::readWholeFile(getRoot() + path, database)))
            break;
    if (!read)
        return std::string();
    std::string vendorName;
    std::string deviceName;
    bool inVendor = false;
    std::size_t start = 0;
    while (start < database.size())
    {
        std::size_t end = database.find('\n', start);
        if (end == std::string::npos)
            end = database.size();
        std::string line = database.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        std::uint16_t id = 0;
        if (line[0] != '\t')
        {
            // The device classes follow the vendors ("C 03  Display controller"): the list ends there.
            if (line.compare(0, 2, "C ") == 0 || inVendor)
                break;
            if (idAt(line, 0, id) && id == device.m_nVendor)
            {
                vendorName = nameAfterId(line, 0);
                inVendor = true;
            }
        }
        else if (inVendor && line.size() > 1 && line[1] != '\t' && idAt(line, 1, id) &&
                 id == device.m_nDevice)
        {
            deviceName = nameAfterId(line, 1);
            break;
        }
    }
    return (vendorName.empty() ? hex4(device.m_nVendor) : vendorName) + " " +
           (deviceName.empty() ? hex4(device.m_nDevice) : deviceName);
}

} // namespace VX::GP::DETAIL
