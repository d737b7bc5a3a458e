/*
 * Implements an opened key on one preference domain, backed by a user file and a system-wide file.
 * open checks the name and files, binds both domains and leaves the last checks to finishOpen.
 * Reads then go through findValue, which may turn to a fallback scope, and writes through
 * storeValue, which goes either to the writing domain or through PreferenceAdmin. The domain
 * pointers exist only between open and close, so m_bOpened has to be tested before they are used.
 * Locked methods call one another, so Registry2::tSyncHelper has to allow nesting on one thread.
 */
#include "linux/Registry2KeyOSImpl.h"

#include "linux/PreferenceAdmin.h"
#include "linux/PreferenceFolders.h"
#include "vx/gp/Authentication.h"
#include "vx/gp/Registry2.h"

#include <cstdio>
#include <unistd.h>

namespace VX::GP::DETAIL
{
namespace
{

bool isReadable(const std::string& file)
{
    return ::access(file.c_str(), R_OK) == 0;
}

/// Whether a file can be created in `folder`: a probe file is made and deleted again.
bool canCreateFileIn(const std::string& folder, bool bPrivate)
{
    // The folder is created as a side effect and stays, even if the probe file then fails.
    if (!PreferenceFolders::makeFolder(folder, bPrivate))
        return false;
    const std::string probe = folder + "/.VXUniqueSettingFile.tmp";
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    std::remove(probe.c_str());
    return true;
}

} // namespace

// The two scope choices are independent. With both scope bits set, reads use the user's file and
// writes the system-wide one; with neither, it is the other way round.
PreferenceDomain& Registry2KeyOSImpl::readingDomain() const
{
    return hasMode(Registry2::eOpenUserScope) ? *m_pUser : *m_pSystem;
}

PreferenceDomain& Registry2KeyOSImpl::writingDomain() const
{
    return hasMode(Registry2::eOpenSystemScope) ? *m_pSystem : *m_pUser;
}

bool Registry2KeyOSImpl::open(const char* name, std::uint32_t mode)
{
    // Closing first synchronizes a domain still open for writing and sets all fields back. The
    // early returns below thus leave a closed key, and a fallback scope from an earlier open
    // cannot linger.
    close();
    Registry2::tSyncHelper sync;
    if (name == nullptr || !PreferenceFolders::isValidDomainName(name))
        return false;
    // Without the administrator bit, later writes go straight to the writing domain instead of
    // through PreferenceAdmin. It is cleared before the mode is tested or stored, so all later
    // checks agree.
    if (!Authentication::isAuthenticationNeeded())
        mode &= ~std::uint32_t(Registry2::eOpenAdministrator);

    const std::string userFile = PreferenceAdmin::getUserFile(name);
    const std::string systemFile = PreferenceAdmin::getSystemFile(name);
    const bool create = (mode & Registry2::eOpenCreate) != 0;
    const bool userScope = (mode & Registry2::eOpenUserScope) != 0;
    if (mode & Registry2::eOpenReadFallback)
    {
        // The user's file counts unless the mode limits the fallback to the system and lacks user
        // scope; the system-wide file always counts.
        const bool testUser = userScope || !(mode & Registry2::eOpenFallbackSystemOnly);
        const bool found = (testUser && isReadable(userFile)) || isReadable(systemFile);
        // With neither file readable, only an administrator open without eOpenRead goes on.
        if (!found && ((mode & Registry2::eOpenRead) || !(mode & Registry2::eOpenAdministrator)))
            return false;
        // The other scope than the one read first.
        m_nFallbackScope = userScope ? Registry2::eOpenSystemScope : Registry2::eOpenUserScope;
    }
    else
    {
        // Without fallback, each scope asked for needs its own readable file unless creation is
        // allowed. With both scope bits, both files must be there.
        if (userScope && !create && !isReadable(userFile))
            return false;
        if ((mode & Registry2::eOpenSystemScope) && !create && !isReadable(systemFile))
            return false;
    }

    // hasMode and writingDomain read these members, so they are set before the synchronization and
    // finishOpen below.
    m_strName = name;
    m_nMode = mode;
    m_bOpened = true;
    m_pUser = PreferenceDomain::get(userFile, true);
    m_pSystem = PreferenceDomain::get(systemFile, false);
    if (hasMode(Registry2::eOpenRead | Registry2::eOpenWrite))
        writingDomain().synchronize();
    return finishOpen();
}

bool Registry2KeyOSImpl::finishOpen()
{
    // hasMode is true when at least one of the given bits is set, so either bit makes this a
    // writing open.
    const bool writing = hasMode(Registry2::eOpenWrite | Registry2::eOpenCreate);
    if (hasMode(Registry2::eOpenAdministrator))
    {
        if (!writing)
            return m_pSystem->isReadable();
        // Makes the system-wide file exist: a dummy value written and removed with administrator rights.
        if (!PreferenceAdmin::writeKeyValue(m_strName, Registry2::s_strUniqueKey,
                                            PreferenceValue::makeString(Registry2::s_strUniqueValue)))
            return false;
        // Lets m_pSystem take up what PreferenceAdmin wrote under the domain's name.
        m_pSystem->synchronize();
        // A failed removal does not fail the open, since the file exists by then.
        if (PreferenceAdmin::deleteKeyValue(m_strName, Registry2::s_strUniqueKey,
                                            PreferenceAdmin::eDeleteSystemAsAdmin))
            m_pSystem->synchronize();
        return true;
    }

    const bool userScope = hasMode(Registry2::eOpenUserScope);
    const std::string folder =
        userScope ? PreferenceFolders::getUserFolder() : PreferenceFolders::getSystemFolder();
    if (!hasMode(Registry2::eOpenCreate | Registry2::eOpenReadFallback) &&
        !isReadable(PreferenceFolders::getFileName(folder, m_strName)))
        return false;
    // Files are replaced as a whole, so writing needs the right to create files in the folder, not
    // just a writable file. Read-only opens leave the folder untouched.
    return !writing || canCreateFileIn(folder, userScope);
}

void Registry2KeyOSImpl::close()
{
    Registry2::tSyncHelper sync;
    // Has to come before the resets, because writingDomain needs both the mode and the pointers.
    // On a key that was never opened, m_bOpened keeps it from being called.
    if (m_bOpened && hasMode(Registry2::eOpenWrite | Registry2::eOpenCreate))
        writingDomain().synchronize();
    m_pUser.reset();
    m_pSystem.reset();
    m_strName.clear();
    m_nMode = 0;
    m_nFallbackScope = 0;
    m_bOpened = false;
}

void Registry2KeyOSImpl::flush()
{
    Registry2::tSyncHelper sync;
    if (!m_bOpened)
        return;
    // Changes are written when they are made; what remains is to see other processes' changes.
    readingDomain().synchronize();
    // When one domain serves both reading and writing, it is synchronized only once.
    if (&writingDomain() != &readingDomain())
        writingDomain().synchronize();
}

bool Registry2KeyOSImpl::findValue(const std::string& key, PreferenceValue& value) const
{
    if (!m_bOpened)
        return false;
    // The kind is not looked at here. A value of the wrong kind in the reading scope therefore
    // hides a fitting one in the fallback scope, and getValue then fails.
    if (readingDomain().getValue(key, value))
        return true;
    if (m_nFallbackScope == 0)
        return false;
    PreferenceDomain& fallback = m_nFallbackScope == Registry2::eOpenUserScope ? *m_pUser : *m_pSystem;
    return fallback.getValue(key, value);
}

bool Registry2KeyOSImpl::getValue(const std::string& key, std::string& result)
{
    Registry2::tSyncHelper sync;
    PreferenceValue value;
    if (!findValue(key, value) || !value.isString())
        return false;
    result = value.m_strText;
    return true;
}

bool Registry2KeyOSImpl::getValue(const std::string& key, std::int32_t& result)
{
    Registry2::tSyncHelper sync;
    PreferenceValue value;
    if (!findValue(key, value) || !value.isInteger())
        return false;
    // Keeps the low 32 bits: a stored 4294967295 reads as -1, and 4294967297 as 1.
    result = static_cast<std::int32_t>(static_cast<std::uint32_t>(value.m_nInteger));
    return true;
}

bool Registry2KeyOSImpl::setValue(const std::string& key, const std::string& value)
{
    Registry2::tSyncHelper sync;
    std::string current;
    // A missing value or one of another kind makes getValue fail, and the write goes ahead.
    if (m_bOpened && getValue(key, current) && current == value)
        return true;
    return storeValue(key, PreferenceValue::makeString(value));
}

bool Registry2KeyOSImpl::setValue(const std::string& key, std::int32_t value)
{
    Registry2::tSyncHelper sync;
    std::int32_t current = 0;
    if (m_bOpened && getValue(key, current) && current == value)
        return true;
    return storeValue(key, PreferenceValue::makeInteger(value));
}

bool Registry2KeyOSImpl::storeValue(const std::string& key, const PreferenceValue& value)
{
    if (!m_bOpened)
        return false;
    if (hasMode(Registry2::eOpenAdministrator))
    {
        // PreferenceAdmin takes the domain's name, so the scope bits play no part on this path.
        if (!PreferenceAdmin::writeKeyValue(m_strName, key, value))
            return false;
        if (hasMode(Registry2::eOpenWrite | Registry2::eOpenCreate))
            m_pSystem->synchronize();
        return true;
    }
    return writingDomain().setValue(key, value);
}

} // namespace VX::GP::DETAIL
