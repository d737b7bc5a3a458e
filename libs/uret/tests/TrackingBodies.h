#pragma once

#include "Json.h"

#include <boost/beast/core/detail/base64.hpp>

#include <cpprest/json.h>

#include <string>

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
    web::json::value value;
    if (!json::getProperty(event, name, value))
        return "<missing>";
    return value.is_string() ? value.as_string() : value.serialize();
}

} // namespace vx::uret::Testing
