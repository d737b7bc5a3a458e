/*
 * Builds the two-level map behind an event and gives access to its inner properties map, and turns
 * a flavour into its text.
 */
#include "vx/uret/Event.h"

#include "vx/uret/Constants.h"

#include <boost/variant/get.hpp>

namespace vx::uret
{
namespace
{

/// The properties map of an event root; `boost::bad_get` when the root has none.
template <class tRoot>
auto& propertiesOf(tRoot& root)
{
    // `tRoot` is deduced as const for `hasProperty` and as mutable for `operator[]`, so one lookup
    // serves both. It uses `find` because the map's own `operator[]` would add a missing key and
    // does not work on a const map.
    auto& map = boost::get<PropertyMap>(root);
    const auto found = map.find(Event::propertyKey);
    if (found == map.end())
        throw boost::bad_get();
    return boost::get<PropertyMap>(found->second);
}

} // namespace

const char* const Event::eventKey = "event";
const char* const Event::propertyKey = "properties";

PropertyValue makeRootValue(const std::string& name)
{
    PropertyMap root;
    root.emplace(Event::eventKey, name);
    root.emplace(Event::propertyKey, PropertyMap());
    return root;
}

Event::Event(const std::string& name, bool bPersistent) : root(makeRootValue(name)), persistent(bPersistent)
{
}

bool Event::hasProperty(const std::string& name) const
{
    const PropertyMap& properties = propertiesOf(root);
    return properties.count(name) != 0;
}

PropertyValue& Event::operator[](const std::string& name)
{
    // The reference stays valid while further properties are added, since `std::map` does not move
    // its elements.
    return propertiesOf(root)[name];
}

std::string getFlavourText(ApplicationFlavour flavour)
{
    // Without a default label a compiler can warn here when a new enumerator has no text.
    switch (flavour)
    {
    case ApplicationFlavour::Productive:
        return constants::value::flavour_productive;
    case ApplicationFlavour::Beta:
        return constants::value::flavour_beta;
    case ApplicationFlavour::Test:
        return constants::value::flavour_test;
    case ApplicationFlavour::Demo:
        return constants::value::flavour_demo;
    }
    return std::string();
}

} // namespace vx::uret
