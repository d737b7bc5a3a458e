#pragma once

#include <boost/beast/core/detail/base64.hpp>

#include <cpprest/json.h>

#include "vx/uret/testing/TlsTestServer.h"

#include <string>
#include <vector>

namespace vx::uret::Testing
{

/// The JSON inside a request body "ip=1&data=<Base64>"; null when the body has another form.
inline web::json::value decodeBody(const std::string& body)
{
    const std::string prefix = "ip=1&data=";
    if (body.compare(0, prefix.size(), prefix) != 0)
        return web::json::value::null();
    const std::string encoded = body.substr(prefix.size());
    std::string decoded(boost::beast::detail::base64::decoded_size(encoded.size()), '\0');
    decoded.resize(
        boost::beast::detail::base64::decode(decoded.data(), encoded.data(), encoded.size()).first);
    return web::json::value::parse(decoded);
}

/// A property of an event as text (strings bare, other values as JSON); "<missing>" when absent.
inline std::string propertyText(const web::json::value& event, const std::string& name)
{
    if (!event.is_object() || !event.has_object_field("properties"))
        return "<missing>";
    const web::json::value& properties = event.at("properties");
    if (!properties.has_field(name))
        return "<missing>";
    const web::json::value& value = properties.at(name);
    return value.is_string() ? value.as_string() : value.serialize();
}

/// The events of every batch request, in the order they arrived.
inline std::vector<web::json::value> sentEvents(const std::vector<TestRequest>& requests)
{
    std::vector<web::json::value> events;
    for (const TestRequest& request : requests)
    {
        const web::json::value body = decodeBody(request.m_strBody);
        if (body.is_array())
            events.insert(events.end(), body.as_array().begin(), body.as_array().end());
    }
    return events;
}

inline std::vector<std::string> sentNames(const std::vector<TestRequest>& requests)
{
    std::vector<std::string> names;
    for (const web::json::value& event : sentEvents(requests))
        names.push_back(event.at("event").as_string());
    return names;
}

} // namespace vx::uret::Testing
