#pragma once

#include "vx/hwl2/ABEvent.h"
#include "vx/hwl2/ControlEvents.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgMidi.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <list>
#include <memory>

namespace VX::HWL2
{

/// The event sink of a client controller: every control-event record, MIDI record, property change,
/// device presence and focus change of the device arrives here, on the controller's notification
/// thread, one call at a time.
///
/// The batch operations' defaults hand each entry to the single-event operation of its kind, so an
/// implementer overrides either. A record whose count does not fit its payload is dropped whole.
class ControllerCallback
{
public:
    virtual ~ControllerCallback() = default;

    virtual void onSwitchEvents(MsgSwitchesChanged& record);
    virtual void onPedalEvents(MsgPedalsChanged& record);
    virtual void onPotiEvents(MsgPotisChanged& record);
    virtual void onEncoderEvents(MsgEncodersChanged& record);
    virtual void onJogwheelEvents(MsgJogwheelsChanged& record);
    virtual void onPadEvents(MsgPadsChanged& record);
    virtual void onTouchEvents(MsgTouchControlsChanged& record);
    /// Unpacks the record into short-message and system-exclusive event records and passes them on.
    virtual void onMidiEvents(MsgMidiBase& record);
    virtual void onMidiEvents(eMidiPortType portType, const std::list<std::shared_ptr<AB::Event>>& events);

    virtual bool onSwitchEvent(std::uint32_t index, bool pressed);
    virtual bool onPedalEvent(std::uint32_t index, float value);
    virtual bool onPotiEvent(std::uint32_t index, float value);
    virtual bool onEncoderEvent(std::uint32_t index, std::int32_t steps);
    virtual bool onJogwheelEvent(std::uint32_t index, const JogwheelEvent& event);
    virtual bool onPadEvent(std::uint32_t index, ePadEventType type, float value);
    virtual bool onTouchEvent(std::uint32_t index, const TouchEvent& event);

    virtual void onUIntPropertyChanged(std::uint32_t id, std::uint32_t value) = 0;
    virtual void onFloatPropertyChanged(std::uint32_t id, float value) = 0;
    /// Called by the implementers' own machinery; nothing by default.
    virtual void onUpdateStates();
    virtual void onDeviceEvent(bool present) = 0;
    virtual void onFocusEvent(bool focused) = 0;
};

} // namespace VX::HWL2
