/*
 * Sets and deletes values in the user and system-wide preference files by picking the file for a
 * domain and passing the change to its shared `PreferenceDomain`. Where administrator rights are
 * needed, an `Authentication::tScope` is obtained first and stays alive until the function
 * returns, so it spans the change.
 */
#include "linux/PreferenceAdmin.h"

#include "linux/PreferenceDomain.h"
#include "linux/PreferenceFolders.h"
#include "vx/gp/Authentication.h"

#include <cstdio>
#include <unistd.h>

namespace VX::GP::DETAIL
{

std::string PreferenceAdmin::getUserFile(const std::string& domain)
{
    return PreferenceFolders::getFileName(PreferenceFolders::getUserFolder(), domain);
}

std::string PreferenceAdmin::getSystemFile(const std::string& domain)
{
    return PreferenceFolders::getFileName(PreferenceFolders::getSystemFolder(), domain);
}

bool PreferenceAdmin::writeKeyValue(const std::string& domain, const std::string& key,
                                    const PreferenceValue& value)
{
    Authentication::tScope rights;
    if (rights.get() == nullptr)
        return false;
    // Not private: a system-wide file created here gets mode 0644, so that other users can read
    // it.
    if (PreferenceDomain::get(getSystemFile(domain), false)->setValue(key, value))
        return true;
    std::fprintf(stderr, "Error: writeKeyValue %s %s\n", domain.c_str(), key.c_str());
    return false;
}

bool PreferenceAdmin::deleteKeyValue(const std::string& domain, const std::string& key, int level)
{
    if (level == eDeleteUser || level == eDeleteSystem)
    {
        const std::string file = level == eDeleteUser ? getUserFile(domain) : getSystemFile(domain);
        const std::shared_ptr<PreferenceDomain> values = PreferenceDomain::get(file, level == eDeleteUser);
        if (!key.empty())
            return values->removeValue(key);
        // With no key the whole file goes; one that is missing or unreadable is left alone and
        // reported as success.
        return ::access(file.c_str(), R_OK) != 0 || values->removeFile();
    }
    if (level != eDeleteSystemAsAdmin)
        return false;

    const std::string file = getSystemFile(domain);
    // Tested before the rights are acquired, so nothing is requested when there is no readable
    // file to change.
    if (::access(file.c_str(), R_OK) != 0)
        return true;
    Authentication::tScope rights;
    if (rights.get() == nullptr)
        return false;
    const std::shared_ptr<PreferenceDomain> values = PreferenceDomain::get(file, false);
    // A key that is not in the file also counts as removed.
    if (key.empty() ? values->removeFile() : values->removeValue(key))
        return true;
    std::fprintf(stderr, "Error: deleteKeyValue %s %s\n", domain.c_str(), key.c_str());
    return false;
}

} // namespace VX::GP::DETAIL
