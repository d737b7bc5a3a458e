#pragma once

#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <grp.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace VX::GP::Testing
{

/// Points the user's and the system-wide preferences folders at a fresh temporary folder and restores
/// the environment afterwards. The preferences store is initialised for the test.
class PreferencesFixture : public ::testing::Test
{
protected:
    static constexpr uid_t s_nNobody = 65534;

    void SetUp() override
    {
        ASSERT_FALSE(m_aTemp.path().empty());
        saveAndSet("HOME", m_aTemp.file("home"));
        saveAndSet("XDG_CONFIG_HOME", m_aTemp.file("config"));
        saveAndSet("VX_SYSTEM_CONFIG_DIR", m_aTemp.file("system"));
        ::mkdir(m_aTemp.file("home").c_str(), 0755);
        Registry2::init();
    }

    void TearDown() override
    {
        Registry::deInit();
        Registry2::deInit();
        // Latest first, so a variable set twice gets back its value from before the test.
        while (!m_vecSaved.empty())
            m_vecSaved.pop_back();
    }

    void saveAndSet(const std::string& name, const std::string& value)
    {
        m_vecSaved.push_back(std::make_unique<ScopedEnv>(name.c_str(), value.c_str()));
    }

    std::string userFolder() const { return m_aTemp.file("config") + "/Velmora"; }
    std::string systemFolder() const { return m_aTemp.file("system"); }
    std::string userFile(const std::string& domain) const { return userFolder() + "/" + domain + ".xml"; }
    std::string systemFile(const std::string& domain) const { return systemFolder() + "/" + domain + ".xml"; }

    /// Starts `body` in a forked child whose exit status is what `body` returns. With `unprivileged`, a
    /// child of the superuser first becomes the user "nobody". Fork only from the test's main thread.
    static pid_t startChild(const std::function<int()>& body, bool unprivileged = false)
    {
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            if (unprivileged && ::geteuid() == 0)
            {
                if (::setgroups(0, nullptr) != 0 || ::setgid(s_nNobody) != 0 || ::setuid(s_nNobody) != 0)
                    ::_exit(90);
            }
            ::_exit(body());
        }
        return pid;
    }

    /// The exit status of a started child; -1 when it crashed or took longer than ten seconds.
    static int waitChild(pid_t pid)
    {
        if (pid < 0)
            return -1;
        const int status = waitForChild(pid, std::chrono::seconds(10));
        if (status == -1)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static int runInChild(const std::function<int()>& body, bool unprivileged = false)
    {
        return waitChild(startChild(body, unprivileged));
    }

    /// Lets an unprivileged child reach the temporary folder and own the user's folder.
    void shareWithNobody()
    {
        ::chmod(m_aTemp.path().c_str(), 0755);
        ::mkdir(m_aTemp.file("config").c_str(), 0755);
        if (::geteuid() == 0)
        {
            ASSERT_EQ(::chown(m_aTemp.file("config").c_str(), s_nNobody, s_nNobody), 0);
            ASSERT_EQ(::chown(m_aTemp.file("home").c_str(), s_nNobody, s_nNobody), 0);
        }
    }

    TempFolder m_aTemp;
    std::vector<std::unique_ptr<ScopedEnv>> m_vecSaved;
};

} // namespace VX::GP::Testing
