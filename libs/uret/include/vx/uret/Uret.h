#pragma once

#include "vx/gp/VersionNumber.h"
#include "vx/uret/Constants.h"
#include "vx/uret/Event.h"

#include <cstdint>
#include <string>
#include <variant>

/// The usage-tracking client: records named usage events with properties and sends them in batches to
/// the endpoint that the tracking configuration names, only while the user has opted in. One process-wide
/// worker owns the HTTP client, the event queue and the sender thread.
namespace vx::uret
{

/// Starts tracking: the configuration key is `productName`; with `withStandardSuperProperties` the
/// application, system and identity facts go into every event, gathered only once events can be sent (a
/// configuration host is known and the user opted in; else at a later `setApplicationOptIn(true)`). Queues
/// "Application start" and asks for the tracking configuration in the background; the sender starts once that
/// request has ended. Call once per process, and `deInit` before the process ends.
void init(const std::string& productName, VX::GP::VersionNumber version, ApplicationFlavour flavour,
          bool withStandardSuperProperties);
/// Stops tracking: queues "Application end" when the automatic end event is on, gives transfers in
/// flight 50 ms, cancels the rest and joins the sender.
void deInit();

/// Queues `event` and waits up to `timeoutMs` for the outcome of the transfer that carries it; false
/// at once when the event is refused (opted out, or no tracking configuration host).
bool enqueueAndWait(Event event, void* userData, std::uint32_t timeoutMs);

bool isApplicationOptedIn();
/// Opting out queues one "Opt out" event first; the choice is stored with the product's preferences.
/// Opting in gathers the standard properties `init` was asked for, when they are not gathered yet.
void setApplicationOptIn(bool optIn);

/// "Application end", persistent; neither queued nor sent.
Event makeEndEvent();
/// Whether `deInit` queues "Application end" by itself (on until changed).
void setAutomaticEndEvent(bool automatic);

/// A property that every later event carries unless the event sets it itself.
void addSuperProperty(const std::string& name, const PropertyValue& value);

/// `addSuperProperty` for each entry, in the map's order; the values are a variant of signed and
/// unsigned 64-bit integers and strings (`std::variant`), each kept as the same kind.
template <class tMap>
void addSuperProperties(const tMap& properties)
{
    for (const auto& entry : properties)
        addSuperProperty(entry.first,
                         std::visit([](const auto& value) { return PropertyValue(value); }, entry.second));
}

} // namespace vx::uret
