/*
 * Starts and stops the library's process-wide parts in a fixed order. init checks the caller's
 * version and flavour, stores the application's identity, runs startParts and then brings up
 * authentication and Registry2. shutDown undoes this and serves both deInit and a failed start.
 * The static flags carry the state between the calls, so init can run again after deInit.
 */
#include "vx/gp/Lib.h"

#include "vx/gp/Application.h"
#include "vx/gp/Assertion.h"
#include "vx/gp/AtomicStack.h"
#include "vx/gp/Authentication.h"
#include "vx/gp/CPUCaps.h"
#include "vx/gp/CriticalSection.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/DeviceNotification.h"
#include "vx/gp/FileTypeManager.h"
#include "vx/gp/GetTextLoader.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/SystemInfo.h"
#include "vx/gp/TLS.h"
#include "vx/gp/Thread.h"
#include "vx/gp/VolumeManager.h"

namespace VX::GP
{

bool Lib::s_bInitialized = false;
// Read by init, so it has to be cleared before that call; shutDown leaves it as it is.
bool Lib::s_bInitializeDeviceNotifications = true;

namespace
{

const char* const s_strSourceUnit = "gp/src/Common/Init_GP";

/// The start-up steps that may fail; an exception counts as a failure too.
bool startParts(bool withDeviceNotifications)
{
    try
    {
        TLS::init();
        SystemInfo::init();
        SIMD::CurrentSSELevel::autoDetect();
        if (!CriticalSection::staticInit())
            return false;
        Atomic::StackBase::staticInit();
        if (!Thread::staticInit())
            return false;
        FileTypeManager::init();
        if (withDeviceNotifications && !DeviceNotification::init())
            return false;
        VolumeManager::init();
        return true;
    }
    catch (...)
    {
        return false;
    }
}

} // namespace

void Lib::checkVersionAndFlavour(int version, int flavour)
{
    if (version != s_nVersion)
        Assertion::DoFail(s_strSourceUnit, 214, nullptr);
    if ((flavour & 0xFFFF) != s_nFlavour)
        Assertion::DoFail(s_strSourceUnit, 217, nullptr);
    // The check above masks out the upper 16 bits, so they are tested here; the cast makes a
    // negative flavour fail too.
    if (static_cast<unsigned>(flavour) >= 0x10000u)
        Assertion::DoFail(s_strSourceUnit, 220, nullptr);
}

bool Lib::init(FileTypeMacMagic signature, const char* name, int version, int flavour)
{
    if (s_bInitialized)
        Assertion::DoFail(s_strSourceUnit, 63, nullptr);
    checkVersionAndFlavour(version, flavour);

    Application::setSignature(signature);
    if (name != nullptr)
        Application::setName(name);

    if (!startParts(s_bInitializeDeviceNotifications))
    {
        // Parts started before the failing one are taken down here, so the caller needs no deInit
        // after false.
        shutDown();
        return false;
    }
    Authentication::init();
    Registry2::init();

    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    shutDown();
}

void Lib::shutDown()
{
    // Every step does nothing for a part that is not running, so this also unwinds a failed start. The
    // application opens the registry itself after `init`; it is closed here.
    Registry2::deInit();
    Registry::deInit();
    Authentication::deInit();
    FileTypeManager::deInit();
    VolumeManager::deInit();
    DeviceNotification::deInit();
    // From here to the TLS step the order is the reverse of startParts, so a part stops before
    // those that were started ahead of it.
    Thread::staticDeInit();
    Atomic::StackBase::staticDeinit();
    CriticalSection::staticDeInit();
    SystemInfo::deInit();
    TLS::deInit();
    DebugTrace::clearGroupFilter();
    s_bInitialized = false;
}

void Lib::initLocale(void* bundle, const char* locale)
{
    GetTextLoader::initLocale(bundle, locale);
}

void Lib::doNotInitializeDeviceNotifications()
{
    s_bInitializeDeviceNotifications = false;
}

} // namespace VX::GP
