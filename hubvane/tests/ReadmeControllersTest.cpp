// README's table of supported controllers against the service's model classes: a row for every class and
// none for a model the service does not serve, and "virtual bus only" exactly for the models on the legacy
// bulk driver, which no Linux driver opens.
#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace ReadmeControllersTests
{

namespace
{

std::string trimmed(const std::string& text)
{
    const std::size_t begin = text.find_first_not_of(" `");
    const std::size_t end = text.find_last_not_of(" `");
    return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1);
}

/// The rows of the table in README's section "Supported controllers": the first cell (the model) to the
/// last (where it runs).
std::map<std::string, std::string> readmeRows(const std::string& readme)
{
    std::map<std::string, std::string> rows;
    const std::size_t section = readme.find("\n## Supported controllers\n");
    if (section == std::string::npos)
        return rows;
    const std::size_t end = readme.find("\n## ", section + 1);
    std::istringstream lines(readme.substr(section, end - section));
    bool header = true;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.empty() || line[0] != '|' || line.compare(0, 4, "|---") == 0)
            continue;
        if (header)
        {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::istringstream parts(line.substr(1));
        for (std::string cell; std::getline(parts, cell, '|');)
            cells.push_back(trimmed(cell));
        if (cells.size() >= 2)
            rows[cells.front()] = cells.back();
    }
    return rows;
}

TEST(ReadmeControllersTest, TheTableListsEveryModelClassOfTheServiceAndWhereItRuns)
{
    const std::map<std::string, std::string> rows =
        readmeRows(VX::GP::Testing::readWholeFile(VX_README_FILE));
    ASSERT_FALSE(rows.empty()) << "no table in the section \"Supported controllers\"";

    VX::GP::Testing::TempFolder shared;
    VX::GP::Testing::ScopedEnv sharedEnv("VX_SHARED_DIR", shared.path().c_str());
    boost::asio::io_context loop;
    VX::HWL2::RunLoop::tCurrentScope scope(loop);
    VX::HWL2::TESTING::ScopedVirtualUSBBackend backend;
    VX::HBV1::DeviceManager devices;
    devices.loadDevices();
    const auto classes = devices.getClasses();
    devices.unloadDevices();
    ASSERT_FALSE(classes.empty());

    std::map<std::string, std::string> listed = rows;
    for (const auto& deviceClass : classes)
    {
        const std::string& name = deviceClass->getName();
        const auto row = listed.find(name);
        if (row == listed.end())
        {
            ADD_FAILURE() << "README has no row for the model class \"" << name << "\"";
            continue;
        }
        const bool legacyDriver = deviceClass->getFilter().getType() == VX::HWL2::eUSBDeviceType(1);
        EXPECT_EQ(row->second == "virtual bus only", legacyDriver) << name << ": " << row->second;
        EXPECT_TRUE(row->second == "virtual bus only" || row->second.rfind("real hardware", 0) == 0)
            << name << ": " << row->second;
        listed.erase(row);
    }
    for (const auto& row : listed)
        ADD_FAILURE() << "README lists \"" << row.first << "\", which the service has no model class for";
}

} // namespace

} // namespace ReadmeControllersTests
