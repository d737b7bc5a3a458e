#pragma once

#include "vx/uret/Event.h"

#include <cpprest/json.h>

#include <string>
#include <vector>

/// Events in their JSON form, the form the queue and the requests carry.
namespace vx::uret::json
{

/// The JSON of a property value: numbers keep their kind, maps become objects with ascending members.
web::json::value toJson(const PropertyValue& value);

/// True for an object with a non-empty string "event" and an object "properties"; nothing else counts.
bool validateEvent(const web::json::value& v);
/// Copies the property `name` of a valid event into `out`; false (and `out` untouched) otherwise.
bool getProperty(const web::json::value& v, const std::string& name, web::json::value& out);
/// Sets the property `name` of a valid event to the JSON of `value`; false and no change otherwise.
bool setProperty(web::json::value& v, const std::string& name, const PropertyValue& value);
/// Removes the property `name` of a valid event; anything else stays as it is.
void removeProperty(web::json::value& v, const std::string& name);
/// A JSON array of copies of `values`, in their order.
web::json::value array(const std::vector<web::json::value>& values);

} // namespace vx::uret::json
