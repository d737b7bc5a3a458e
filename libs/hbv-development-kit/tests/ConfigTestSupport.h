#pragma once

// Shared by the configuration file tests: a fresh folder that HOME and the XDG folders point at.

#include "vx/gp/FileName.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/hwl2/ConfigurationFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace VX::HWL2::Testing
{

/// Sets an environment variable for its scope (null: unset) and restores it afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_strName(name)
    {
        const char* old = std::getenv(name);
        m_bHadValue = old != nullptr;
        if (m_bHadValue)
            m_strOld = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_bHadValue)
            ::setenv(m_strName.c_str(), m_strOld.c_str(), 1);
        else
            ::unsetenv(m_strName.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_strName;
    std::string m_strOld;
    bool m_bHadValue = false;
};

/// A fresh folder (mkdtemp), removed with its contents at the end.
class ConfigTempFolder
{
public:
    ConfigTempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vxcfg-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr)
            m_strPath = buffer.data();
    }
    ~ConfigTempFolder()
    {
        if (m_strPath.empty())
            return;
        std::vector<char*> argv = {const_cast<char*>("rm"), const_cast<char*>("-rf"),
                                   const_cast<char*>(m_strPath.c_str()), nullptr};
        pid_t pid;
        if (::posix_spawnp(&pid, "rm", nullptr, nullptr, argv.data(), environ) == 0)
        {
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
    }
    ConfigTempFolder(const ConfigTempFolder&) = delete;
    ConfigTempFolder& operator=(const ConfigTempFolder&) = delete;

    const std::string& path() const { return m_strPath; }
    std::string file(const std::string& name) const { return m_strPath + "/" + name; }

private:
    std::string m_strPath;
};

inline std::string readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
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

    ConfigTempFolder m_aTemp;
    ScopedEnv m_aHome{"HOME", (m_aTemp.path() + "/home").c_str()};
    ScopedEnv m_aDataHome{"XDG_DATA_HOME", (m_aTemp.path() + "/data").c_str()};
    ScopedEnv m_aConfigHome{"XDG_CONFIG_HOME", (m_aTemp.path() + "/config").c_str()};
};

} // namespace VX::HWL2::Testing
