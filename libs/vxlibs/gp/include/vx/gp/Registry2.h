#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VX::GP
{

namespace DETAIL
{
class Registry2KeyOSImpl;
}

/// Preferences read and written per domain: opening a key binds a handle to the file of one preference
/// domain (for example `Registry::s_strDomainPrefix` + "Mapwright") in the user's or the system-wide
/// preferences folder. Values are strings, read back as strings or as numbers and truth values.
///
/// The store also owns the process-wide recursive lock that serialises every preferences access of the
/// library, the registry's included: `tSyncHelper` holds it (once `init` has run).
class Registry2
{
public:
    /// Open-mode bits of `tKey::open`; callers combine them (9 = read, user; 15 = read, write, create, user).
    enum eOpenMode : std::uint32_t
    {
        eOpenRead = 1,
        eOpenWrite = 2,
        /// The file need not exist yet.
        eOpenCreate = 4,
        eOpenUserScope = 8,
        eOpenSystemScope = 16,
        /// System-wide changes with administrator rights (dropped when the process is the superuser).
        eOpenAdministrator = 32,
        /// Reading falls back to the other scope when the primary one lacks a value.
        eOpenReadFallback = 128,
        /// With `eOpenReadFallback` and without the user scope: do not test the user's file.
        eOpenFallbackSystemOnly = 256,
    };

    /// The dummy key and value written to make a system-wide file exist.
    static constexpr const char* s_strUniqueKey = "VXUniquePropertyUUID";
    static constexpr const char* s_strUniqueValue = "AF225FA1-9A52-48E3-A43E-86C294561152";

    /// Sets the store up once; true.
    static bool init();
    static void deInit();
    static bool isInitialized();

    /// Holds the preferences lock for its lifetime when the store is initialised; nested use on one
    /// thread is allowed.
    class tSyncHelper
    {
    public:
        tSyncHelper();
        ~tSyncHelper();
        tSyncHelper(const tSyncHelper&) = delete;
        tSyncHelper& operator=(const tSyncHelper&) = delete;

    private:
        bool m_bLocked;
    };

    /// A handle on one domain. Zeroed (`createData`, also on construction) -> open (`open` true) ->
    /// closed (`close` or `open` again) -> disposed (`disposeData`, also on destruction).
    class tKey
    {
    public:
        tKey();
        ~tKey();
        tKey(const tKey&) = delete;
        tKey& operator=(const tKey&) = delete;

        void createData();
        void disposeData();

        /// Binds the handle to the domain `name` by the bits of `eOpenMode`. False when a file the mode
        /// requires is missing, when a writing open cannot write the folder, or when administrator rights
        /// are refused; treat the handle as not open then.
        bool open(const char* name, std::uint32_t mode);
        void close();
        /// Writes pending changes and reads the file again, so that other processes' changes show.
        void flush();

        bool setValueString(const char* key, const std::string& value);
        bool getValueString(const char* key, std::string& result);
        bool getValueString(const std::string& key, std::string& result);
        /// Only integer values count; `result` = value not 0, unchanged on a miss.
        bool getValueBool(const char* key, bool& result);
        /// Only integer values count (their low 32 bits); `result` is unchanged on a miss.
        bool getValueInt(const char* key, std::int32_t& result);
        /// Stores an integer value.
        bool setValueInt(const char* key, std::int32_t value);

    private:
        std::unique_ptr<DETAIL::Registry2KeyOSImpl> m_pData;
    };
};

} // namespace VX::GP
