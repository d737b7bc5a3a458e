#pragma once

#include "vx/gp/testing/ReadFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <vector>

#include <unistd.h>

extern char** environ;

namespace VX::GP::Testing
{

/// Replaces the content of a file with `bytes`.
inline void writeWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/// True when something exists at the path (a link is followed).
inline bool exists(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0;
}

/// A fresh folder below the system's temporary folder, removed with everything in it at the end.
class TempFolder
{
public:
    TempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vxgp-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()))
            m_strPath = buffer.data();
    }
    ~TempFolder()
    {
        // Removed in-process (links are removed, never followed); a failure leaves a stray folder behind.
        std::error_code error;
        if (!m_strPath.empty())
            std::filesystem::remove_all(m_strPath, error);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    /// The folder's POSIX path, without a trailing '/'.
    const std::string& path() const { return m_strPath; }
    std::string file(const std::string& name) const { return m_strPath + "/" + name; }

    void write(const std::string& name, const std::string& bytes) const { writeWholeFile(file(name), bytes); }

    static std::string read(const std::string& path) { return readWholeFile(path); }

    /// Runs a program found on PATH without a shell; true when it exits with status 0.
    static bool run(const std::vector<std::string>& args)
    {
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid;
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return false;
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid)
            return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    std::string m_strPath;
};

} // namespace VX::GP::Testing
