/*
 * Gives access to stored preferences through key objects. Each key owns one OS-level
 * implementation object and forwards opening, reading, writing and flushing to it, and a missing
 * implementation makes the bool methods answer false. A shared active flag, switched by init and
 * deInit, decides whether a sync helper really enters the preference lock.
 */
#include "vx/gp/Registry2.h"

#include "PreferenceLock.h"
#include "linux/Registry2KeyOSImpl.h"

namespace VX::GP
{

bool Registry2::init()
{
    DETAIL::PreferenceLock::setActive(true);
    return true;
}

void Registry2::deInit()
{
    DETAIL::PreferenceLock::setActive(false);
}

bool Registry2::isInitialized()
{
    return DETAIL::PreferenceLock::isActive();
}

// The outcome is kept, so the destructor leaves only a lock that this object entered, even if the
// active flag changes in between.
Registry2::tSyncHelper::tSyncHelper() : m_bLocked(DETAIL::PreferenceLock::enterIfActive()) {}

Registry2::tSyncHelper::~tSyncHelper()
{
    if (m_bLocked)
        DETAIL::PreferenceLock::leave();
}

Registry2::tKey::tKey()
{
    createData();
}

Registry2::tKey::~tKey()
{
    disposeData();
}

void Registry2::tKey::createData()
{
    m_pData = std::make_unique<DETAIL::Registry2KeyOSImpl>();
}

void Registry2::tKey::disposeData()
{
    // Afterwards m_pData is null, which the other methods test before they forward a call.
    if (m_pData)
        m_pData->close();
    m_pData.reset();
}

bool Registry2::tKey::open(const char* name, std::uint32_t mode)
{
    return m_pData && m_pData->open(name, mode);
}

void Registry2::tKey::close()
{
    if (m_pData)
        m_pData->close();
}

void Registry2::tKey::flush()
{
    if (m_pData)
        m_pData->flush();
}

bool Registry2::tKey::setValueString(const char* key, const std::string& value)
{
    return m_pData && key != nullptr && m_pData->setValue(key, value);
}

bool Registry2::tKey::getValueString(const char* key, std::string& result)
{
    return m_pData && key != nullptr && m_pData->getValue(key, result);
}

bool Registry2::tKey::getValueString(const std::string& key, std::string& result)
{
    return m_pData && m_pData->getValue(key, result);
}

bool Registry2::tKey::getValueBool(const char* key, bool& result)
{
    // Read as an int: 0 gives false, 1 or -5 gives true. A failed read leaves the result
    // untouched.
    std::int32_t number = 0;
    if (!m_pData || key == nullptr || !m_pData->getValue(key, number))
        return false;
    result = number != 0;
    return true;
}

bool Registry2::tKey::getValueInt(const char* key, std::int32_t& result)
{
    return m_pData && key != nullptr && m_pData->getValue(key, result);
}

bool Registry2::tKey::setValueInt(const char* key, std::int32_t value)
{
    return m_pData && key != nullptr && m_pData->setValue(key, value);
}

} // namespace VX::GP
