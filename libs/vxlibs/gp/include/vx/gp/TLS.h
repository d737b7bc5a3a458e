#pragma once

namespace VX::GP
{

/// The library's thread-specific key, made once at library start.
class TLS
{
public:
    /// Only the first call makes the key; a failed creation leaves none. Marks the module initialised
    /// either way.
    static void init();
    /// Deletes the key when there is one.
    static void deInit();

    static bool isInitialized();
    static bool hasKey();
};

} // namespace VX::GP
