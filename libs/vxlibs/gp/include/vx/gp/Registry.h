#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace VX::GP
{

namespace DETAIL
{
class IRegistryImpl;
}

/// The programs' named settings: typed values by key in two preference domains, the user's and the
/// system-wide one, each the reverse-domain prefix followed by a name ("Mapwright", "Controller
/// Settings"). Open it once with `init` (after the library) and close it with `deInit`; using it while
/// closed is an assertion failure. Every call holds the preferences lock (`Registry2::tSyncHelper`).
///
/// Changes are written at once; `flush` reads both domains again so that changes of other processes
/// become visible. System-wide changes succeed only when this process may write the system-wide
/// preferences folder (`Authentication`).
class Registry
{
public:
    /// The maker's reverse-domain prefix of every preference domain.
    static constexpr const char* s_strDomainPrefix = "com.velmora.";

    enum eGetMode : std::int32_t
    {
        eGetUser = 0,
        eGetSystem = 1,
        /// The user's value, else the system-wide one.
        eGetUserThenSystem = 2,
    };

    enum eSetMode : std::int32_t
    {
        eSetUser = 0,
        eSetSystem = 1,
        /// System-wide with administrator rights.
        eSetSystemAsAdmin = 2,
    };

    /// System domain = prefix + `systemSuffix`, or `systemName` unchanged when the suffix is empty; the
    /// user domain likewise. Opens both (a registry already open is flushed and replaced); true.
    static bool initSystemAndUser(const std::string& systemName, const std::string& userName,
                                  const std::string& systemSuffix, const std::string& userSuffix);
    /// `initSystemAndUser(name, name, suffix, suffix)`.
    static bool init(const std::string& name, const std::string& suffix);
    /// Flushes and closes; true.
    static bool deInit();
    static bool isInitialized();

    /// On a miss `result` = `defaultValue` and the result is false.
    static bool get(const char* key, const char* defaultValue, std::string& result, eGetMode mode);
    static bool get(const char* key, const std::string& defaultValue, std::string& result, eGetMode mode);
    static bool get(const char* key, int defaultValue, int& result, eGetMode mode);
    /// Stored as the integer 0 or 1; any integer not 0 reads as true.
    static bool get(const char* key, bool defaultValue, bool& result, eGetMode mode);
    /// Numeric settings of the service (LED levels, pedal and display settings).
    static bool get(const char* key, unsigned int defaultValue, unsigned int& result, eGetMode mode);
    static bool get(const char* key, float defaultValue, float& result, eGetMode mode);
    /// Only a list counts; `result` is emptied first.
    static bool get(const char* key, std::vector<std::string>& result, eGetMode mode);

    /// With `eSetSystemAsAdmin` from a process that is not the superuser, a value already stored
    /// system-wide is not written again (and no rights are needed).
    static bool set(const char* key, const std::string& value, eSetMode mode);
    static bool set(const char* key, const char* value, eSetMode mode);
    static bool set(const char* key, int value, eSetMode mode);
    static bool set(const char* key, bool value, eSetMode mode);
    static bool set(const char* key, unsigned int value, eSetMode mode);
    static bool set(const char* key, float value, eSetMode mode);
    /// An empty list removes the key. System-wide lists are written directly.
    static bool set(const char* key, const std::vector<std::string>& value, eSetMode mode);

    /// `eSetUser` removes from the user's domain, any other mode from the system-wide one directly.
    static bool remove(const char* key, eSetMode mode);
    /// Reads both domains again.
    static bool flush();

    /// Holds the preference changes of the whole process (these and every other preferences file) for its
    /// lifetime and writes each changed file once when the last batch ends, instead of one rewrite of a
    /// file per change: for the many settings a program saves as it ends. Reads see the changes at once.
    class tBatch
    {
    public:
        tBatch();
        ~tBatch();
        tBatch(const tBatch&) = delete;
        tBatch& operator=(const tBatch&) = delete;
    };

private:
    static DETAIL::IRegistryImpl& impl();

    static std::unique_ptr<DETAIL::IRegistryImpl> s_pImpl;
};

} // namespace VX::GP
