#pragma once

// The build installed as a user or packager installs it: `cmake --install <build> --prefix /opt/velmora`
// into a DESTDIR of the test program's own, once per program, and what the tests read from such trees.
#include <set>
#include <string>
#include <vector>

namespace InstallTest
{

/// A prefix no program of the project names: files found below it were found relative to the programs.
inline const std::string kPrefix = "/opt/velmora";

struct tInstall
{
    /// The install's exit code and output.
    int nExitCode = -1;
    std::string strOutput;
    /// DESTDIR; the tree is `strRoot + kPrefix`.
    std::string strRoot;
    /// The installed prefix folder.
    std::string strTree;
};

/// The one install of this build, made when first asked for.
const tInstall& installed();

/// The regular files and links below `folder`, as paths relative to it.
std::set<std::string> filesBelow(const std::string& folder);

/// The lines of a file.
std::vector<std::string> readLines(const std::string& path);

/// The value of the first "key=value" line of a key file (unit, desktop entry), empty when absent.
std::string keyValue(const std::string& path, const std::string& key);

/// The width and height of a PNG file from its header; false when it is no PNG.
bool pngSize(const std::string& path, unsigned& width, unsigned& height);

} // namespace InstallTest
