/*
 * Applies batches of control reports from the device to the assignments of the current map, and
 * feeds host MIDI into that map. A control batch is checked for consistency, offered to navigation
 * if its kind takes part in that, then applied under a lock while outgoing MIDI gathers in one
 * list. finishBatchUnlocked sends that list, lets the map hear it as an echo and refreshes the
 * controller. Switch and value batches also record which controls changed, so that the refresh can
 * ask for them through getControlsChangedByEvents.
 */
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MidiSysEx.h"

#include <algorithm>

namespace VX::HWL2
{

namespace
{
using IA = IAssignment;

bool isAbsoluteKnob(const Assignment& a)
{
    return a.getType() == IA::eKnob && a.getKnobKind() == IKnobAssignment::eAbsoluteControl;
}

/// The first non-zero position of a touch entry; 0 when nothing touches the control.
unsigned firstTouchPosition(const TouchEvent& e)
{
    // The reported count is capped at the array's size, so a larger count cannot read past the
    // end. Positions 0, 312 give 312.
    const unsigned count = std::min<unsigned>(e.m_nPositionCount, TouchEvent::s_nMaxPositions);
    for (unsigned i = 0; i < count; ++i)
    {
        if (e.m_aPositions[i] != 0)
            return e.m_aPositions[i];
    }
    return 0;
}

/// A batch's outgoing MIDI in the storage its handler keeps between batches, given back at the end.
class BatchOutput
{
public:
    explicit BatchOutput(MapHandler::EventList& kept) : m_rKept(kept), m_vecEvents(std::move(kept))
    {
        m_vecEvents.clear();
    }
    // Hands the storage back on every exit. The batch functions declare this object after their
    // lock, so it is destroyed first and the kept list is touched only while the lock is held.
    ~BatchOutput() { m_rKept = std::move(m_vecEvents); }
    BatchOutput(const BatchOutput&) = delete;
    BatchOutput& operator=(const BatchOutput&) = delete;

    MapHandler::EventList& events() { return m_vecEvents; }

private:
    MapHandler::EventList& m_rKept;
    MapHandler::EventList m_vecEvents;
};

void applySwitchRule(Assignment& a, bool pressed, MapHandler::EventList& out)
{
    if (pressed)
        a.onButtonDown(out);
    else
        a.onButtonUp(out);
}
} // namespace

// Callers run this before they take the batch lock. It shrinks the record itself, so the entry
// count has to be read again afterwards.
template <class TMsg, class Fn>
void MapHandler::navigationPass(TMsg& record, Fn consumes)
{
    // A consumed entry is taken out; the entry that moves into its place is offered next.
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        if (consumes(record.getEntry(i)))
            record.removeEntry(i);
        else
            ++i;
    }
}

// Ends a batch. Sending comes first because the echo can add to the list of changed controls,
// which the update that follows may read.
void MapHandler::finishBatchUnlocked(const EventList& out, bool changed)
{
    if (!out.empty() && m_pController != nullptr && m_pCurrentMap != nullptr)
        sendOutputUnlocked(out);
    if (changed)
    {
        // Marks the update as caused by control events only for the duration of this call; other
        // updates get no list.
        m_bUpdateFromControlEvents = true;
        updateController(tUpdateData(eUpdateValues));
        m_bUpdateFromControlEvents = false;
    }
    // Ends the validity of the list, so batches that never start one, such as pads and touch
    // controls, report no known set.
    m_bEventControlsKnown = false;
}

// Must run before the first noteEventControlUnlocked of a batch, or entries of the previous batch
// would remain. The two vectors are filled in step: the same index means the same control.
void MapHandler::startEventControlsUnlocked()
{
    m_vecEventControls.clear();
    m_vecEventAssignments.clear();
    m_bEventControlsKnown = true;
}

void MapHandler::noteEventControlUnlocked(unsigned controlId, const Assignment& a)
{
    m_vecEventControls.push_back(controlId);
    m_vecEventAssignments.push_back(&a);
    // A control with children (the parts of a colour LED) changes more than its own state.
    m_bEventControlsKnown = m_bEventControlsKnown && a.getChildren().empty();
}

// Gives the list only when it is complete for a value update made by finishBatchUnlocked. A null
// pointer means that the changed controls are not known, not that nothing changed.
const std::vector<unsigned>* MapHandler::getControlsChangedByEvents(const tUpdateData& data) const
{
    return m_bUpdateFromControlEvents && m_bEventControlsKnown && data.m_eCause == eUpdateValues
               ? &m_vecEventControls
               : nullptr;
}

