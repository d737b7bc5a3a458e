#pragma once

#include <boost/variant/recursive_variant.hpp>
#include <boost/variant/variant.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx::uret
{

/// One property value of a usage event. The kinds in index order: signed 64-bit integer (the default,
/// 0), unsigned 64-bit integer, double, string (UTF-8 bytes), array, and map by byte-wise ascending key.
using PropertyValue = boost::make_recursive_variant<std::int64_t, std::uint64_t, double, std::string,
                                                    std::vector<boost::recursive_variant_>,
                                                    std::map<std::string, boost::recursive_variant_>>::type;
using PropertyArray = std::vector<PropertyValue>;
using PropertyMap = std::map<std::string, PropertyValue>;

/// The root of a new event: {"event": name, "properties": {}}.
PropertyValue makeRootValue(const std::string& name);

/// A named usage event with its properties. Events are values: they are copied or moved into the queue.
struct Event
{
    static const char* const eventKey;
    static const char* const propertyKey;

    Event() = default;
    /// An event with `makeRootValue(name)` as its root.
    explicit Event(const std::string& name, bool bPersistent = true);

    /// Whether the properties hold `name`. Throws `boost::bad_get` when the root is not a map with a
    /// "properties" map.
    bool hasProperty(const std::string& name) const;
    /// The property `name`, inserted as signed 0 when missing. Throws as `hasProperty`, changing nothing.
    PropertyValue& operator[](const std::string& name);

    PropertyValue root;
    /// A persistent event goes back into the queue after a failed transfer.
    bool persistent = true;
};

/// The flavour of the application build, sent as "App flavour".
enum class ApplicationFlavour : int
{
    Productive = 0,
    Beta = 1,
    Test = 2,
    Demo = 3,
};

/// "Productive", "Beta", "Test", "Demo"; any other value gives the empty string.
std::string getFlavourText(ApplicationFlavour flavour);

} // namespace vx::uret
