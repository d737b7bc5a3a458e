#pragma once

#include "PreferenceValue.h"

#include <string>

namespace VX::GP::DETAIL
{

/// Changes of system-wide preference files that need administrator rights (`Authentication`), made in
/// this process: nothing is run through a shell or a helper program.
class PreferenceAdmin
{
public:
    enum eDeleteLevel
    {
        eDeleteUser = 0,
        eDeleteSystem = 1,
        eDeleteSystemAsAdmin = 2,
    };

    /// Stores `value` under `key` in the system-wide file of `domain` with administrator rights. False
    /// when the rights are refused or the write fails (the latter also prints "Error: writeKeyValue ...").
    static bool writeKeyValue(const std::string& domain, const std::string& key,
                              const PreferenceValue& value);

    /// Removes `key` (the whole file when `key` is empty) from the user file (level 0), the system-wide
    /// file (level 1) or the system-wide file with administrator rights (level 2; a missing file is
    /// success; a failed change prints "Error: deleteKeyValue ..."). Other levels fail.
    static bool deleteKeyValue(const std::string& domain, const std::string& key, int level);

    static std::string getUserFile(const std::string& domain);
    static std::string getSystemFile(const std::string& domain);
};

} // namespace VX::GP::DETAIL
