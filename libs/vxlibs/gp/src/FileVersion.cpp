/*
 * Reads a bundle's version from its Info.txt and packs up to four dotted numbers into one 32-bit
 * value, first number in the top byte.
 */
#include "vx/gp/FileManager.h"
#include "vx/gp/ResourceBundle.h"

#include <cctype>
#include <fstream>

namespace VX::GP
{

// Skips any text before the first digit; without digits the result is 0. For example, "v1.2.3"
// gives 0x01020300.
unsigned int FileManager::parseVersionString(const std::string& text)
{
    std::size_t pos = 0;
    while (pos < text.size() && !std::isdigit(static_cast<unsigned char>(text[pos])))
        ++pos;
    unsigned int version = 0;
    for (int part = 0; part < 4 && pos < text.size(); ++part)
    {
        if (!std::isdigit(static_cast<unsigned char>(text[pos])))
            break;
        unsigned int number = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])))
        {
            // Masking at each digit keeps long numbers from overflowing and does not alter the low
            // byte used below.
            number = (number * 10 + unsigned(text[pos] - '0')) & 0xFFFFu;
            ++pos;
        }
        // Only the low byte is kept, so 300 is stored as 44.
        version |= (number & 0xFFu) << (24 - 8 * part);
        // Only a '.' followed by more text continues the version.
        if (pos + 1 >= text.size() || text[pos] != '.')
            break;
        ++pos;
    }
    return version;
}

bool FileManager::getFileVersion(const void* bundle, unsigned int& version)
{
    version = 0;
    if (bundle == nullptr)
        return false;
    // Info.txt holds the bundle's "key=value" facts; there is no separate numeric version on Linux.
    std::ifstream file(static_cast<const ResourceBundle*>(bundle)->getFolder() + "Info.txt");
    const std::string key = "CFBundleVersion=";
    std::string line;
    while (std::getline(file, line))
    {
        if (line.compare(0, key.size(), key) == 0)
        {
            version = parseVersionString(line.substr(key.size()));
            break;
        }
    }
    // Zero counts as no version, so a missing file, a missing key and "0.0" all return false.
    return version != 0;
}

} // namespace VX::GP
