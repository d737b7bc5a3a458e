/*
 * Runs the build's install and packaging commands and hands their results to the tests, with small
 * readers for the files they produce. The trees and the package lie below one temporary folder,
 * and each result is kept in a function-local static, so the slow commands run once and later
 * callers share the outcome, a failed one included. Failures are not thrown or asserted here: they
 * end up in the exit code and output of the returned struct, which a test has to check before it
 * reads the tree.
 */
#include "InstallTree.h"

#include "vx/gp/testing/ReadFile.h"
#include "vx/gp/testing/RunProgram.h"
#include "vx/gp/testing/ScopedEnv.h"
#include "vx/gp/testing/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace InstallTest
{

namespace
{

namespace fs = std::filesystem;

/// The folder of the installs and the package: readable by the other user, each DESTDIR its installer's.
const std::string& testFolder()
{
    static VX::GP::Testing::TempFolder s_aFolder;
    // The static makes this run once, after the folder exists. Group and others get only the
    // execute bit: the other user can reach a path he is given but cannot list the folder.
    static const bool s_bOpened = []
    {
        std::error_code error;
        fs::permissions(s_aFolder.path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec, error);
        return !error;
    }();
    (void)s_bOpened;
    return s_aFolder.path();
}

/// `command` run with the umask of a careful root, 077: what it makes is open to others only where it says
/// so itself.
std::vector<std::string> underUmask077(const std::vector<std::string>& command)
{
    // The second "sh" becomes $0, so "$@" starts at the command's first word and keeps arguments
    // with spaces whole. Through exec, the exit code is the command's own.
    std::vector<std::string> wrapped = {"sh", "-c", "umask 077 && exec \"$@\"", "sh"};
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

tInstall install(const std::string& name, const std::string& prefix, bool asOther)
{
    tInstall install;
    install.strRoot = testFolder() + "/" + name;
    // The prefix is absolute and simply appended: "root" with "/opt/velmora" gives
    // "<folder>/root/opt/velmora".
    install.strTree = install.strRoot + prefix;
    std::vector<std::string> command =
        underUmask077({VX_CMAKE_COMMAND, "--install", VX_BUILD_DIR, "--prefix", prefix});
    std::error_code error;
    fs::create_directory(install.strRoot, error);
    if (asOther)
    {
        // Open to the other user, who makes the tree below it.
        fs::permissions(install.strRoot, fs::perms::all, error);
        // The umask shell stays inside the user switch, so the umask is set last, as the other
        // user.
        command = asOtherUser(command, {"DESTDIR=" + install.strRoot, "HOME=" + install.strRoot});
    }
    const VX::GP::Testing::ScopedEnv destDir("DESTDIR", install.strRoot.c_str());
    const VX::GP::Testing::ScopedEnv home("HOME", install.strRoot.c_str());
    install.nExitCode = VX::GP::Testing::runProgram(command, install.strOutput);
    return install;
}

} // namespace

const tInstall& installed()
{
    static const tInstall s_aInstall = install("root", kPrefix, false);
    return s_aInstall;
}

bool canRunAsOtherUser()
{
    static const bool s_bCan = []
    {
        std::string output;
        // Root needs no sudo, so nothing is run then. Otherwise -n makes sudo fail instead of
        // waiting for a password, and the harmless --version shows that setpriv can be started
        // through it.
        return ::geteuid() == 0 ||
               VX::GP::Testing::runProgram({"sudo", "-n", "setpriv", "--version"}, output) == 0;
    }();
    return s_bCan;
}

std::vector<std::string> asOtherUser(const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment)
{
    // Without root, {"rm", "x"} becomes: sudo -n setpriv --reuid=65534 --regid=65534
    // --clear-groups -- env rm x.
    std::vector<std::string> command;
    if (::geteuid() != 0)
        command = {"sudo", "-n"};
    const std::vector<std::string> setpriv = {"setpriv",
                                              "--reuid=" + std::to_string(kOtherUser),
                                              "--regid=" + std::to_string(kOtherUser),
                                              "--clear-groups",
                                              "--",
                                              "env"};
    command.insert(command.end(), setpriv.begin(), setpriv.end());
    // These must come before the arguments: env takes the first word that is neither an option nor
    // an assignment as the program to run.
    command.insert(command.end(), environment.begin(), environment.end());
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

const tInstall& installedByOtherUser()
{
    static const tInstall s_aInstall = []
    {
        installed();
        return install("other", kOtherPrefix, true);
    }();
    return s_aInstall;
}

const tPackage& packaged()
{
    static const tPackage s_aPackage = []
    {
        tPackage package;
        const std::string folder = testFolder() + "/package";
        // The maintainer of the environment the package is made in, whatever the build was configured with.
        const VX::GP::Testing::ScopedEnv name("DEBFULLNAME", kPackagingName);
        const VX::GP::Testing::ScopedEnv address("DEBEMAIL", kPackagingAddress);
        const VX::GP::Testing::ScopedEnv maintainer("VX_PACKAGE_MAINTAINER", nullptr);
        package.nExitCode = VX::GP::Testing::runProgram(
            underUmask077({VX_CPACK_COMMAND, "--config", std::string(VX_BUILD_DIR) + "/CPackConfig.cmake",
                           "-B", folder, "-D", "CPACK_DEBIAN_COMPRESSION_TYPE=zstd"}),
            package.strOutput);
        std::error_code error;
        // The error code keeps a missing folder from throwing; the loop then ends at once and
        // strFile stays empty.
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".deb")
                package.strFile = it->path().string();
        // On this return the control and unpacked paths stay empty, and the exit code may still be
        // 0 when no .deb was found.
        if (package.nExitCode != 0 || package.strFile.empty())
            return package;
        package.strControl = folder + "/control";
        package.strUnpacked = folder + "/unpacked";
        std::string output;
        // A failed extraction replaces CPack's 0 with -1 and adds its output, so the exit code
        // covers both steps.
        if (VX::GP::Testing::runProgram({"dpkg-deb", "-e", package.strFile, package.strControl}, output) !=
                0 ||
            VX::GP::Testing::runProgram({"dpkg-deb", "-x", package.strFile, package.strUnpacked}, output) !=
                0)
        {
            package.nExitCode = -1;
            package.strOutput += output;
        }
        return package;
    }();
    return s_aPackage;
}

bool isTestOrDemoFile(const std::string& relative)
{
    // Every component counts, not just the file name: "share/TestPad/a.png" matches through its
    // folder, while "share/MyTest.png" does not.
    for (const auto& part : fs::path(relative))
    {
        const std::string name = part.string();
        if (name.compare(0, 4, "Test") == 0 || name == "test_picture.css" || name == "twl_demo.css")
            return true;
    }
    return false;
}

std::set<std::string> filesBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::set<std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        // Links are tested first, so one whose target is missing or a folder is listed too; linked
        // folders are not entered. A missing start folder gives an empty set.
        if (it->is_symlink() || it->is_regular_file())
            files.insert(it->path().lexically_relative(folder).string());
    }
    return files;
}

std::vector<std::string> readLines(const std::string& path)
{
    // A file that cannot be opened reads as no lines, the same as an empty one.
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
        // Comparing the "=" as well keeps "Exec" from matching "ExecStart=x". Section headings are
        // not looked at, and spaces are kept.
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
    }
    return {};
}

bool pngSize(const std::string& path, unsigned& width, unsigned& height)
{
    const std::string bytes = VX::GP::Testing::readWholeFile(path);
    // 24 bytes hold the signature (8), the chunk's length and type (4 each), the width and the
    // height (4 each). On false, both outputs are left as they were.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto word = [&](std::size_t at)
    {
        // The most significant byte comes first: 00 00 01 00 gives 256. The cast keeps bytes from
        // 0x80 up from being sign-extended into the higher bits.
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
