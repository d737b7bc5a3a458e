// The built-in client that runs the device's template: its messages go to its map handler.
#include "vx/hubvane/MappingClient.h"

#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"

namespace VX::HWL2::SERVER
{

namespace
{

/// Hands the message to the handler as the record it is (the handler walks only consistent records).
template <class tRecord>
void deliver(Message& message, ControllerCallback& handler, void (ControllerCallback::*entry)(tRecord&))
{
    tRecord record(message);
    (handler.*entry)(record);
}

} // namespace

MappingClient::MappingClient(MapHandler::tHandle<MapHandler> handler)
    : InternalClient(makeFourCC("MapH"), eClientRoleServiceMapping, eMidiPortTypeExternal, "MIDI Mapping"),
      m_pMapHandler(std::move(handler))
{
    m_pMapHandler->setRunsInService(true);
    m_pMapHandler->loadDefaultConfiguration();
}

MappingClient::~MappingClient() = default;

void MappingClient::setDeviceID(std::uint8_t id)
{
    m_pMapHandler->setDeviceID(id);
}

void MappingClient::onMessage(Message& message)
{
    if (!message.hasType())
        return;
    MapHandler& handler = *m_pMapHandler;
    switch (message.getCode())
    {
    case MsgSwitchesChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onSwitchEvents);
        break;
    case MsgPedalsChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onPedalEvents);
        break;
    case MsgPotisChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onPotiEvents);
        break;
    case MsgEncodersChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onEncoderEvents);
        break;
    case MsgJogwheelsChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onJogwheelEvents);
        break;
    case MsgPadsChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onPadEvents);
        break;
    case MsgTouchControlsChanged::s_nCode:
        deliver(message, handler, &ControllerCallback::onTouchEvents);
        break;
    case eMsgMidi:
    {
        MsgMidiBase record(message);
        handler.onMidiEvents(record);
        break;
    }
    case eMsgUIntPropertyChanged:
        handler.onUIntPropertyChanged(message.readU32(16), message.readU32(20));
        break;
    case eMsgFloatPropertyChanged:
        handler.onFloatPropertyChanged(message.readU32(16), message.readF32(20));
        break;
    case eMsgFocusState:
    {
        // Focus and device reports may arrive under the controller's focus lock: the handler's file work
        // waits for another program's configuration lock only briefly, never the full wait.
        ConfigurationLock::tWaitLimit limit;
        m_bHasFocus.store(message.readU32(16) == s_nResultTrue);
        handler.onFocusEvent(m_bHasFocus.load());
        break;
    }
    case eMsgDeviceState:
    {
        ConfigurationLock::tWaitLimit limit;
        if (message.readU32(16) == s_nResultTrue)
        {
            handler.onDeviceEvent(true);
            if (m_bHasFocus.load())
                handler.onFocusEvent(true);
        }
        else
        {
            if (m_bHasFocus.load())
                handler.onFocusEvent(false);
            handler.onDeviceEvent(false);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace VX::HWL2::SERVER
