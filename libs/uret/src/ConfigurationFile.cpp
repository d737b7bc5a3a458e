/*
 * Parses the downloaded configuration text with Boost.Program_options and copies the two known
 * options into the caller's configuration.
 */
#include "Configuration.h"

#include <boost/program_options/options_description.hpp>
#include <boost/program_options/parsers.hpp>
#include <boost/program_options/variables_map.hpp>

#include <istream>

namespace vx::uret::cfg::net
{

std::istream& operator>>(std::istream& in, TrackingServiceEndpointConfiguration& configuration)
{
    namespace po = boost::program_options;
    try
    {
        po::options_description description("Allowed options");
        description.add_options()("TrackingServiceURL", po::value<std::string>())("Version",
                                                                                  po::value<std::uint32_t>());
        po::variables_map values;
        // With false as the last argument an unknown name throws, and values are converted here
        // too. "Version=abc" therefore fails before either field is assigned, which keeps a
        // rejected file from changing the URL alone. An option that is absent leaves its field as
        // it was.
        po::store(po::parse_config_file(in, description, false), values);
        po::notify(values);
        if (values.count("TrackingServiceURL") != 0)
            configuration.url = values["TrackingServiceURL"].as<std::string>();
        if (values.count("Version") != 0)
            configuration.version = values["Version"].as<std::uint32_t>();
    }
    catch (const std::exception&)
    {
        // A file that does not parse in full is ignored as a whole.
    }
    return in;
}

} // namespace vx::uret::cfg::net
