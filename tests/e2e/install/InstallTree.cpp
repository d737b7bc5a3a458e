#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <filesystem>
#include <fstream>

namespace InstallTest
{

const tInstall& installed()
{
    static VX::GP::Testing::TempFolder s_aFolder;
    static const tInstall s_aInstall = []
    {
        tInstall install;
        install.strRoot = s_aFolder.path() + "/root";
        install.strTree = install.strRoot + kPrefix;
        const VX::GP::Testing::ScopedEnv destDir("DESTDIR", install.strRoot.c_str());
        install.nExitCode = VX::GP::Testing::runProgram(
            {VX_CMAKE_COMMAND, "--install", VX_BUILD_DIR, "--prefix", kPrefix}, install.strOutput);
        return install;
    }();
    return s_aInstall;
}

std::set<std::string> filesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::set<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        if (it->is_symlink() || it->is_regular_file())
            files.insert(fs::relative(it->path(), folder).string());
    }
    return files;
}

std::vector<std::string> readLines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

std::string keyValue(const std::string& path, const std::string& key)
{
    for (const std::string& line : readLines(path))
    {
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

bool pngSize(const std::string& path, unsigned& width, unsigned& height)
{
    const std::string bytes = VX::GP::Testing::readWholeFile(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto word = [&](std::size_t at)
    {
        unsigned value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    width = word(16);
    height = word(20);
    return true;
}

} // namespace InstallTest