std::uint32_t MapHandler::getOutputPortUnlocked() const
{
    return m_pCurrentMap != nullptr ? m_pCurrentMap->getMidiPortProperty(eMidiPortTypeInternal)
                                    : std::uint32_t(eMidiPortTypeInternal);
}

void MapHandler::doDeferredWorkUnlocked() const
{
    if (m_pCurrentMap != nullptr)
        m_pCurrentMap->applyPendingEchoes();
}

// Needs a controller, a current map and at least one event, since it uses all three without
// testing; finishBatchUnlocked and midiOut test them first.
void MapHandler::sendOutputUnlocked(const EventList& events)
{
    // The offer count is read after sending and before the echo, so the difference belongs to the
    // echo alone.
    m_pController->sendMIDIEvents(events, eMidiPortType(getOutputPortUnlocked()), 0);
    // The echo lets other assignments of the same message follow the control.
    const std::uint64_t offers = m_pCurrentMap->getMIDIOfferCount();
    m_pCurrentMap->onMIDIEvents(events, true);
    // The pages not shown take the echo before anything else looks at them.
    if (m_pCurrentMap->hasPendingEchoes())
        noteDeferredWork();
    if (m_bEventControlsKnown)
    {
        // What the echo changed is known only when it went through the template's index of listeners.
        m_bEventControlsKnown = m_pCurrentMap->getMIDIOfferCount() == offers + 1;
        // If the count was 7 before, it must be exactly 8 now. With no offer or several, the last
        // offer's changes would not cover the whole echo, and the list is given up.
        if (m_bEventControlsKnown)
            for (const Assignment* a : m_pCurrentMap->getLastOfferChanges())
            {
                // Not the look-up's answer: the global page's assignment of that control comes first.
                m_vecEventControls.push_back(a->getControlIndex());
                // The null entry keeps both vectors the same length.
                m_vecEventAssignments.push_back(nullptr);
                m_bEventControlsKnown = m_bEventControlsKnown && a->getChildren().empty();
            }
    }
    if (m_fnMidiActivity)
    {
        // Only the last event's status is reported. A status of 0 becomes 1, because 0 in this
        // call stands for a direction without traffic.
        const std::uint8_t status = events.back().status;
        m_fnMidiActivity(0, status != 0 ? status : 1);
    }
}

void MapHandler::midiOut(const EventList& events)
{
    if (m_pController == nullptr || m_pCurrentMap == nullptr || events.empty())
        return;
    sendOutputUnlocked(events);
}

// A disabled control can still become the last touched one, but not the last processed one. Moving
// the same control repeatedly calls the touch callback once, until another control is touched or
// forgetLastTouchedControl clears the memory.
void MapHandler::onControlProcessed(unsigned controlId, bool enabled, bool active)
{
    if (enabled)
        m_nLastProcessedControl = controlId;
    if (active && controlId != m_nLastTouchedControl)
    {
        m_nLastTouchedControl = controlId;
        if (m_fnControlTouched)
            m_fnControlTouched(controlId, enabled, active);
    }
}

void MapHandler::forgetLastTouchedControl()
{
    tAutoLock lock(*this, eLockWrite);
    m_nLastTouchedControl = kNoControl;
}

// --- switches ---

void MapHandler::processSwitchUnlocked(Assignment& a, bool pressed, EventList& out, bool& changed)
{
    if (!a.isEnabled())
        return;
    // With focus the stored state is trusted, so a repeated press or release produces neither
    // output nor a change.
    if (hasFocus())
    {
        if (a.isPressed() != pressed)
        {
            applySwitchRule(a, pressed, out);
            changed = true;
        }
        return;
    }
    // Without the focus the device's own state is unknown: always send the transition into the event's
    // state and leave the stored state as it was.
    EventList scratch;
    // Stored pressed, event pressed: the release goes to scratch and the press to out, ending
    // pressed. Stored released, event pressed: the press goes to out and the undoing release to
    // scratch, ending released. What lands in scratch is never sent.
    if (a.isPressed() == pressed)
    {
        applySwitchRule(a, !pressed, scratch);
        applySwitchRule(a, pressed, out);
    }
    else
    {
        applySwitchRule(a, pressed, out);
        applySwitchRule(a, !pressed, scratch);
    }
    changed = true;
}

