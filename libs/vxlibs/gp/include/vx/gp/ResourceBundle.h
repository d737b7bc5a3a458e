#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VX::GP
{

/// The program's resources on Linux: a folder that stands for the application bundle. Resources by type
/// and id lie in `res/<TYPE>/<id>`, catalogues in `<identifier>.lproj/<domain>.mo`. The main bundle's
/// folder is `$VX_RESOURCE_DIR` when set, else `<prefix>/share/<program>/` found from the executable.
/// The `void* bundle` arguments of the library take a pointer to one of these.
class ResourceBundle
{
public:
    explicit ResourceBundle(std::string folder);

    /// The program's own bundle, made on first use.
    static ResourceBundle* getMain();

    /// The POSIX path of the folder, ending in '/'.
    const std::string& getFolder() const { return m_strFolder; }

    /// The names of the localisation folders (without ".lproj"), sorted.
    std::vector<std::string> getLocalizations() const;

    /// The POSIX path of the resource file `name.type` in `subfolder` (none when empty); empty when the
    /// file does not exist.
    std::string getResourcePath(const std::string& name, const std::string& type,
                                const std::string& subfolder) const;

    /// The POSIX path of the resource of four-character type `type` (as "PNG ") and 16-bit `id`; empty when
    /// the file does not exist. Characters other than letters and digits in the type become '_'.
    std::string getResourcePath(const char* type, unsigned id) const;

    /// Where that resource lies in the folder, whether or not a file is there (a link that reaches nothing
    /// is still named); empty without a folder or a type.
    std::string getResourceLocation(const char* type, unsigned id) const;

private:
    std::string m_strFolder;
};

} // namespace VX::GP
