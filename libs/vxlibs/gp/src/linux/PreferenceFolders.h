#pragma once

#include <string>

namespace VX::GP::DETAIL
{

/// Where preference domains live: one file "<domain>.xml" per domain, in the user's folder
/// ($XDG_CONFIG_HOME/Velmora, by default ~/.config/Velmora) or the system-wide folder (/etc/xdg/Velmora,
/// or the folder named by $VX_SYSTEM_CONFIG_DIR). Read from the environment on every call.
class PreferenceFolders
{
public:
    /// The user's home folder: $HOME, else the password database; no trailing "/" (except for "/").
    static std::string getUserDir();
    static std::string getUserFolder();
    static std::string getSystemFolder();

    /// A domain name that can name a file of its own in the folder: not empty, not "." or "..", no "/".
    static bool isValidDomainName(const std::string& name);
    static std::string getFileName(const std::string& folder, const std::string& domain);

    /// Creates the folder and its parents when missing (user folders private to the user, the system
    /// folder readable by all); true when it exists afterwards.
    static bool makeFolder(const std::string& folder, bool bPrivate);

    static constexpr const char* s_strVendorFolder = "Velmora";
    static constexpr const char* s_strExtension = ".xml";
};

} // namespace VX::GP::DETAIL