void MapHandler::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    navigationPass(record,
                   [this](const SwitchEvent& e)
                   {
                       const bool pressed = e.m_nState != 0;
                       // Touch state is reported for its side effect only; whether the entry is
                       // consumed is decided by the navigation call below.
                       if (isCapacitiveTouch(e.m_nIndex))
                           onAnyCapacitiveTouchChanged(pressed);
                       return handleNavigationSwitch(e.m_nIndex, pressed);
                   });
    // Read after the navigation pass, so a batch that navigation used up completely returns
    // without taking the lock.
    const std::uint32_t count = record.getEntryCount();
    if (count == 0)
        return;

    tAutoLock lock(*this, eLockWriteForEvents);
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr)
        return;
    BatchOutput output(m_vecBatchOutput);
    EventList& out = output.events();
    bool changed = false;
    startEventControlsUnlocked();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const SwitchEvent e = record.getEntry(i);
        const unsigned id = makeControlId(ControlIdType::Switch, e.m_nIndex);
        Assignment* a = map->getAssignmentByID(id);
        if (a == nullptr)
            continue;
        const bool pressed = e.m_nState != 0;
        // Kept per entry, so that a switch which did not change is not listed because an earlier
        // one in the batch did.
        bool switched = false;
        processSwitchUnlocked(*a, pressed, out, switched);
        if (switched)
            noteEventControlUnlocked(id, *a);
        changed = changed || switched;
        onControlProcessed(id, a->isEnabled(), pressed);
    }
    finishBatchUnlocked(out, changed);
}

// --- continuous controls ---

template <class TMsg, class Fn>
void MapHandler::processValueBatch(TMsg& record, ControlIdType type, Fn apply)
{
    // Shared by pedals, potis, encoders and jogwheels: the caller checks consistency and runs any
    // navigation first, and apply decides how the entry's value reaches the assignment.
    tAutoLock lock(*this, eLockWriteForEvents);
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr)
        return;
    BatchOutput output(m_vecBatchOutput);
    EventList& out = output.events();
    bool changed = false;
    startEventControlsUnlocked();
    const std::uint32_t count = record.getEntryCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const auto e = record.getEntry(i);
        const unsigned id = makeControlId(type, e.m_nIndex);
        Assignment* a = map->getAssignmentByID(id);
        if (a == nullptr)
            continue;
        if (a->isEnabled())
        {
            // An applied entry counts as a change even if the assignment ends up with the same
            // value.
            apply(*a, e, out);
            changed = true;
            noteEventControlUnlocked(id, *a);
        }
        // An entry here means movement, so it counts as active whatever its value, even for a
        // disabled assignment.
        onControlProcessed(id, a->isEnabled(), true);
    }
    finishBatchUnlocked(out, changed);
}

void MapHandler::onPedalEvents(MsgPedalsChanged& record)
{
    if (!record.isConsistent())
        return;
    processValueBatch(record, ControlIdType::Pedal,
                      [](Assignment& a, const ValueEvent& e, EventList& out)
                      { a.setValue(e.m_fValue, out); });
}

void MapHandler::onPotiEvents(MsgPotisChanged& record)
{
    if (!record.isConsistent())
        return;
    // The first batch after a connection reports where the knobs stand, not a user's move.
    if (!m_bSkipPotiNavigation.exchange(false))
    {
        navigationPass(record,
                       [this](const ValueEvent& e) { return handleNavigationPoti(e.m_nIndex, e.m_fValue); });
    }
    processValueBatch(record, ControlIdType::Poti,
                      [](Assignment& a, const ValueEvent& e, EventList& out)
                      {
                          // The same float is a position for an absolute knob and a step to add
                          // for other assignments.
                          if (isAbsoluteKnob(a))
                              a.setValue(e.m_fValue, out);
                          else
                              a.incValueFloat(e.m_fValue, out);
                      });
}

void MapHandler::onEncoderEvents(MsgEncodersChanged& record)
{
    if (!record.isConsistent())
        return;
    // The exchange clears the flag as it reads it, so just one batch after a connection bypasses
    // navigation.
    if (!m_bSkipEncoderNavigation.exchange(false))
    {
        navigationPass(record, [this](const EncoderEvent& e)
                       { return handleNavigationEncoder(e.m_nIndex, e.m_nSteps); });
    }
    processValueBatch(record, ControlIdType::Encoder,
                      [](Assignment& a, const EncoderEvent& e, EventList& out)
                      { a.incValueInt(e.m_nSteps, out); });
}

