/*
 * Keeps the tracking endpoint and the user's opt-in in preference domains and refreshes the
 * endpoint from a downloaded file. The domains are named after the key in `g_configuration`, so
 * `setUp` has to run before anything is read or stored for the application. A download is parsed
 * into a candidate, stored unless the preferences hold a higher version, and followed by the start
 * of the sender. Loading goes the other way: the default is filled in first and the stored text is
 * laid over it. The token is never stored and is taken from the default each time.
 */
#include "Configuration.h"

#include "HttpClient.h"
#include "WorkerThread.h"
#include "vx/gp/Registry.h"
#include "vx/gp/Registry2.h"
#include "vx/gp/UUID.h"

#include <cstdlib>
#include <sstream>

#ifndef VX_URET_CONFIG_HOST
#define VX_URET_CONFIG_HOST ""
#endif

namespace vx::uret::cfg
{
namespace
{

constexpr std::uint32_t s_nReadUser = VX::GP::Registry2::eOpenRead | VX::GP::Registry2::eOpenUserScope;
constexpr std::uint32_t s_nWriteUser = VX::GP::Registry2::eOpenRead | VX::GP::Registry2::eOpenWrite |
                                       VX::GP::Registry2::eOpenCreate | VX::GP::Registry2::eOpenUserScope;

// Follows `keyName` at the moment of the call, so the same key leads to another domain after
// `setUp` or `deInit`.
std::string applicationDomain()
{
    return getDomainName(g_configuration.keyName);
}

} // namespace

const TrackingServiceEndpointConfiguration defaultConfiguration{"nothing", "e9c05a31d7b86f42a0c3e8d15b97f6a4",
                                                                0};

Configuration g_configuration;

void setUp(const std::string& keyName)
{
    g_configuration.keyName = keyName;
    g_configuration.optInStatus = 0;
    g_configuration.optInOverride = 0;
}

void deInit()
{
    setUp(s_strSharedName);
}

std::string getDomainName(const std::string& name)
{
    return VX::GP::Registry::s_strDomainPrefix + name;
}

namespace reg
{

std::string& operator<<(std::string& out, const TrackingServiceEndpointConfiguration& configuration)
{
    out += std::to_string(configuration.version);
    out += ' ';
    out += configuration.url;
    return out;
}

std::string& operator>>(std::string& in, TrackingServiceEndpointConfiguration& configuration)
{
    std::istringstream stream(in);
    std::uint32_t version = 0;
    if (stream >> version)
    {
        configuration.version = version;
        std::string url;
        if (stream >> url)
            configuration.url = url;
    }
    return in;
}

bool getRegistryFlag(const std::string& name, const std::string& key, bool& value)
{
    VX::GP::Registry2::tKey handle;
    if (!handle.open(getDomainName(name).c_str(), s_nReadUser))
        return false;
    handle.flush();
    std::int32_t number = 0;
    if (!handle.getValueInt(key.c_str(), number))
        return false;
    // The return value tells whether a number was found, `value` what it says: a stored 0 or 2
    // gives false in `value` but still returns true, which keeps `getOptInStatus` from asking the
    // shared domain.
    value = number == 1;
    return true;
}

void setRegistryFlag(const std::string& name, const std::string& key, bool value)
{
    VX::GP::Registry2::tKey handle;
    if (!handle.open(getDomainName(name).c_str(), s_nWriteUser))
        return;
    handle.flush();
    handle.setValueInt(key.c_str(), value ? 1 : 0);
}

} // namespace reg

std::string acquireUUID(const std::string& key)
{
    {
        VX::GP::Registry2::tKey handle;
        std::string stored;
        if (handle.open(applicationDomain().c_str(), s_nReadUser) && handle.getValueString(key, stored) &&
            !stored.empty())
            return stored;
    }
    VX::GP::UUID uuid;
    uuid.generateRandom();
    const std::string text = uuid.toString();
    VX::GP::Registry2::tKey handle;
    // An identifier that cannot be stored is withheld, because the next call would generate a
    // different one.
    if (!handle.open(applicationDomain().c_str(), s_nWriteUser) || !handle.setValueString(key.c_str(), text))
        return std::string();
    return text;
}

bool loadTrackingServiceEndpointConfiguration(TrackingServiceEndpointConfiguration& configuration)
{
    VX::GP::Registry2::tKey handle;
    std::string stored;
    if (!handle.open(applicationDomain().c_str(), s_nReadUser) ||
        !handle.getValueString(s_strConfigurationKey, stored))
        return false;
    reg::operator>>(stored, configuration);
    // The stored text has no token, so a caller that passes an empty one, as `updateIfNewer` does,
    // gets it filled in here.
    configuration.token = defaultConfiguration.token;
    return true;
}

TrackingServiceEndpointConfiguration loadTrackingServiceEndpointConfiguration()
{
    // Starting from the default gives unreadable parts a value: a stored "5" yields version 5 with
    // the default URL.
    TrackingServiceEndpointConfiguration configuration = defaultConfiguration;
    loadTrackingServiceEndpointConfiguration(configuration);
    return configuration;
}

void updateIfNewer(const TrackingServiceEndpointConfiguration& candidate)
{
    TrackingServiceEndpointConfiguration stored{std::string(), std::string(), 0};
    // Equal versions are written again: with 3 stored, a candidate 3 replaces it and a candidate 2
    // is dropped. When nothing is stored the versions are not compared.
    if (loadTrackingServiceEndpointConfiguration(stored) && stored.version > candidate.version)
        return;
    VX::GP::Registry2::tKey handle;
    if (!handle.open(applicationDomain().c_str(), s_nWriteUser))
        return;
    std::string text;
    reg::operator<<(text, candidate);
    handle.setValueString(s_strConfigurationKey, text);
}

std::string getConfigurationHost()
{
    const char* host = std::getenv("VX_URET_CONFIG_HOST");
    if (host != nullptr)
        return host;
    return VX_URET_CONFIG_HOST;
}

std::string getConfigurationFileUrl()
{
    const std::string host = getConfigurationHost();
    if (host.empty())
        return std::string();
    return "https://" + host + "/tracking.cfg";
}

void updateFromInternetAndStart(HttpClient& http, WorkerThread& worker)
{
    // The completion keeps a reference to `worker`, which must therefore outlive the request.
    // `HttpClient` calls no completion for an unusable URL or a cancelled request, and then the
    // sender is not started from here.
    http.get(getConfigurationFileUrl(),
             [&worker](bool success, const std::string& message)
             {
                 if (success)
                 {
                     TrackingServiceEndpointConfiguration candidate{std::string(), std::string(), 0};
                     std::istringstream stream(message);
                     net::operator>>(stream, candidate);
                     candidate.token = defaultConfiguration.token;
                     updateIfNewer(candidate);
                 }
                 // Comes after the store, so a configuration loaded once the sender runs is
                 // already the updated one.
                 worker.start();
             });
}

std::int32_t getOptInStatus()
{
    const std::int32_t cached = g_configuration.optInStatus;
    if (cached != 0)
        return cached;
    // Stays 1 when neither domain holds a number. Being non-zero, it also spares later calls the
    // preference reads until `setUp` clears it. `optInOverride` plays no part in the result.
    g_configuration.optInStatus = 1;
    bool allowed = false;
    // The application's own choice wins: with 0 stored there and 1 in the shared domain, the
    // status is 2.
    if (reg::getRegistryFlag(g_configuration.keyName, s_strAllowTransferKey, allowed) ||
        reg::getRegistryFlag(s_strSharedName, s_strAllowTransferKey, allowed))
        g_configuration.optInStatus = allowed ? 3 : 2;
    return g_configuration.optInStatus;
}

} // namespace vx::uret::cfg
