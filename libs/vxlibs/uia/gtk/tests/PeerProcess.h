/*
 * Lets a test work with a second process running the same test program. PeerProcess starts it and
 * has a GLib child watch record its end; finish() and the destructor turn the main loop until that
 * record arrives. PeerFolder gives both sides a directory in which files can serve as signals.
 */
#pragma once

#include "vx/uia/testing/XvfbSession.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <sys/wait.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace VX::UIA::Testing
{

/// Another process of this test program running one (disabled) test, with extra environment variables;
/// the main loop turns while it runs.
class PeerProcess
{
public:
    PeerProcess(const std::string& test, const std::vector<std::pair<std::string, std::string>>& environment)
    {
        // The link names the running binary itself. If it cannot be read, the program name is
        // empty, the spawn fails and finish() returns false.
        gchar* self = g_file_read_link("/proc/self/exe", nullptr);
        std::vector<std::string> args{self ? self : "", "--gtest_filter=" + test,
                                      "--gtest_also_run_disabled_tests"};
        g_free(self);
        gchar** env = g_get_environ();
        // g_environ_setenv may move the array, so its result must replace the old pointer.
        for (const auto& [name, value] : environment)
            env = g_environ_setenv(env, name.c_str(), value.c_str(), TRUE);
        std::vector<gchar*> argv;
        // The pointers borrow the strings' buffers, so `args` must stay unchanged until the spawn;
        // GLib finds the end by the null pointer.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        GPid pid = 0;
        // Without G_SPAWN_DO_NOT_REAP_CHILD GLib would reap the child itself and the watch below
        // could not get its status.
        m_bStarted = g_spawn_async(nullptr, argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                                   &pid, nullptr) != FALSE;
        g_strfreev(env);
        if (m_bStarted)
            g_child_watch_add(
                pid,
                [](GPid child, gint status, gpointer data)
                {
                    auto* self = static_cast<PeerProcess*>(data);
                    self->m_nStatus = status;
                    self->m_bExited = true;
                    g_spawn_close_pid(child);
                },
                this);
    }
    // The child watch holds a plain pointer to this object, so a copy would never learn of the
    // exit.
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;
    ~PeerProcess()
    {
        pumpUntil([this] { return !m_bStarted || m_bExited; }, std::chrono::seconds(30));
    }

    /// Whether it ended with success.
    bool finish()
    {
        if (!m_bStarted || !pumpUntil([this] { return m_bExited; }, std::chrono::seconds(30)))
            return false;
        // The status is in the form waitpid gives: a child killed by a signal has no exit code and
        // counts as failed.
        return WIFEXITED(m_nStatus) && WEXITSTATUS(m_nStatus) == 0;
    }

private:
    bool m_bStarted = false;
    bool m_bExited = false;
    gint m_nStatus = -1;
};

/// A new temporary folder through which a test talks with its peer; removed with its files.
class PeerFolder
{
public:
    PeerFolder()
    {
        gchar* path = g_dir_make_tmp("vx-peer-XXXXXX", nullptr);
        m_strPath = path ? path : "";
        g_free(path);
    }
    ~PeerFolder()
    {
        if (GDir* dir = m_strPath.empty() ? nullptr : g_dir_open(m_strPath.c_str(), 0, nullptr))
        {
            // g_rmdir removes an empty folder only, so the files have to go first.
            while (const gchar* name = g_dir_read_name(dir))
                g_remove(file(name).c_str());
            g_dir_close(dir);
        }
        g_rmdir(m_strPath.c_str());
    }
    PeerFolder(const PeerFolder&) = delete;
    PeerFolder& operator=(const PeerFolder&) = delete;

    std::string file(const char* name) const { return m_strPath + "/" + name; }
    const std::string& path() const { return m_strPath; }
    bool exists(const char* name) const { return g_file_test(file(name).c_str(), G_FILE_TEST_EXISTS); }
    // Leaves an empty file, also where one with content stood.
    void touch(const char* name) const { g_file_set_contents(file(name).c_str(), "", 0, nullptr); }

private:
    std::string m_strPath;
};

} // namespace VX::UIA::Testing