void MapHandler::onJogwheelEvents(MsgJogwheelsChanged& record)
{
    if (!record.isConsistent())
        return;
    // Jogwheels have no navigation pass; their steps go straight to the assignments.
    processValueBatch(record, ControlIdType::Jogwheel,
                      [](Assignment& a, const JogwheelEvent& e, EventList& out)
                      { a.incValueInt(e.m_nSteps, out); });
}

// --- pads ---

void MapHandler::onPadEvents(MsgPadsChanged& record)
{
    if (!record.isConsistent())
        return;
    // Navigation is offered all pad event types, including the switch-on and switch-off events
    // that the loop below drops.
    navigationPass(record, [this](const PadEvent& e)
                   { return handleNavigationPad(e.m_nPad, ePadEventType(e.m_eType)); });
    tAutoLock lock(*this, eLockWriteForEvents);
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr)
        return;
    const auto curve = eVelocityCurve(map->getTemplateIntegerProperty(kMapPropVelocityCurve, 0));
    BatchOutput output(m_vecBatchOutput);
    EventList& out = output.events();
    bool changed = false;
    const std::uint32_t count = record.getEntryCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const PadEvent e = record.getEntry(i);
        // Switch-on and switch-off below the hit threshold are not played.
        if (e.m_eType == ePadSwitchOn || e.m_eType == ePadSwitchOff)
            continue;
        // Pressure has its own control id, so a pad's hits and its pressure can drive different
        // assignments. The remaining types share the hit id.
        const ControlIdType type =
            e.m_eType == ePadPressure ? ControlIdType::PadPressure : ControlIdType::PadHit;
        const unsigned id = makeControlId(type, e.m_nPad);
        Assignment* a = map->getAssignmentByID(id);
        if (a == nullptr)
            continue;
        if (a->isEnabled())
        {
            switch (e.m_eType)
            {
            case ePadHitOn:
            {
                const float velocity = Interfaces::PadControl::calcPadVelocity_f(e.m_fValue, curve);
                // Velocity 1.0 gives 127. A result of 1.2 would give 152 and is clamped to 127
                // below, so the assignment stays within the MIDI data range.
                const long long midi = DETAIL::roundHalfToEven(double(velocity) * 127.0);
                a->onPadDown(int(std::clamp<long long>(midi, 0, 127)), out);
                changed = true;
                break;
            }
            case ePadHitOff:
                a->onPadUp(out);
                changed = true;
                break;
            case ePadPressure:
                a->setPadValue(e.m_fValue, out);
                changed = true;
                break;
            default:
                break;
            }
        }
        // Only a hit counts as a touch; release and pressure merely update the last processed
        // control.
        onControlProcessed(id, a->isEnabled(), e.m_eType == ePadHitOn);
    }
    finishBatchUnlocked(out, changed);
}

// --- touch controls ---

void MapHandler::onTouchEvents(MsgTouchControlsChanged& record)
{
    if (!record.isConsistent())
        return;
    tAutoLock lock(*this, eLockWriteForEvents);
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr)
        return;
    BatchOutput output(m_vecBatchOutput);
    EventList& out = output.events();
    bool changed = false;
    const std::uint32_t count = record.getEntryCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const TouchEvent e = record.getEntry(i);
        const unsigned touchId = makeControlId(ControlIdType::Touch, e.m_nIndex);
        const unsigned switchId = makeTouchSwitchTwinId(e.m_nIndex);
        Assignment* touch = map->getAssignmentByID(touchId);
        Assignment* button = map->getAssignmentByID(switchId);
        // A touch control acts through two assignments, the position and its switch twin. If
        // either is missing, the entry is skipped and the stored position stays as it was.
        if (touch == nullptr || button == nullptr)
            continue;
        const unsigned position = firstTouchPosition(e);
        const unsigned previous = touch->getLastTouchPosition();
        // Stored even when the assignments are disabled, so that later entries are compared with
        // the finger's real position. The old value must be read first.
        touch->setLastTouchPosition(position);
        if (position == 0)
        {
            // Zero after zero is no transition, so the button gets no second release.
            if (previous == 0)
                continue;
            // The finger was lifted.
            if (button->isEnabled())
            {
                button->onButtonUp(out);
                changed = true;
            }
            onControlProcessed(switchId, button->isEnabled(), true);
            continue;
        }
        // The button goes down only on first contact. Sliding from 200 to 300 moves the value
        // without another press.
        if (previous == 0)
        {
            if (button->isEnabled())
            {
                button->onButtonDown(out);
                changed = true;
            }
            onControlProcessed(switchId, button->isEnabled(), true);
        }
        if (previous != position)
        {
            if (touch->isEnabled())
            {
                // Positions run from 1 to 1024; the delta moves the assignment to the touched place.
                const float x = position < 1024 ? float(position - 1) / 1023.0f : 1.0f;
                // Position 1 gives x = 0 and 1024 gives 1. With a current value of 0.25, touching
                // 1024 adds 0.75. Lifting the finger does not come here, so the value stays.
                touch->incValueFloat(x - touch->getValue(), out);
                changed = true;
            }
            onControlProcessed(touchId, touch->isEnabled(), true);
        }
    }
    finishBatchUnlocked(out, changed);
}

