#pragma once

#include <string>

namespace VX::GP
{

/// Administrator rights for changes to system-wide preferences. A process running as the superuser is
/// elevated and needs none. Otherwise the rights are the permission to write the system-wide preferences
/// folder: granted once per process when that folder can be written, refused (and asked for again at the
/// next change) when it cannot. There is no password dialog and no helper program.
///
/// The rights are held between `getAuthenticationInterface` and `releaseAuthenticationInterface`, which
/// serialises administrator changes; prefer `tScope`. Take it inside the preferences lock, never around it.
class Authentication
{
public:
    /// The granted rights: the folder they were granted for.
    struct tAuthorization
    {
        std::string m_fnFolder;
    };

    /// Records whether the process is elevated. True on the first call, false on later ones.
    static bool init();
    /// Forgets the granted rights.
    static void deInit();

    /// True unless both the effective and the real user are the superuser.
    static bool isAuthenticationNeeded();

    /// Takes the rights lock and returns the rights, obtaining them first when needed; null when they are
    /// refused. Always pair with `releaseAuthenticationInterface`.
    static const tAuthorization* getAuthenticationInterface();
    static void releaseAuthenticationInterface(const tAuthorization* authorization);

    /// Holds the rights lock for its lifetime.
    class tScope
    {
    public:
        tScope() : m_pAuthorization(getAuthenticationInterface()) {}
        ~tScope() { releaseAuthenticationInterface(m_pAuthorization); }
        tScope(const tScope&) = delete;
        tScope& operator=(const tScope&) = delete;

        /// Null when the rights were refused.
        const tAuthorization* get() const { return m_pAuthorization; }

    private:
        const tAuthorization* m_pAuthorization;
    };
};

} // namespace VX::GP
