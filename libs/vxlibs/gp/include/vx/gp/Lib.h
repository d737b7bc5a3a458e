#pragma once

#include "vx/gp/FourCC.h"

namespace VX::GP
{

/// Brings the foundation library up and down as one unit. Every program calls `init` once, on the main
/// thread before anything else of the library is used, and `deInit` once at the end, after its other
/// threads have ended. Neither takes a lock.
class Lib
{
public:
    static constexpr int s_nVersion = 0x2030000;
    static constexpr int s_nFlavour = 69;

    /// Stores the program's signature and name (a null name keeps the current one) and starts the
    /// library's parts. A second call without `deInit`, or another version or flavour, is an assertion
    /// failure. False, with everything started undone, when a part cannot start.
    static bool init(FileTypeMacMagic signature, const char* name, int version, int flavour);
    /// Stops every part that runs; may be followed by another `init`.
    static void deInit();
    static bool isInitialized() { return s_bInitialized; }

    /// For the libraries built on this one: the version and flavour checks of `init`.
    static void checkVersionAndFlavour(int version, int flavour);

    /// Sets the locale of the text domains (`GetTextLoader::initLocale`).
    static void initLocale(void* bundle, const char* locale);

    /// Keeps `init` from starting the mount watcher; call before `init`. Lasts for the process.
    static void doNotInitializeDeviceNotifications();

private:
    static void shutDown();

    static bool s_bInitialized;
    static bool s_bInitializeDeviceNotifications;
};

} // namespace VX::GP
