/*
 * Turns control movements (knobs, buttons, pads, strips, wheels) into MIDI events and takes
 * incoming MIDI back into the assignment's state. Input handlers work out a new value and mostly
 * hand it to processMidiValue, which limits it, drops repeats, stores it and calls sendMidi; note
 * pads and some wheel modes append their events without that filter. m_fValue holds the position
 * or on/off state, and in relative modes the movement still to be sent, while m_nMidiValue holds
 * the MIDI value. onMIDIEvents and feedbackMidiValue work the other way, and may keep the host's
 * value apart in m_nExternalValue, which isButtonLEDOn can then show.
 */
#include "vx/hwl2/Assignment.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace VX::HWL2
{

namespace
{

using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;
using DETAIL::roundHalfToEven;

// Data bytes and channels that reach the output are limited to the MIDI ranges, whatever a file or a
// caller put into the assignment.
std::uint8_t dataByte(long long v)
{
    return static_cast<std::uint8_t>(std::clamp<long long>(v, 0, 127));
}

// Limiting before the channel is added to a status keeps the upper nibble intact: channel 20
// becomes 15 instead of carrying into the next message kind.
std::uint8_t channelNibble(long long channel)
{
    return static_cast<std::uint8_t>(std::clamp<long long>(channel, 0, 15));
}

float limitToUnit(float f)
{
    // The negated comparison also catches NaN, which compares false with everything and so ends as
    // 0.
    if (!(f > 0.0f))
        return 0.0f;
    return f > 1.0f ? 1.0f : f;
}

// These two types rest at 0 when off, whereas the others return to m_nMin.
bool isNoteOrMackieButton(IM::eMidiRemoteType type)
{
    return type == IM::eNote || type == IM::eMackieButton;
}

} // namespace

// Maps a position in 0..1 onto m_nMin..m_nMax, which may run downwards. With 0..127, 0.5 gives
// 63.5, rounded to the even 64; with 127..0 the same 64 is subtracted, giving 63. The differences
// are taken in double so that extreme limits cannot overflow int.
int Assignment::scale(double a) const
{
    if (m_nMax > m_nMin)
        return int(m_nMin + roundHalfToEven(a * (double(m_nMax) - m_nMin)));
    if (m_nMax < m_nMin)
        return int(m_nMin - roundHalfToEven(a * (double(m_nMin) - m_nMax)));
    return m_nMin;
}

// Builds one event from the stored m_nMidiValue, so callers must set that first. The status comes
// from kind but the data bytes are laid out by m_eMidiType, so the two have to agree, as they do
// in the calls here. An unlisted kind sends nothing.
void Assignment::sendMidi(eMidiRemoteType kind, EventList& out) const
{
    std::uint8_t status;
    switch (kind)
    {
    case IM::eMackieButton:
        status = 0x90;
        break;
    case IM::eMackieVPot:
    case IM::eMackieWheel:
        status = 0xB0;
        break;
    case IM::eMackieChannel:
        status = std::uint8_t(0xE0 + channelNibble(m_nMidiID));
        break;
    case IM::eMackieMaster:
        status = 0xE8;
        break;
    case IM::eNote:
    case IM::ePolyPressure:
    case IM::eControlChange:
    case IM::eProgramChange:
    case IM::eChannelPressure:
    case IM::ePitchBend:
        // The type's upper nibble is itself the status nibble, so a control change (0xB0) on
        // channel index 2 gives 0xB2.
        status = std::uint8_t((kind & 0xF0u) + channelNibble(m_nChannel));
        break;
    case IM::eSongPosition:
    case IM::eStart:
    case IM::eContinue:
    case IM::eStop:
        status = std::uint8_t(kind);
        break;
    default:
        return;
    }

    const long long v = m_nMidiValue;
    // 14-bit values travel as two 7-bit bytes, low part first: 8192 is sent as 0, 64.
    const long long v14 = std::clamp<long long>(v, 0, 16383);
    switch (m_eMidiType)
    {
    case IM::eMackieButton:
    case IM::eMackieVPot:
    case IM::eNote:
    case IM::ePolyPressure:
    case IM::eControlChange:
        out.push_back(MIDI::Event{status, dataByte(m_nMidiID), dataByte(v)});
        break;
    case IM::eMackieWheel:
        out.push_back(MIDI::Event{status, 60, dataByte(v)});
        break;
    case IM::eMackieChannel:
    case IM::eMackieMaster:
    case IM::ePitchBend:
    case IM::eSongPosition:
        out.push_back(MIDI::Event{status, dataByte(v14 & 0x7F), dataByte(v14 >> 7)});
        break;
    case IM::eProgramChange:
    case IM::eChannelPressure:
        out.push_back(MIDI::Event{status, dataByte(v), 0});
        break;
    case IM::eStart:
    case IM::eContinue:
    case IM::eStop:
        out.push_back(MIDI::Event{status, 0, 0});
        break;
    default:
        break;
    }
}

// Ends a note as well as starting one, since a note-on with velocity 0 counts as a note-off in
// MIDI. It neither reads nor changes the stored value; the pad methods update m_nMidiValue and
// m_fValue themselves.
void Assignment::appendNoteEvent(int data2, EventList& out) const
{
    out.push_back(
        MIDI::Event{std::uint8_t(0x90 + channelNibble(m_nChannel)), dataByte(m_nMidiID), dataByte(data2)});
}

// Tells whether the control has no lasting value: triggers, and endless knobs that send movements
// instead of positions. For these, processMidiValue must let equal values through, as two
// identical steps are two separate events.
bool Assignment::resetsAfterSending() const
{
    if (isButtonLike())
        return getButtonBehavior() == IB::eTrigger && m_eMidiType != IM::eMackieButton;
    if (m_eType == IA::eKnob && getKnobKind() == IKnobAssignment::eEndless)
        return m_eControllerMode != IM::eAbsolute || m_eMidiType == IM::eMackieVPot ||
               (hasControlFlag(IA::eFlagLEDStrip) && m_eMidiType == IM::eNote);
    return false;
}

// Common exit for most handlers. An unchanged value is dropped unless the control resets after
// sending, so callers may pass the current value freely.
void Assignment::processMidiValue(int v, EventList& out)
{
    const bool resets = resetsAfterSending();
    int send;
    if (m_eMidiType == IM::eNote && v == 0)
    {
        // A zero for a note skips the repeat check, so a note end goes out even if 0 is already
        // stored.
        send = 0;
    }
    else
    {
        send = std::clamp(v, 0, getValueLimit());
        if (send == m_nMidiValue && !resets)
            return;
    }
    // Stored before sending because sendMidi reads the value from the member.
    m_nMidiValue = send;
    sendMidi(m_eMidiType, out);
    if (resets)
    {
        // Back to rest, so the next trigger or knob step starts from a neutral state.
        m_fValue = 0.0f;
        m_nMidiValue = isNoteOrMackieButton(m_eMidiType) ? 0 : m_nMin;
    }
}

// Takes an absolute position. For buttons and footswitches it is only a press or release, split at
// 0.5; for types not listed it is stored without sending.
void Assignment::setValue(float x, EventList& out)
{
    switch (m_eType)
    {
    case IA::eKnob:
    case IA::ePedal:
    case IA::eLED:
    case IA::eTouchStrip:
        if (m_bWrap && !(m_eType == IA::eKnob && getKnobKind() == IKnobAssignment::eAbsoluteControl))
        {
            // Brings x into 0..1 as repeated subtraction of 1 would, without looping on huge values.
            if (x > 1.0f)
            {
                x = std::fmod(x, 1.0f);
                // A whole number means the upper end, not the lower: 2.0 becomes 1.0, while 2.25
                // becomes 0.25.
                if (x == 0.0f)
                    x = 1.0f;
            }
            if (x < 0.0f)
                x += 1.0f;
        }
        m_fValue = limitToUnit(x);
        switch (m_eMidiType)
        {
        case IM::eMackieChannel:
        case IM::eMackieMaster:
            // The faders use the full 14-bit range whatever m_nMin and m_nMax say: 0.5 gives
            // 8191.5, rounded to the even 8192.
            processMidiValue(int(roundHalfToEven(double(m_fValue) * 16383.0)), out);
            break;
        // These types have no absolute position to send, so only m_fValue changes.
        case IM::eMackieButton:
        case IM::eMackieVPot:
        case IM::eMackieWheel:
            break;
        default:
            processMidiValue(scale(m_fValue), out);
            break;
        }
        break;
    case IA::eButton:
    case IA::eFootswitch:
        if (x >= 0.5f)
            onButtonDown(out);
        else
            onButtonUp(out);
        break;
    default:
        m_fValue = limitToUnit(x);
        break;
    }
}

// Brings v into the range and derives m_fValue from it. Callers must rule out m_nMin == m_nMax
// first, because the division below would be 0 by 0.
void Assignment::stepIncrement(long long v, int& result)
{
    const int lo = std::min(m_nMin, m_nMax);
    const int hi = std::max(m_nMin, m_nMax);
    // Both ends count, so 0..127 spans 128 values: with wrapping, 126 + 5 = 131 becomes 3, without
    // it 127.
    const long long span = (long long)hi - lo + 1;
    if (m_bWrap)
    {
        if (v < lo)
            v += span;
        else if (v > hi)
            v -= span;
    }
    // Wrapping moves by one span at most; a larger jump may still lie outside and is held at the
    // limit here.
    v = std::clamp<long long>(v, lo, hi);
    m_fValue = float(double(v - lo) / double((long long)hi - lo));
    result = int(v);
}

// Performs the button's action once, on whichever edge the caller has chosen. v comes in as the
// current value and is left alone where the behaviour has nothing to change; sending is up to the
// caller.
void Assignment::onSwitchAction(int& v)
{
    if (!isButtonLike())
        return;
    const auto behavior = getButtonBehavior();
    // Types from 240 up, song position excepted, act as triggers whatever behaviour is set.
    if (behavior == IB::eTrigger || (m_eMidiType >= 240 && m_eMidiType != IM::eSongPosition))
    {
        m_fValue = 1.0f;
        v = m_eMidiType == IM::eMackieButton ? 127 : m_nMax;
        return;
    }
    switch (behavior)
    {
    case IB::eIncrement:
        // A range of one value has nothing to step through, and stepIncrement could not divide by
        // its width.
        if (m_nMin == m_nMax)
        {
            v = m_nMin;
            m_fValue = 0.5f;
        }
        else
        {
            stepIncrement((long long)m_nMidiValue + m_nInc, v);
        }
        break;
    case IB::eToggle:
        // m_fValue is the toggle's memory, so a value taken in from outside that changes it also
        // decides what the next press does.
        if (m_fValue < 0.5f)
        {
            m_fValue = 1.0f;
            v = m_eMidiType == IM::eMackieButton ? 127 : m_nMax;
        }
        else
        {
            m_fValue = 0.0f;
            v = isNoteOrMackieButton(m_eMidiType) ? 0 : m_nMin;
        }
        break;
    default: // gate: v unchanged
        break;
    }
}

// Gates send their on value here and their off value in onButtonUp. A non-gate Mackie button sends
// on both edges too, with the reaction deciding which edge gets 127. Anything else acts on one
// edge only, through onSwitchAction.
void Assignment::onButtonDown(EventList& out)
{
    if (!isButtonLike())
        return;
    setPressed(true);
    int v = m_nMidiValue;
    if (getButtonBehavior() == IB::eGate)
    {
        m_fValue = 1.0f;
        v = m_eMidiType == IM::eMackieButton ? 127 : m_nMax;
    }
    else if (m_eMidiType == IM::eMackieButton)
    {
        m_fValue = 1.0f;
        v = getButtonReaction() == IB::eOnPress ? 127 : 0;
    }
    else if (getButtonReaction() == IB::eOnPress || m_eType == IA::ePadTrigger)
    {
        onSwitchAction(v);
    }
    else
    {
        // The action waits for the release; only the pressed state has been recorded.
        return;
    }
    processMidiValue(v, out);
}

// Counterpart of onButtonDown. The pressed state is cleared before any early return, so it ends
// with the release even when nothing is sent.
void Assignment::onButtonUp(EventList& out)
{
    if (!isButtonLike())
        return;
    setPressed(false);
    int v = m_nMidiValue;
    if (getButtonBehavior() == IB::eGate)
    {
        m_fValue = 0.0f;
        v = isNoteOrMackieButton(m_eMidiType) ? 0 : m_nMin;
    }
    else if (m_eMidiType == IM::eMackieButton)
    {
        m_fValue = 0.0f;
        v = getButtonReaction() == IB::eOnPress ? 0 : 127;
    }
    else if (getButtonReaction() == IB::eOnRelease && m_eType != IA::ePadTrigger)
    {
        onSwitchAction(v);
    }
    else if (getButtonReaction() == IB::eOnPress)
    {
        // The action already took place on the press.
        return;
    }
    processMidiValue(v, out);
}

// Plays a note with the hit's velocity; other types are treated as a plain button press. Notes
// bypass processMidiValue, so two hits of equal velocity both sound.
void Assignment::onPadDown(int velocity, EventList& out)
{
    if (m_eMidiType != IM::eNote)
    {
        onButtonDown(out);
        return;
    }
    // The second hit on a toggling pad ends the note and starts no new one.
    if (getButtonBehavior() == IB::eToggle && m_fValue > 0.0f)
    {
        m_fValue = 0.0f;
        m_nMidiValue = 0;
        appendNoteEvent(0, out);
        return;
    }
    velocity = std::clamp(velocity, 0, 127);
    // Fits the velocity into a narrower range: with 20..100, a velocity of 64 gives 20 + 40 = 60.
    // The full 0..127 range needs no scaling.
    if (m_nMin > 0 || m_nMax < 127)
        velocity = scale(velocity / 127.0);
    m_nMidiValue = velocity;
    m_fValue = 1.0f;
    appendNoteEvent(velocity, out);
}

// Ends a sounding note. Toggling pads are left out so that their note survives the release; they
// and the remaining cases go on to onButtonUp, which clears the pressed state.
void Assignment::onPadUp(EventList& out)
{
    if (m_eMidiType == IM::eNote && getButtonBehavior() != IB::eToggle && m_fValue > 0.0f)
    {
        m_fValue = 0.0f;
        m_nMidiValue = 0;
        appendNoteEvent(0, out);
        return;
    }
    onButtonUp(out);
}

// For notes, pressure is a switch with two thresholds, which stops a wavering finger from
// retriggering. With on at 0.3 and off at 0.1, 0.35 starts the note, 0.2 holds it and 0.1 ends it.
// Other types send the scaled pressure continuously.
void Assignment::setPadValue(float pressure, EventList& out)
{
    const float a = limitToUnit(pressure);
    if (m_eMidiType != IM::eNote)
    {
        m_fValue = a;
        processMidiValue(scale(a), out);
        return;
    }
    const float onThreshold = getNoteOnThreshold();
    const float offThreshold = getNoteOffThreshold();
    if (m_fValue < 0.5f)
    {
        // The second part keeps zero pressure from starting a note when both thresholds are 0.
        if (a >= onThreshold && (a > 0.0f || a > offThreshold))
        {
            // The velocity is fixed at m_nMax; the pressure only decides whether the note sounds.
            m_nMidiValue = m_nMax;
            m_fValue = 1.0f;
            appendNoteEvent(m_nMax, out);
        }
    }
    else if (a <= offThreshold)
    {
        m_fValue = 0.0f;
        m_nMidiValue = 0;
        appendNoteEvent(0, out);
    }
}

// Lets go of what is still held when the control loses focus, as the physical release may no
// longer reach this assignment. Controls already at zero send nothing.
void Assignment::onFocusLost(EventList& out)
{
    switch (m_eType)
    {
    case IA::ePadPressure:
        if (m_fValue > 0.0f)
            setPadValue(0.0f, out);
        break;
    case IA::ePadTrigger:
        // Only a pad that is down has a note to end; a page change must not send one for every pad.
        if (getButtonBehavior() == IB::eGate && m_fValue > 0.0f)
            onPadUp(out);
        break;
    case IA::eButton:
    case IA::eFootswitch:
    {
        const bool gate = getButtonBehavior() == IB::eGate;
        if (!(gate || getButtonReaction() == IB::eOnPress) || !(m_fValue > 0.0f))
            break;
        // A toggle or increment button loses only its pressed state here and keeps its value;
        // gates and Mackie buttons also send their off value.
        setPressed(false);
        if (gate)
        {
            m_fValue = 0.0f;
            processMidiValue(isNoteOrMackieButton(m_eMidiType) ? 0 : m_nMin, out);
        }
        else if (m_eMidiType == IM::eMackieButton)
        {
            m_fValue = 0.0f;
            processMidiValue(getButtonReaction() == IB::eOnPress ? 0 : 127, out);
        }
        break;
    }
    default:
        break;
    }
}

// Handles a relative turn. Depending on the type it moves a fader position, sends V-Pot movements,
// gathers movement into relative steps, or passes a new absolute position to setValue.
void Assignment::incValueFloat(float delta, EventList& out)
{
    // An infinity or NaN would stay in m_fValue and spoil the movements that follow.
    if (!std::isfinite(delta))
        return;
    const int range = getRange();
    // A smaller range makes the control faster: at 180, a delta of 0.1 counts as 0.2. The relative
    // branch further down uses the unscaled delta.
    const double b = (range != 0 && range != 360) ? double(delta) * 360.0 / range : double(delta);

    switch (m_eMidiType)
    {
    case IM::eMackieChannel:
    case IM::eMackieMaster:
        m_fValue = limitToUnit(float(m_fValue + b));
        processMidiValue(int(roundHalfToEven(double(m_fValue) * 16383.0)), out);
        return;
    case IM::eMackieVPot:
    {
        m_fValue = float(m_fValue + b);
        const long long n = roundHalfToEven(double(m_fValue) * 127.0);
        if (n == 0)
            return;
        // Takes off the part being sent and keeps the fraction: 0.01 is 1.27 units, so 1 is sent
        // and about 0.002 remains, unless processMidiValue then resets the value.
        m_fValue = float(m_fValue - n / 127.0);
        // V-Pot movements: clockwise 1..15, anticlockwise 0x40 + 1..15.
        int send;
        if (n > 0)
            send = int(std::min<long long>(n, 15));
        else if (n >= -15)
            send = int(0x40 - n);
        else
            send = 0x4F;
        processMidiValue(send, out);
        return;
    }
    case IM::eMackieButton:
    case IM::eMackieWheel:
        return;
    default:
        break;
    }

    const bool stripOrLEDKnob =
        m_eType == IA::eTouchStrip || (m_eType == IA::eKnob && hasControlFlag(IA::eFlagLEDStrip));
    const bool noteStrip = m_eMidiType == IM::eNote && stripOrLEDKnob;
    // m_fValue is an accumulator here, not a position. Note strips come this way even in absolute
    // mode, as they send one of two values by direction.
    if (m_eControllerMode != IM::eAbsolute || noteStrip)
    {
        m_fValue += delta;
        const double acc = double(m_fValue) * 100.0;
        const unsigned steps = getSteps();
        // Zero steps would make every movement a full step of nothing; such a control only accumulates.
        if (steps == 0)
            return;
        // With 36 steps a step is 10 units, each 0.01 of delta: a turn of 0.06 only accumulates,
        // and a second one reaches 12 and sends one step.
        const double step = 360.0 / steps;
        if (std::fabs(acc) < step)
            return;
        long long n = roundHalfToEven(acc / step);
        if (m_nInc != 0)
            n *= m_nInc;
        long long send;
        if (noteStrip)
            send = acc >= 0 ? m_nMax : m_nMin;
        else if (m_eControllerMode == IM::eRelativeTwosComplement)
            send = n < 0 ? n + 128 : n;
        else
            send = 64 + n;
        const int value = int(std::clamp<long long>(send, 0, 127));
        processMidiValue(value, out);
        // processMidiValue may have put m_nMidiValue back to rest; this restores the value just
        // sent, while m_fValue stays cleared.
        m_nMidiValue = value;
        return;
    }

    setValue(float(m_fValue + b), out);
}

// Handles wheel ticks, and does nothing for other control types. Ticks may first be gathered into
// steps; the result is sent as a movement, a note or a relative controller, or else moves the
// stored value through its range.
void Assignment::incValueInt(int ticks, EventList& out)
{
    if (m_eType != IA::eWheel || ticks == 0)
        return;

    const long long t = getTicksPerStep();
    long long n = ticks;
    if (getTicksMode() && t >= 2)
    {
        // With 4 ticks per step, 3 ticks are only kept; 3 more make 6, which yields one step and
        // leaves 2. Division truncates towards zero, so anticlockwise remainders stay negative: -6
        // yields -1 and leaves -2.
        const long long s = n + getDeltaTicks();
        if (s == 0 || (-t < s && s < t))
        {
            setDeltaTicks(int(s));
            return;
        }
        setDeltaTicks(int(s % t));
        n = s / t;
    }

    switch (m_eMidiType)
    {
    case IM::eMackieWheel:
        // Clockwise is the count itself, anticlockwise 0x40 plus the count, so -2 becomes 0x42.
        // Calling sendMidi directly lets equal movements through, which processMidiValue could
        // drop as repeats.
        m_nMidiValue = int(n > 0 ? n : 0x40 - n);
        sendMidi(IM::eMackieWheel, out);
        return;
    case IM::eNote:
        // The wheel plays one of two notes (max clockwise, min anticlockwise) with the ticks as velocity.
        if (n > 0)
        {
            // sendMidi takes the note number from m_nMidiID, so the assignment's own ID is
            // overwritten with each turn.
            m_nMidiID = std::uint8_t(m_nMax & 0xFF);
            m_nMidiValue = int(std::min<long long>(n, 0x7FFFFFFF));
        }
        else
        {
            m_nMidiID = std::uint8_t(m_nMin & 0xFF);
            m_nMidiValue = int(std::min<long long>(-n, 0x7FFFFFFF));
        }
        sendMidi(IM::eNote, out);
        return;
    case IM::eControlChange:
        if (m_eControllerMode != IM::eAbsolute)
        {
            long long d = m_nInc != 0 ? n * m_nInc : n;
            if (m_eControllerMode == IM::eRelativeTwosComplement)
                d = d < 0 ? 128 + d : d;
            else
                d = 64 + d;
            m_nMidiValue = int(std::clamp<long long>(d, 0, 127));
            sendMidi(IM::eControlChange, out);
            return;
        }
        break;
    default:
        break;
    }

    // stepIncrement needs a range wider than one value.
    if (m_nMin == m_nMax)
    {
        m_fValue = 0.5f;
        processMidiValue(m_nMin, out);
        return;
    }
    int v;
    stepIncrement(n * m_nInc + m_nMidiValue, v);
    processMidiValue(v, out);
}

// Applies incoming events to this assignment and returns true if at least one changed it. The
// first switch deals with the Mackie types completely; its continue statements move on to the next
// event, so only ordinary MIDI types reach the matching below.
bool Assignment::onMIDIEvents(const EventList& events, bool echo)
{
    if (echo && wantsFeedbackOnly())
        return false;

    bool changed = false;
    // Only host MIDI needs it; an echo reaches one assignment per page and is not slowed by it.
    const bool usesExternal = !echo && usesExternalValue();
    for (const MIDI::Event& e : events)
    {
        const unsigned s = e.status;
        if (s < 0x80) // not a status byte
            continue;
        const unsigned channel = s & 0x0F;

        switch (m_eMidiType)
        {
        case IM::eMackieButton:
            if (!echo && (s == 0x80 || s == 0x90) && e.data1 == m_nMidiID)
            {
                // A note off always means off, whatever velocity it carries.
                const int ext = (s == 0x90 && e.data2 != 0) ? 127 : 0;
                if (ext != m_nExternalValue)
                {
                    m_fValue = ext != 0 ? 1.0f : 0.0f;
                    m_nMidiValue = m_nExternalValue = ext;
                    changed = true;
                }
            }
            continue;
        case IM::eMackieVPot:
            // Feedback for a V-Pot arrives on two controller numbers, 16 and 32 above its ID. Only
            // the external value takes it, so the movement accumulator in m_fValue is untouched.
            if (!echo && s == 0xB0 && (e.data1 == m_nMidiID + 16 || e.data1 == m_nMidiID + 32) &&
                e.data2 != m_nExternalValue)
            {
                m_nExternalValue = e.data2;
                changed = true;
            }
            continue;
        case IM::eMackieChannel:
        case IM::eMackieMaster:
        {
            const bool match = m_eMidiType == IM::eMackieChannel ? (s == 0xE0u + m_nMidiID) : (s == 0xE8);
            // Rejoins the two 7-bit halves, low byte first: 0, 64 gives 8192.
            const int ext = e.data2 * 128 + e.data1;
            if (match && ext != m_nExternalValue)
            {
                m_nMidiValue = m_nExternalValue = ext;
                m_fValue = limitToUnit(ext / 16383.0f);
                changed = true;
            }
            continue;
        }
        case IM::eMackieWheel:
            continue;
        default:
            break;
        }

        // From 0xF0 up the low nibble is part of the message number, not a channel, so it must not
        // be masked off.
        const unsigned kind = s >= 0xF0 ? s : (s & 0xF0);
        const bool noteOff = s >= 0x80 && s <= 0x8F;
        bool accepted = kind == m_eMidiType || (m_eMidiType == IM::eNote && noteOff);
        // Below 0xC0 the first data byte names the note or controller and has to match. From 0xC0
        // up it belongs to the value, so the channel alone decides.
        if (accepted && s < 0xF0)
            accepted = channel == m_nChannel && (s >= 0xC0 || e.data1 == m_nMidiID);
        const bool transportType =
            m_eMidiType == IM::eStart || m_eMidiType == IM::eContinue || m_eMidiType == IM::eStop;
        // Transport types look at each other's messages, because a stop has to switch a start
        // control off and the reverse. Other system messages let in here are skipped when the
        // value is chosen.
        if (transportType && s >= 0xF0)
            accepted = true;
        if (!accepted)
            continue;

        int value;
        switch (m_eMidiType)
        {
        case IM::eNote:
            value = noteOff ? 0 : e.data2;
            break;
        case IM::ePolyPressure:
        case IM::eControlChange:
            value = e.data2;
            break;
        case IM::eProgramChange:
        case IM::eChannelPressure:
            value = e.data1;
            break;
        case IM::ePitchBend:
        case IM::eSongPosition:
            value = e.data2 * 128 + e.data1;
            break;
        case IM::eStart:
        case IM::eContinue:
            if (s == 0xFA || s == 0xFB)
                value = 127;
            else if (s == 0xFC)
                value = 0;
            else
                continue;
            break;
        case IM::eStop:
            if (s == 0xFA || s == 0xFB)
                value = 0;
            else if (s == 0xFC)
                value = 127;
            else
                continue;
            break;
        default:
            continue;
        }

        if (echo)
        {
            // The call stands left of || on purpose: the other way round, it would be skipped once
            // changed is true.
            changed = setMidiValue(value, false) || changed;
        }
        else if (usesExternal)
        {
            if (value != m_nExternalValue)
            {
                // The host's value is kept apart, so the control's own value and position stay as
                // they are.
                m_nExternalValue = value;
                changed = true;
            }
        }
        else
        {
            changed = setMidiValue(value, false) || changed;
        }
    }
    return changed;
}

// Takes a single value with the same choice of target that onMIDIEvents makes for host events.
void Assignment::feedbackMidiValue(int v)
{
    if (usesExternalValue())
        setExternalMidiValue(v);
    else
        setMidiValue(v, false);
}

// Decides from the type, then from the control's own value or the host's. Types outside the Mackie
// range need LED settings to light at all.
bool Assignment::isButtonLEDOn() const
{
    switch (m_eMidiType)
    {
    case IM::eSongPosition:
    case IM::eStart:
    case IM::eContinue:
    case IM::eStop:
        return false;
    default:
        if (m_eMidiType < IM::eMackieButton || m_eMidiType > IM::eMackieWheel)
        {
            if (!hasLEDSettings())
                return false;
        }
        break;
    }

    if (ownValueShown())
    {
        // Only buttons, footswitches and pads have a behaviour and a pressed state.
        const bool hasBehavior = behaviorWord() != eNoWord;
        const auto behavior = getButtonBehavior();
        const bool pressed = isPressed();
        // Lit while held, even if the press has just toggled the value off; after release the
        // value decides.
        if (hasBehavior && (behavior == IB::eToggle || behavior == IB::eTrigger) && pressed)
            return true;
        // The limit lies just below one step of a 0..127 range (1/127), so the LED lights from the
        // first step.
        if (hasBehavior && behavior == IB::eIncrement)
            return m_fValue > 1.0f / 128.0f;
        if (m_eType == IA::ePadPressure)
            return m_nMax < 128 ? m_fValue >= 1.0f / 16384.0f : m_fValue >= 1.0f / 128.0f;
        return m_fValue >= 0.5f;
    }
    // Controls that use the host's value show it; any other control with LED settings stays dark.
    return usesExternalValue() && m_nExternalValue != 0;
}

} // namespace VX::HWL2
