/*
 * Converts property values to cpprest JSON and reads or edits the properties of events in that
 * form. toJson sends a value through a visitor that applies itself again to nested arrays and
 * maps. The event functions first ask validateEvent, whose success means that their later at and
 * as_object calls cannot throw for a missing member or a wrong type. An edit replaces the whole
 * properties object by a rebuilt copy.
 */
#include "Json.h"

#include <boost/variant/apply_visitor.hpp>
#include <boost/variant/static_visitor.hpp>

#include <utility>

namespace vx::uret::json
{
namespace
{

class ValueToJsonValueVisitor : public boost::static_visitor<web::json::value>
{
public:
    web::json::value operator()(std::int64_t value) const { return web::json::value::number(value); }
    web::json::value operator()(std::uint64_t value) const { return web::json::value::number(value); }
    web::json::value operator()(double value) const { return web::json::value::number(value); }
    web::json::value operator()(const std::string& value) const { return web::json::value::string(value); }

    web::json::value operator()(const PropertyArray& values) const
    {
        // The array gets its full size first, so the loop can assign by index; an empty list gives
        // [].
        web::json::value result = web::json::value::array(values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            result[i] = boost::apply_visitor(*this, values[i]);
        return result;
    }

    web::json::value operator()(const PropertyMap& values) const
    {
        // A JSON object that does not keep insertion order keeps its members sorted by key.
        web::json::value result = web::json::value::object(false);
        for (const auto& [name, value] : values)
            result[name] = boost::apply_visitor(*this, value);
        return result;
    }
};

/// The properties of a valid event rebuilt in ascending key order without the member `name`.
web::json::value propertiesWithout(const web::json::value& v, const std::string& name)
{
    web::json::value properties = web::json::value::object(false);
    // An absent name drops nothing, so the result is then just a sorted copy.
    for (const auto& member : v.at(Event::propertyKey).as_object())
    {
        if (member.first != name)
            properties[member.first] = member.second;
    }
    return properties;
}

} // namespace

web::json::value toJson(const PropertyValue& value)
{
    return boost::apply_visitor(ValueToJsonValueVisitor(), value);
}

// The type tests come before as_object and as_string because those throw on a value of another
// kind. An empty event name fails, while an empty properties object passes.
bool validateEvent(const web::json::value& v)
{
    if (!v.is_object())
        return false;
    const web::json::object& object = v.as_object();
    const auto event = object.find(Event::eventKey);
    if (event == object.end() || !event->second.is_string() || event->second.as_string().empty())
        return false;
    const auto properties = object.find(Event::propertyKey);
    return properties != object.end() && properties->second.is_object();
}

bool getProperty(const web::json::value& v, const std::string& name, web::json::value& out)
{
    if (!validateEvent(v))
        return false;
    const web::json::object& properties = v.at(Event::propertyKey).as_object();
    const auto found = properties.find(name);
    if (found == properties.end())
        return false;
    out = found->second;
    return true;
}

bool setProperty(web::json::value& v, const std::string& name, const PropertyValue& value)
{
    if (!validateEvent(v))
        return false;
    // Leaving the old member out lets one path serve both adding and replacing, and v is assigned
    // only once the new object is complete.
    web::json::value properties = propertiesWithout(v, name);
    properties[name] = toJson(value);
    v[Event::propertyKey] = std::move(properties);
    return true;
}

void removeProperty(web::json::value& v, const std::string& name)
{
    if (!validateEvent(v))
        return;
    v[Event::propertyKey] = propertiesWithout(v, name);
}

web::json::value array(const std::vector<web::json::value>& values)
{
    return web::json::value::array(values);
}

} // namespace vx::uret::json
