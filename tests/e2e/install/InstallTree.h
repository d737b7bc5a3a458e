#pragma once

// The build installed as a user or packager installs it: `cmake --install <build> --prefix /opt/velmora`
// into a DESTDIR of the test program's own, once per program, then again by another user into another
// prefix; the Debian package CPack makes of it; and what the tests read from such trees.
#include <set>
#include <string>
#include <vector>

namespace InstallTest
{

/// A prefix no program of the project names: files found below it were found relative to the programs.
inline const std::string kPrefix = "/opt/velmora";
/// The prefix of the second install, by another user.
inline const std::string kOtherPrefix = "/srv/vx-other";
/// The user and group id the second install runs as (Debian's "nobody" and "nogroup"): it may not write
/// into the build folder, which this test's user owns.
constexpr unsigned kOtherUser = 65534;

struct tInstall
{
    /// The install's exit code and output.
    int nExitCode = -1;
    std::string strOutput;
    /// DESTDIR; the tree is `strRoot + prefix`.
    std::string strRoot;
    /// The installed prefix folder.
    std::string strTree;
};

/// The install of this build as this test's user into kPrefix, with the umask 077, made when first asked
/// for.
const tInstall& installed();

/// True when this process may run programs as kOtherUser: it runs as root, or sudo lets it without a
/// password.
bool canRunAsOtherUser();

/// `args` run as kOtherUser with no supplementary groups (setpriv, through `sudo -n` when not root), with
/// `environment` given to `env` first ("NAME=value", or "-u" and a name to unset): sudo does not hand this
/// process's environment on.
std::vector<std::string> asOtherUser(const std::vector<std::string>& args,
                                     const std::vector<std::string>& environment = {});

/// The install of the same build as kOtherUser into kOtherPrefix, after `installed()`; only when
/// `canRunAsOtherUser()`.
const tInstall& installedByOtherUser();

struct tPackage
{
    /// CPack's exit code and output.
    int nExitCode = -1;
    std::string strOutput;
    /// The .deb file; empty when none was made.
    std::string strFile;
    /// Its control files (`dpkg-deb -e`) and its unpacked files (`dpkg-deb -x`).
    std::string strControl;
    std::string strUnpacked;
};

/// The Debian package of this build as `make package` makes it (zstd only to be quick), with the umask 077
/// and kPackagingName and kPackagingAddress as DEBFULLNAME and DEBEMAIL, made when first asked for and
/// unpacked.
const tPackage& packaged();

/// The packager the package is made by: no build is configured with them.
inline const char* const kPackagingName = "Packaging Test";
inline const char* const kPackagingAddress = "packaging-test@velmora.invalid";

/// Whether an installed path (relative to the prefix) is a file of the tests or the toolkit's demo, which
/// the build makes beside the programs' own: the test controllers' pictures and sheets ("Test<name>"), the
/// tests' picture sheet and the demo's sheet.
bool isTestOrDemoFile(const std::string& relative);

/// The regular files and links below `folder`, as paths relative to it.
std::set<std::string> filesBelow(const std::string& folder);

/// The lines of a file.
std::vector<std::string> readLines(const std::string& path);

/// The value of the first "key=value" line of a key file (unit, desktop entry), empty when absent.
std::string keyValue(const std::string& path, const std::string& key);

/// The width and height of a PNG file from its header; false when it is no PNG.
bool pngSize(const std::string& path, unsigned& width, unsigned& height);

} // namespace InstallTest
