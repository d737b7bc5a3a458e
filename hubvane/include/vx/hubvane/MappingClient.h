#pragma once

#include "vx/hubvane/InternalClient.h"
#include "vx/hwl2/MapHandlerHandle.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace VX::HWL2
{
class MapHandler;
}

namespace VX::HWL2::SERVER
{

/// The built-in client that runs the device's template in MIDI mode: the events it receives go to its map
/// handler, which sends the resulting MIDI through the controller and turns MIDI input into feedback.
/// Type 'SMap', MIDI port mask 2, name "MIDI Mapping".
class MappingClient : public InternalClient
{
public:
    /// Takes the handler (made by the model around its controller), marks it as running in the service and
    /// loads the configuration file into it.
    explicit MappingClient(tMapHandlerHandle<MapHandler> handler);
    ~MappingClient() override;

    void onMessage(Message& message) override;
    /// The controller's instance number, for the templates.
    void setDeviceID(std::uint8_t id);

    MapHandler& getMapHandler() const { return *m_pMapHandler; }
    bool hasFocus() const { return m_bHasFocus.load(); }

private:
    tMapHandlerHandle<MapHandler> m_pMapHandler;
    std::atomic<bool> m_bHasFocus{false};
};

} // namespace VX::HWL2::SERVER