// --- host MIDI ---

void MapHandler::onMidiEvents(MsgMidiBase& record)
{
    if (!record.isConsistent())
        return;
    tAutoLock lock(*this, eLockWrite);
    ControllerMap* map = m_pCurrentMap;
    if (map == nullptr)
        return;
    // MIDI on the port the template sends to is its own output coming back: ignore it.
    if (std::uint32_t(record.getPortType()) == map->getTemplateIntegerProperty(kMapPropMidiPort, 0))
        return;
    const std::uint32_t count = record.getWordCount();
    if (count == 0)
        return;

    EventList events;
    bool changed = false;
    std::uint32_t i = 0;
    while (i < count)
    {
        const std::uint32_t word = record.getWord(i);
        // The status is in the lowest byte of the word; anything but 0xF0 is one complete event in
        // a single word.
        if ((word & 0xFFu) != 0xF0u)
        {
            events.push_back(MIDI::Event::fromWord(word));
            ++i;
            continue;
        }
        // System exclusive: header word (0xF0 and three id bytes), length word, ceil(length / 4) words.
        if (std::uint64_t(i) + 1 >= count)
            break;
        // Events collected so far go to the map before the system exclusive message, which keeps
        // the order of arrival.
        if (!events.empty())
        {
            // The call stands left of the || so that it runs even when changed is already true.
            changed = map->onMIDIEvents(events, false) || changed;
            events.clear();
        }
        const std::uint32_t length = record.getWord(i + 1);
        // A length of 5 gives (5 + 3) / 4 = 2 words. The 64-bit sum cannot wrap for lengths near
        // the 32-bit limit.
        const std::uint64_t dataWords = (std::uint64_t(length) + 3) / 4;
        // With i = 0 and 4 words in the record, length 5 fits (3 < 4) but length 9 needs 3 data
        // words and ends the loop. The test comes before the buffer is allocated, so its size is
        // bounded by the record.
        if (std::uint64_t(i) + 1 + dataWords >= count)
            break;
        // The id bytes are stored lowest first: the word 0x332211F0 gives the id 0x112233.
        const std::uint32_t id = ((word >> 8) & 0xFFu) << 16 | ((word >> 16) & 0xFFu) << 8 | (word >> 24);
        std::vector<std::uint8_t> data(length);
        record.readBytes(MsgMidiBase::s_nWordsOffset + 4 * (std::size_t(i) + 2), data.data(), length);
        changed = map->onSysExEvent(MIDI::SysEx(id, std::move(data))) || changed;
        // Steps over header, length and data, including padding in the last data word; length 5
        // advances by 4.
        i += std::uint32_t(2 + dataWords);
    }
    // Also reached after a break, so events collected before a truncated message are still
    // delivered.
    if (!events.empty())
        changed = map->onMIDIEvents(events, false) || changed;
    // Made without the control-event mark, so getControlsChangedByEvents gives no list for this
    // update.
    if (changed)
        updateController(tUpdateData(eUpdateValues));
    if (m_fnMidiActivity)
    {
        std::uint8_t in = 64;
        // The list is empty here when the batch ended with a complete system exclusive message;
        // the preset value is then reported instead of a status.
        if (!events.empty())
            in = events.back().status != 0 ? events.back().status : 1;
        m_fnMidiActivity(in, 0);
    }
}

} // namespace VX::HWL2
