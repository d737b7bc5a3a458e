#pragma once

// Shared by the configuration file tests: a fresh folder that HOME and the XDG folders point at.

#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"
#include "vx/hwl2/ConfigurationFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace VX::HWL2::Testing
{

using VX::GP::Testing::exists;
using VX::GP::Testing::readWholeFile;
using VX::GP::Testing::ScopedEnv;
using VX::GP::Testing::TempFolder;
using VX::GP::Testing::writeWholeFile;

/// The 8 bytes of a lock file: the owner's process id, least significant byte first.
inline std::string pidBytes(std::uint64_t pid)
{
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((pid >> (8 * i)) & 0xFF);
    return bytes;
}

inline VX::GP::FileName fileNameOf(const std::string& posixPath)
{
    return VX::GP::FileName(VX::GP::FileName::POSIX2HFSPath(posixPath));
}

/// A process id that no process has: a child that has ended and been collected.
inline pid_t deadProcessId()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

/// The base of the configuration tests: HOME and XDG_DATA_HOME inside a fresh folder, file types set up.
class ConfigFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        ASSERT_TRUE(VX::GP::FileTypeManager::init());
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
    }
    void TearDown() override
    {
        VX::HWL2::ConfigurationFile::forgetConfigurationDir();
        VX::GP::FileTypeManager::deInit();
    }

    /// Where the configuration files of the handlers end up.
    std::string configDir() const { return m_aTemp.path() + "/data/Velmora/Mapwright"; }

    TempFolder m_aTemp;
    ScopedEnv m_aHome{"HOME", (m_aTemp.path() + "/home").c_str()};
    ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_aTemp.path() + "/data").c_str()};
    ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_aTemp.path() + "/config").c_str()};
};

} // namespace VX::HWL2::Testing
