#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <string>

namespace vx::uret
{
class HttpClient;
class WorkerThread;
} // namespace vx::uret

/// The tracking endpoint: where events go, as the downloaded "tracking.cfg" names it and the
/// preferences keep it, and the user's opt-in.
namespace vx::uret::cfg
{

/// Values the client keeps in the application's preference domain.
constexpr const char* s_strConfigurationKey = "uret-configuration";
constexpr const char* s_strAllowTransferKey = "uret-allow-transfer";
constexpr const char* s_strDistinctIdKey = "uret-distinct-id";
constexpr const char* s_strMachineIdKey = "uret-machine-id";
/// The domain name of values shared by the maker's programs.
constexpr const char* s_strSharedName = "Shared";

struct TrackingServiceEndpointConfiguration
{
    std::string url;
    std::string token;
    /// A downloaded configuration replaces the stored one only when its version is not lower.
    std::uint32_t version = 0;
};

/// {"nothing", the built-in project token, 0}.
extern const TrackingServiceEndpointConfiguration defaultConfiguration;

/// The client's process-wide state: the name that completes the application's preference domain and
/// the opt-in (status 0 not read, 1 nothing stored, 2 opted out, 3 opted in; override 0 none, 1 forced
/// in, else forced out).
struct Configuration
{
    std::string keyName = "Shared";
    std::atomic<std::int32_t> optInStatus{0};
    std::int32_t optInOverride = 0;
};

extern Configuration g_configuration;

/// Sets `keyName` and clears both opt-in fields.
void setUp(const std::string& keyName);
/// Returns `g_configuration` to {"Shared", 0, 0}.
void deInit();

/// The preference domain of a name: the maker's prefix followed by `name`.
std::string getDomainName(const std::string& name);

namespace reg
{
/// Appends the preference form: the version in decimal, a blank, the URL.
std::string& operator<<(std::string& out, const TrackingServiceEndpointConfiguration& configuration);
/// Reads the preference form; a part that cannot be read leaves its field alone, the token is untouched.
std::string& operator>>(std::string& in, TrackingServiceEndpointConfiguration& configuration);
/// The number stored under `key` in the domain of `name`: true when it is 1. False (and `value` alone)
/// when there is no number.
bool getRegistryFlag(const std::string& name, const std::string& key, bool& value);
/// Stores 1 or 0 under `key` in the domain of `name`.
void setRegistryFlag(const std::string& name, const std::string& key, bool value);
} // namespace reg

namespace net
{
/// Parses "tracking.cfg" ("TrackingServiceURL" and "Version", nothing else); a rejected file changes
/// nothing. Never throws.
std::istream& operator>>(std::istream& in, TrackingServiceEndpointConfiguration& configuration);
} // namespace net

/// The UUID stored under `key` in the application domain, made and stored when there is none; empty when
/// it cannot be stored.
std::string acquireUUID(const std::string& key);

/// The configuration in force: the stored one over the default.
TrackingServiceEndpointConfiguration loadTrackingServiceEndpointConfiguration();
/// Overlays the stored configuration; false when none is stored.
bool loadTrackingServiceEndpointConfiguration(TrackingServiceEndpointConfiguration& configuration);
/// Stores `candidate` unless the stored configuration has a higher version.
void updateIfNewer(const TrackingServiceEndpointConfiguration& candidate);

/// The host (host[:port]) of the configuration server: the environment variable `VX_URET_CONFIG_HOST`
/// when it is set (also when empty), else the build's setting; empty leaves the client inactive.
std::string getConfigurationHost();
/// "https://<host>/tracking.cfg"; empty without a host.
std::string getConfigurationFileUrl();

/// Downloads the configuration file, stores it when it is newer and then starts the sender, whatever
/// the download gave. Returns at once.
void updateFromInternetAndStart(HttpClient& http, WorkerThread& worker);

/// The cached opt-in status, read from "uret-allow-transfer" (application domain, else the shared one)
/// on first use.
std::int32_t getOptInStatus();

} // namespace vx::uret::cfg
