// Reads outside bytes as the tracking configuration the client downloads ("tracking.cfg"). The reader
// never throws, and a file it rejects changes nothing.
#include "Configuration.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    vx::uret::cfg::TrackingServiceEndpointConfiguration configuration;
    configuration.url = "unchanged";
    configuration.token = "token";
    configuration.version = 7;
    vx::uret::cfg::net::operator>>(in, configuration);
    // The token is never the file's.
    if (configuration.token != "token")
        __builtin_trap();
    return 0;
}
