// The udev rules the build writes: udev syntax (checked by `udevadm verify` where the installed udev has
// it, and by the line check below everywhere), access through "uaccess" only, and the build's vendor id.
#include "vx/gp/testing/RunProgram.h"
#include "vx/hwl2/USBDeviceDB.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace UdevRulesTests
{

namespace
{

using VX::GP::Testing::runProgram;

std::vector<std::string> readLines(const char* path)
{
    // A file that can't be opened gives an empty list, not an error, so the first test asserts
    // that there are lines before it checks them.
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

/// The udev installed here knows `udevadm verify` from version 253 on.
bool haveUdevadmVerify()
{
    std::string version;
    // The version is read only after the program has run and returned 0. Output that doesn't start
    // with a number gives 0 and so counts as too old.
    return runProgram({"udevadm", "--version"}, version) == 0 && std::atoi(version.c_str()) >= 253;
}

/// One key of a rule: name, optional {attribute}, operator and double-quoted value.
struct tKey
{
    std::string strName;
    // Empty when the key has no braces, as in TAG+="uaccess".
    std::string strAttribute;
    std::string strOperator;
    std::string strValue;
};

/// Splits a rule line into keys; false when a piece is not of the form udev reads.
bool parseRule(const std::string& line, std::vector<tKey>& keys)
{
    // One position moves through the line and never passes its end. Keys are appended, so the
    // caller passes an empty vector, and after a false result it holds the keys read before the
    // bad piece.
    std::size_t pos = 0;
    auto skipSpace = [&]
    {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
    };
    skipSpace();
    while (pos < line.size())
    {
        tKey key;
        // The cast is needed because std::isupper is undefined for negative char values, which
        // bytes above 0x7F can be.
        while (pos < line.size() && (std::isupper(static_cast<unsigned char>(line[pos])) || line[pos] == '_'))
            key.strName += line[pos++];
        if (key.strName.empty())
            return false;
        if (pos < line.size() && line[pos] == '{')
        {
            const std::size_t close = line.find('}', pos);
            // Empty braces are refused as well as unclosed ones.
            if (close == std::string::npos || close == pos + 1)
                return false;
            key.strAttribute = line.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        }
        skipSpace();
        // "=" has to be tried last. If it came first it would match the start of "==", and the
        // second "=" would then stand where the opening quote is expected.
        for (const char* op : {"==", "!=", "+=", "-=", ":=", "="})
        {
            if (line.compare(pos, std::strlen(op), op) == 0)
            {
                key.strOperator = op;
                pos += key.strOperator.size();
                break;
            }
        }
        if (key.strOperator.empty())
            return false;
        skipSpace();
        if (pos >= line.size() || line[pos] != '"')
            return false;
        // The value ends at the next quote; a backslash before it has no effect here.
        const std::size_t quote = line.find('"', pos + 1);
        if (quote == std::string::npos)
            return false;
        key.strValue = line.substr(pos + 1, quote - pos - 1);
        pos = quote + 1;
        keys.push_back(key);
        skipSpace();
        if (pos < line.size())
        {
            if (line[pos] != ',')
                return false;
            ++pos;
            skipSpace();
            // A comma must be followed by another key, so a line ending in TAG+="uaccess", is
            // refused.
            if (pos >= line.size())
                return false;
        }
    }
    return !keys.empty();
}

bool isProductId(const std::string& text)
{
    // The kernel shows USB IDs as four lower-case hex digits and udev compares text exactly. 13a0
    // is therefore accepted, while 13A0 or 3a0 would match no device.
    if (text.size() != 4 || text == "0000")
        return false;
    for (char ch : text)
    {
        if (!std::isxdigit(static_cast<unsigned char>(ch)) || std::isupper(static_cast<unsigned char>(ch)))
            return false;
    }
    return true;
}

TEST(UdevRulesTest, RulesParseAndGrantSeatAccessToTheBuildsVendorOnly)
{
    const std::vector<std::string> lines = readLines(VX_UDEV_RULES_FILE);
    ASSERT_FALSE(lines.empty()) << VX_UDEV_RULES_FILE;

    char vendor[8];
    // Padding to four digits gives the same form as the rule text: 0x1cc becomes 01cc.
    std::snprintf(vendor, sizeof(vendor), "%04x", unsigned(VX::HWL2::s_nMakerVendorIdDefault));
    const std::set<std::string> knownKeys = {"SUBSYSTEM", "ENV", "ATTRS", "TAG"};
    std::set<std::string> subsystems;
    std::size_t rules = 0;
    for (const std::string& line : lines)
    {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<tKey> keys;
        ASSERT_TRUE(parseRule(line, keys)) << line;
        ++rules;
        // The flags start at false for every rule, so each line must name the vendor, a product
        // and the tag by itself and can't rely on a neighbouring line.
        bool bVendor = false;
        bool bProduct = false;
        bool bAccess = false;
        for (const tKey& key : keys)
        {
            EXPECT_TRUE(knownKeys.count(key.strName) != 0) << line;
            // Matches compare, assignments only add the tag: no mode, owner or group is set.
            if (key.strName == "TAG")
            {
                EXPECT_EQ(key.strOperator, "+=") << line;
                bAccess = key.strValue == "uaccess";
            }
            else
                EXPECT_EQ(key.strOperator, "==") << line;
            if (key.strName == "SUBSYSTEM")
                subsystems.insert(key.strValue);
            if (key.strName == "ATTRS" && key.strAttribute == "idVendor")
                bVendor = key.strValue == vendor;
            if (key.strName == "ATTRS" && key.strAttribute == "idProduct")
                bProduct = isProductId(key.strValue);
        }
        EXPECT_TRUE(bVendor) << "not the build's vendor " << vendor << ": " << line;
        EXPECT_TRUE(bProduct) << line;
        EXPECT_TRUE(bAccess) << line;
    }
    EXPECT_GT(rules, 0u);
    // The sets must be equal: a missing subsystem fails just as an additional one does.
    EXPECT_EQ(subsystems, (std::set<std::string>{"hidraw", "usb"}));

    if (haveUdevadmVerify())
    {
        std::string output;
        EXPECT_EQ(runProgram({"udevadm", "verify", VX_UDEV_RULES_FILE}, output), 0) << output;
    }
}

TEST(UdevRulesTest, EveryHIDModelOfTheMakerHasAHidrawRule)
{
    const std::vector<std::string> lines = readLines(VX_UDEV_RULES_FILE);
    std::string text;
    // getline() removed the line ends. They are put back because the rule searched for below ends
    // in one, so a line with further keys after the tag doesn't match.
    for (const std::string& line : lines)
        text += line + "\n";
    for (const auto& row : VX::HWL2::USBDeviceDB::s_arrKnownDevices)
    {
        const VX::HWL2::USBDeviceFilter& filter = *row.pFilter;
        // Product ID 0 names no single model, so no exact rule can be asked for. Devices that
        // aren't HID or have another vendor ID are skipped too.
        if (filter.getType() != VX::HWL2::eUSBDeviceTypeHID || filter.getProductId() == 0 ||
            filter.getVendorId() != VX::HWL2::s_nMakerVendorIdDefault)
            continue;
        char rule[160];
        std::snprintf(rule, sizeof(rule),
                      "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", "
                      "TAG+=\"uaccess\"\n",
                      unsigned(filter.getVendorId()), unsigned(filter.getProductId()));
        // The search is for exact text, so a change to the spacing or the key order in the
        // generated rules has to be made in the format string above as well.
        EXPECT_NE(text.find(rule), std::string::npos) << rule << row.strDisplayName;
    }
}

} // namespace

} // namespace UdevRulesTests
