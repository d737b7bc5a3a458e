#pragma once

#include "vx/gp/testing/TempFolder.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace VX::GP::Testing
{

/// A temporary folder with helpers to lay out files, folders and symbolic links in it. Its path is the
/// real path, so names made from it compare with names read back from disk.
class FileTree : public TempFolder
{
public:
    FileTree()
    {
        char* real = ::realpath(TempFolder::path().c_str(), nullptr);
        m_strReal = real != nullptr ? real : TempFolder::path();
        std::free(real);
    }

    const std::string& path() const { return m_strReal; }
    std::string path(const std::string& relative) const { return m_strReal + "/" + relative; }

    /// Writes a file of `size` bytes at the relative path.
    void makeFile(const std::string& relative, std::size_t size = 0) const
    {
        const int fd = ::open(path(relative).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        if (fd < 0)
            throw std::runtime_error("cannot create " + relative);
        const std::string data(size, 'x');
        const bool ok = data.empty() || ::write(fd, data.data(), data.size()) == ssize_t(data.size());
        ::close(fd);
        if (!ok)
            throw std::runtime_error("cannot write " + relative);
    }
    void makeFolder(const std::string& relative) const
    {
        if (::mkdir(path(relative).c_str(), 0755) != 0)
            throw std::runtime_error("cannot create folder " + relative);
    }
    void makeLink(const std::string& target, const std::string& relative) const
    {
        if (::symlink(target.c_str(), path(relative).c_str()) != 0)
            throw std::runtime_error("cannot create link " + relative);
    }
    bool exists(const std::string& relative) const
    {
        struct stat st
        {
        };
        return ::lstat(path(relative).c_str(), &st) == 0;
    }

private:
    std::string m_strReal;
};

} // namespace VX::GP::Testing
