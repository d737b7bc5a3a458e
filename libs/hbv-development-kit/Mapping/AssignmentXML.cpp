// The XML element of one assignment: how it is written into a page's element and read back.
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/MapStrings.h"
#include "vx/hwl2/XMLStreamWriter.h"
#include "vx/hwl2/XMLUtil.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

namespace VX::HWL2
{

namespace
{

using IA = IAssignment;
using IM = IMidiAssignment;
using IB = IButtonAssignment;

// The name the writer gives the element; typeOfElement() turns it back. Both pad types share "pad"
// and are told apart by the "subtype" attribute.
const char* elementNameOfType(IA::eType type)
{
    switch (type)
    {
    case IA::eKnob:
        return "knob";
    case IA::ePedal:
        return "pedal";
    case IA::eButton:
        return "button";
    case IA::eFootswitch:
        return "footswitch";
    case IA::eWheel:
        return "wheel";
    case IA::ePadTrigger:
    case IA::ePadPressure:
        return "pad";
    case IA::eLED:
        return "led";
    case IA::eTouchStrip:
        return "touchstrip";
    default:
        return "unknown";
    }
}

// The type an element stands for; false for any other name (also "unknown").
bool typeOfElement(const pugi::xml_node& node, IA::eType& type)
{
    // "pad" is missing here because its type depends on an attribute; it is handled first, below.
    static const struct
    {
        const char* strName;
        IA::eType eType;
    } s_aTypes[] = {{"knob", IA::eKnob},
                    {"pedal", IA::ePedal},
                    {"button", IA::eButton},
                    {"footswitch", IA::eFootswitch},
                    {"wheel", IA::eWheel},
                    {"led", IA::eLED},
                    {"touchstrip", IA::eTouchStrip}};
    const char* name = node.name();
    if (XMLUtil::isName(name, "pad"))
    {
        // A missing or different subtype counts as a trigger pad.
        type = XMLUtil::isName(node.attribute("subtype").value(), "pressure") ? IA::ePadPressure
                                                                              : IA::ePadTrigger;
        return true;
    }
    for (const auto& entry : s_aTypes)
    {
        if (XMLUtil::isName(name, entry.strName))
        {
            type = entry.eType;
            return true;
        }
    }
    return false;
}

// The element of a MIDI kind and whether it carries the MIDI ID; null for a kind outside the table.
const char* midiKindElement(IM::eMidiRemoteType type, bool& withID)
{
    // Cleared first, so that kinds without a number, and those outside the table, need not set it.
    withID = false;
    switch (type)
    {
    case IM::eMackieButton:
        withID = true;
        return "mcu-button";
    case IM::eMackieVPot:
        withID = true;
        return "mcu-vpot";
    case IM::eMackieChannel:
        withID = true;
        return "mcu-channel";
    case IM::eMackieMaster:
        return "mcu-master";
    case IM::eMackieWheel:
        return "mcu-wheel";
    case IM::eNote:
        withID = true;
        return "note";
    case IM::ePolyPressure:
        withID = true;
        return "polyat";
    case IM::eControlChange:
        withID = true;
        return "controller";
    case IM::eProgramChange:
        return "program";
    case IM::eChannelPressure:
        return "channelat";
    case IM::ePitchBend:
        return "pitchbend";
    case IM::eSongPosition:
        return "songpos";
    case IM::eStart:
        return "start";
    case IM::eContinue:
        return "continue";
    case IM::eStop:
        return "stop";
    default:
        return nullptr;
    }
}

// Relies on the order of the enumerators: the Mackie kinds must stay together, from button to
// wheel.
bool isMackieType(IM::eMidiRemoteType type)
{
    return type >= IM::eMackieButton && type <= IM::eMackieWheel;
}

// Null for a behaviour without a word; the writer then leaves the whole element out.
const char* behaviorWordOf(IB::eButtonBehavior behavior)
{
    switch (behavior)
    {
    case IB::eToggle:
        return s_strToggle;
    case IB::eTrigger:
        return s_strTrigger;
    case IB::eGate:
        return s_strGate;
    case IB::eIncrement:
        return s_strInc;
    default:
        return nullptr;
    }
}

// The child elements the reader knows. Element names are looked up once in a sorted table; the
// touch-strip settings come last, in the order of their limits.
enum class eTag
{
    // The order carries meaning. needsText() lets tags up to eDisplay through without text, and
    // tags from eTouchstripFirst on go to the touch-strip reader, so the place of a new tag
    // decides how it is treated.
    eNone,
    eEnabled,
    eDisabled,
    eProgram,
    eChannelAt,
    ePitchBend,
    eSongPos,
    eStart,
    eContinue,
    eStop,
    eMcuMaster,
    eMcuWheel,
    eDisplay, // without text
    eName,
    eNote,
    ePolyAt,
    eController,
    eMcuButton,
    eMcuVPot,
    eMcuChannel,
    eChannel,
    eMin,
    eMax,
    eInc,
    eDec,
    eWrap,
    eDefault,
    eLast,
    eLastExt,
    eDeltaTicks,
    eRange,
    eSteps,
    eAbsolute,
    eBipolar,
    eVertical,
    eBehavior,
    eReaction,
    eNoteOnPressure,
    eNoteOffPressure,
    eLEDPattern,
    eTouchstripFirst,
    eTouchstripMode = eTouchstripFirst,
    eTouchstripWalls,
    eTouchstripGravity,
    eTouchstripFriction,
    eTouchstripSpringStrength,
    eTouchstripLedMode,
    eTouchstripSteps,
    eTouchstripDisplay,
    eTouchstripRelative,
};

struct tTagName
{
    const char* strName;
    eTag eValue;
};

// Two names may stand for one tag: "off" and "on" are the button words for "min" and "max" and
// fill the same fields. An entry's position is stored in the slot table below, which is rebuilt
// from this list at compile time.
constexpr tTagName s_aTags[] = {
    {"TouchstripDisplay", eTag::eTouchstripDisplay},
    {"TouchstripFriction", eTag::eTouchstripFriction},
    {"TouchstripGravity", eTag::eTouchstripGravity},
    {"TouchstripLedMode", eTag::eTouchstripLedMode},
    {"TouchstripMode", eTag::eTouchstripMode},
    {"TouchstripRelative", eTag::eTouchstripRelative},
    {"TouchstripSpringStrength", eTag::eTouchstripSpringStrength},
    {"TouchstripSteps", eTag::eTouchstripSteps},
    {"TouchstripWalls", eTag::eTouchstripWalls},
    {"absolute", eTag::eAbsolute},
    {"behavior", eTag::eBehavior},
    {"bipolar", eTag::eBipolar},
    {"channel", eTag::eChannel},
    {"channelat", eTag::eChannelAt},
    {"continue", eTag::eContinue},
    {"controller", eTag::eController},
    {"dec", eTag::eDec},
    {"default", eTag::eDefault},
    {"delta-ticks", eTag::eDeltaTicks},
    {"disabled", eTag::eDisabled},
    {"display", eTag::eDisplay},
    {"enabled", eTag::eEnabled},
    {"inc", eTag::eInc},
    {"last", eTag::eLast},
    {"lastExt", eTag::eLastExt},
    {"ledPattern", eTag::eLEDPattern},
    {"max", eTag::eMax},
    {"mcu-button", eTag::eMcuButton},
    {"mcu-channel", eTag::eMcuChannel},
    {"mcu-master", eTag::eMcuMaster},
    {"mcu-vpot", eTag::eMcuVPot},
    {"mcu-wheel", eTag::eMcuWheel},
    {"min", eTag::eMin},
    {"name", eTag::eName},
    {"note", eTag::eNote},
    {"note-off-pressure", eTag::eNoteOffPressure},
    {"note-on-pressure", eTag::eNoteOnPressure},
    {"off", eTag::eMin},
    {"on", eTag::eMax},
    {"pitchbend", eTag::ePitchBend},
    {"polyat", eTag::ePolyAt},
    {"program", eTag::eProgram},
    {"range", eTag::eRange},
    {"reaction", eTag::eReaction},
    {"songpos", eTag::eSongPos},
    {"start", eTag::eStart},
    {"steps", eTag::eSteps},
    {"stop", eTag::eStop},
    {"vertical", eTag::eVertical},
    {"wrap", eTag::eWrap},
};

/// FNV-1a of a name: the tag table's hash, the same at compile time and for names read.
constexpr std::uint32_t tagHashStep(std::uint32_t hash, char c)
{
    // The cast keeps a character above 127 from being sign-extended, which would alter the upper
    // bits of the hash. The product wraps modulo 2^32, as the hash requires.
    return (hash ^ static_cast<unsigned char>(c)) * 16777619u;
}
constexpr std::uint32_t s_nTagHashStart = 2166136261u;
constexpr std::size_t s_nTagSlots = 256;

/// The tag names by hash (open addressing, the index of the name in `s_aTags` plus one; 0 is free): every
/// child element of every assignment is looked up here.
constexpr std::array<std::uint8_t, s_nTagSlots> makeTagSlots()
{
    std::array<std::uint8_t, s_nTagSlots> slots{};
    for (std::size_t i = 0; i < std::size(s_aTags); ++i)
    {
        std::uint32_t hash = s_nTagHashStart;
        for (const char* c = s_aTags[i].strName; *c != 0; ++c)
            hash = tagHashStep(hash, *c);
        std::size_t slot = hash % s_nTagSlots;
        // A taken slot sends the name to the next one, with slot 255 followed by slot 0. tagOf()
        // walks the same way, so both must keep the same step.
        while (slots[slot] != 0)
            slot = (slot + 1) % s_nTagSlots;
        // Stored plus one, because 0 marks a free slot.
        slots[slot] = static_cast<std::uint8_t>(i + 1);
    }
    return slots;
}
constexpr std::array<std::uint8_t, s_nTagSlots> s_aTagSlots = makeTagSlots();
// Free slots are what ends the search for an unknown name in tagOf(). The limit of fewer than 64
// names also keeps index plus one within a byte.
static_assert(std::size(s_aTags) < s_nTagSlots / 4, "the tag table stays sparse");

// Hashes the name exactly as makeTagSlots() did and walks from its slot to the first free one. The
// name is compared at each stop, since different names can land in the same place; reaching a free
// slot means the name is unknown.
eTag tagOf(const char* name)
{
    std::uint32_t hash = s_nTagHashStart;
    for (const char* c = name; *c != 0; ++c)
        hash = tagHashStep(hash, *c);
    for (std::size_t slot = hash % s_nTagSlots; s_aTagSlots[slot] != 0; slot = (slot + 1) % s_nTagSlots)
    {
        const tTagName& entry = s_aTags[s_aTagSlots[slot] - 1];
        if (XMLUtil::isName(name, entry.strName))
            return entry.eValue;
    }
    return eTag::eNone;
}

bool needsText(eTag tag)
{
    return tag > eTag::eDisplay;
}

/// The longest quoted piece of a refused text in a message.
constexpr std::size_t s_nAssignmentQuoteMax = 24;
/// The largest value, increment or step of any MIDI kind, either sign (14 bits).
constexpr long s_nAssignmentValueLimit = 16383;

/// The element's whole text as a decimal integer from `lowest` to `highest` (blanks around it allowed);
/// false for anything else: no digits, other characters, a sign where none may stand, a larger value.
bool parseAssignmentInteger(const char* text, long lowest, long highest, long& value)
{
    // A view, so trimming blanks moves its ends without copying the text.
    std::string_view digits(text);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
        digits.remove_prefix(1);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back())))
        digits.remove_suffix(1);
    bool negative = false;
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+'))
    {
        // One sign is taken off; a second one fails the digit test below. A minus is accepted at
        // this point even where `lowest` is 0, and the range check at the end then refuses "-5".
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Nine digits hold every value a template has, and cannot overflow a long.
    if (digits.empty() || digits.size() > 9)
        return false;
    long n = 0;
    for (const char c : digits)
    {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    // " -12 " gives -12, while "12a" and an empty text are refused before this line. `value` is
    // also set when the number is out of range, so callers use it only after true.
    value = negative ? -n : n;
    return value >= lowest && value <= highest;
}

/// Why a number element was refused: its text (shortened) and the values it may hold.
std::string describeRefusedAssignmentNumber(const char* text, const std::string& allowed)
{
    // A text of 30 characters is shown as its first 24 and "...". With the text 200 for a note,
    // the message reads: "200" is not a MIDI number from 0 to 127.
    std::string shown(text);
    if (shown.size() > s_nAssignmentQuoteMax)
        shown = shown.substr(0, s_nAssignmentQuoteMax) + "...";
    return "\"" + shown + "\" is not " + allowed;
}

} // namespace

// Writes the element that read() takes back. Settings at their usual value are mostly left out,
// and the MIDI kind stands before the channel and the value limits, an order the reader depends on
// for pitch bend. Attributes are written before the first child element, as they belong to the
// start tag.
void Assignment::write(XMLStreamWriter& out, bool withLiveState) const
{
    out.startElement(elementNameOfType(m_eType));

    // The presence of "ticks" is itself the switch: the reader turns ticks mode on when it finds
    // the attribute.
    if (m_eType == IA::eWheel && getTicksMode())
        out.attribute("ticks", getTicksPerStep());
    else if (m_eType == IA::ePadTrigger || m_eType == IA::ePadPressure)
        out.attribute("subtype", m_eType == IA::ePadTrigger ? "trigger" : "pressure");
    // An element without a version reads as 0, which makes read() convert the steps of old
    // relative knobs. Writing 1 keeps that conversion from touching current data.
    out.attribute("version", 1);
    if (!m_strControlID.empty())
        out.attribute("id", m_strControlID);

    if (m_eType == IA::eLED)
    {
        out.startElement("display");
        out.attribute("type", unsigned(getLEDDisplayType()));
        // Colours are written for display type 0 with this one colour type; other LEDs get a
        // display element with just the type.
        if (getLEDDisplayType() == 0 && getLEDColorType() == ILEDProperties::eColorType1)
        {
            out.startElement("unit");
            out.attribute("color-type", 1);
            out.attribute("color-mode", getLEDColorMode() > 3 ? 0u : unsigned(getLEDColorMode()));
            out.attribute("color-on-index", getLEDOnColorIndex());
            out.attribute("color-off-index", getLEDOffColorIndex());
            out.endElement();
        }
        out.endElement();
    }
    else if (m_eType == IA::eTouchStrip)
    {
        // These names have to match the tag table, whose touch-strip tags readTouchStripSetting()
        // limits one by one.
        const tTouchStripSettings ts = getTouchStripSettings();
        out.textElement("range", static_cast<long long>(getRange()));
        out.textElement("steps", static_cast<unsigned long long>(getSteps()));
        out.textElement("TouchstripMode", static_cast<unsigned long long>(ts.nMode));
        out.textElement("TouchstripWalls", static_cast<unsigned long long>(ts.nWalls));
        out.textElement("TouchstripGravity", static_cast<unsigned long long>(ts.nGravity));
        out.textElement("TouchstripFriction", static_cast<unsigned long long>(ts.nFriction));
        out.textElement("TouchstripSpringStrength", static_cast<unsigned long long>(ts.nSpringStrength));
        out.textElement("TouchstripLedMode", static_cast<unsigned long long>(ts.nLEDMode));
        out.textElement("TouchstripSteps", static_cast<unsigned long long>(ts.nTouchStripSteps));
        out.textElement("TouchstripDisplay", static_cast<unsigned long long>(ts.nDisplay));
        out.textElement("TouchstripRelative", static_cast<unsigned long long>(ts.nRelative));
    }

    // Only a label of the control's own is stored; a default one is made again from the MIDI
    // settings.
    if (!m_strLabel.empty())
        out.textElement("name", m_strLabel);
    // "enabled" is not written, because read() starts from an enabled control.
    if (!m_bEnabled)
        out.emptyElement("disabled");

    bool withID = false;
    if (const char* kind = midiKindElement(m_eMidiType, withID))
    {
        out.startElement(kind);
        // Absolute mode is what the reader assumes without a "mode" attribute, so it is not
        // written.
        if (m_eMidiType == IM::eControlChange && m_eControllerMode != IM::eAbsolute)
        {
            const char* mode = m_eControllerMode == IM::eRelativeTwosComplement ? s_strComp
                               : m_eControllerMode == IM::eRelativeOffset       ? s_strOffset
                                                                                : nullptr;
            if (mode)
                out.attribute("mode", mode);
        }
        if (withID)
            out.text(unsigned(m_nMidiID));
        out.endElement();
    }

    // Mackie kinds and kinds above 239 get neither a channel nor value limits.
    if (m_eMidiType <= 239 && !isMackieType(m_eMidiType))
    {
        out.textElement("channel", static_cast<unsigned long long>(m_nChannel));
        // Buttons and footswitches name their two values "off" and "on", and their default is not
        // written. The reader maps both pairs of names to the same two fields.
        if (m_eType == IA::eButton || m_eType == IA::eFootswitch)
        {
            out.textElement("off", static_cast<long long>(m_nMin));
            out.textElement("on", static_cast<long long>(m_nMax));
        }
        else
        {
            out.textElement("min", static_cast<long long>(m_nMin));
            out.textElement("max", static_cast<long long>(m_nMax));
            out.textElement("default", static_cast<long long>(m_nDefault));
        }
    }

    // The state of the moment rather than the setup: it is written on request, and read() ignores
    // it unless asked in the same way.
    if (withLiveState)
    {
        out.textElement("last", static_cast<long long>(m_nMidiValue));
        // With one tick per step no partial step can be pending, so there is nothing to keep.
        if (m_eType == IA::eWheel && getTicksMode() && getTicksPerStep() > 1)
            out.textElement("delta-ticks", static_cast<long long>(getDeltaTicks()));
        if (usesExternalValue())
            out.textElement("lastExt", static_cast<long long>(m_nExternalValue));
    }

    // Steps of 1 and 0 and a wrap that is off are left out. The reader sets nothing for a missing
    // element, so these must be the values that reset() leaves behind.
    if (m_nInc != 1)
        out.textElement("inc", static_cast<long long>(m_nInc));
    if (m_nDec != 0)
        out.textElement("dec", static_cast<long long>(m_nDec));
    if (m_bWrap)
        out.textElement("wrap", s_strOn);

    // Settings that belong to one control type. The reader filters several of them by type again,
    // because the types share storage for them.
    switch (m_eType)
    {
    case IA::eButton:
    case IA::eFootswitch:
    case IA::ePadTrigger:
    case IA::ePadPressure:
    {
        if (const char* word = behaviorWordOf(getButtonBehavior()))
        {
            out.startElement("behavior");
            if (ownValueShown())
                out.attribute("onIfDown", s_strOn);
            out.text(word);
            out.endElement();
        }
        const auto reaction = getButtonReaction();
        // Any other reaction has no word and is left out.
        if (reaction == IB::eOnRelease || reaction == IB::eOnPress)
            out.textElement("reaction", reaction == IB::eOnPress ? s_strOnDown : s_strOnUp);
        // Thresholds are stored in thousandths. Rounding matters: 0.7 as a float times 1000 is
        // slightly below 700 and would be cut to 699.
        if (m_eType == IA::ePadPressure && m_eMidiType == IM::eNote)
        {
            out.textElement("note-on-pressure", static_cast<long long>(DETAIL::roundHalfToEven(
                                                    double(getNoteOnThreshold()) * 1000.0)));
            out.textElement("note-off-pressure", static_cast<long long>(DETAIL::roundHalfToEven(
                                                     double(getNoteOffThreshold()) * 1000.0)));
        }
        break;
    }
    case IA::eKnob:
    {
        out.textElement("range", static_cast<long long>(getRange()));
        out.textElement("steps", static_cast<unsigned long long>(getSteps()));
        const auto bipolar = getBipolarDisplay();
        // Both settings are written, unlike "vertical" below, where a missing element stands for
        // horizontal.
        if (bipolar == IKnobAssignment::eUnipolar || bipolar == IKnobAssignment::eBipolar)
            out.textElement("bipolar", bipolar == IKnobAssignment::eBipolar ? s_strOn : s_strOff);
        if (getDisplayDirection() == IKnobAssignment::eVertical)
            out.textElement("vertical", s_strOn);
        // For a MIDI kind that has written its limits above, "min" and "max" appear a second time
        // with the same values, which does no harm on reading.
        if (hasControlFlag(IA::eFlagValueLEDs | IA::eFlagLEDStrip))
        {
            out.textElement("min", static_cast<long long>(m_nMin));
            out.textElement("max", static_cast<long long>(m_nMax));
            out.textElement("ledPattern", static_cast<unsigned long long>(getLEDPattern()));
            out.startElement("behavior");
            if (ownValueShown())
                out.attribute("onIfDown", s_strOn);
            // readBehavior() does not look for this word, so the knob's behaviour is not touched
            // and the element serves just to carry "onIfDown".
            out.text(s_strNone);
            out.endElement();
        }
        break;
    }
    default:
        break;
    }
    out.endElement();
}

// Uses the streaming overload, so both forms write the same content.
void Assignment::write(pugi::xml_node& parent, bool withLiveState) const
{
    XMLStreamWriter::appendTo(parent, [&](XMLStreamWriter& out) { write(out, withLiveState); });
}

// Fills this assignment from one element. With `adoptTypeAndID` the type and id come from the
// element; without it they must match the control, though a missing id is accepted. The control is
// reset before anything is checked, so after false its former settings are gone. Attributes come
// first, then the child elements in file order, then the steps that need all of them: conversion
// of old data, live values and the LED children.
bool Assignment::read(const pugi::xml_node& node, bool withLiveState, bool adoptTypeAndID)
{
    // The writer leaves out settings at their usual value, so old ones must not survive into the
    // new state.
    reset();
    m_strLabel.clear();
    m_bEnabled = true;

    eType type = IA::eUnknown;
    if (!typeOfElement(node, type))
    {
        DETAIL::reportMapReadError(node, "not an assignment element");
        return false;
    }
    if (type != m_eType)
    {
        if (!adoptTypeAndID)
        {
            DETAIL::reportMapReadError(node, "control type differs from the control's");
            return false;
        }
        // Must come before the children are read: which of them apply depends on the type.
        setType(type);
    }
    if (m_eType == IA::eWheel)
    {
        // Read ahead of the child elements, because "delta-ticks" is accepted only in ticks mode.
        if (const pugi::xml_attribute ticks = node.attribute("ticks"))
        {
            setTicksMode(true);
            setTicksPerStep(ticks.as_uint());
        }
    }

    // Stays 0 for an element without the attribute, the mark of the old format handled after the
    // loop.
    unsigned version = 0;
    for (const pugi::xml_attribute attr : node.attributes())
    {
        if (XMLUtil::isName(attr.name(), "id"))
        {
            if (adoptTypeAndID)
            {
                m_strControlID = attr.value();
            }
            else if (m_strControlID != attr.value())
            {
                DETAIL::reportMapReadError(node, "id differs from the control's");
                return false;
            }
        }
        else if (XMLUtil::isName(attr.name(), "version"))
        {
            version = attr.as_uint();
        }
    }

    // Elements that the writer never writes for a type are ignored: the type settings share their
    // words, so a foreign element would overwrite another setting (a "range" inside a button would
    // become its behaviour).
    const bool knobLike = m_eType == IA::eKnob || m_eType == IA::ePedal;
    // Touch strips share range and steps with knobs and pedals, but not the display settings such
    // as "bipolar".
    const bool hasRange = knobLike || m_eType == IA::eTouchStrip;

    // Live values are collected here and applied after the loop, since "default" and "behavior"
    // set the MIDI value themselves and would overwrite them. -1 stands for no value.
    int last = -1;
    int lastExt = -1;
    bool haveDeltaTicks = false;
    int deltaTicks = 0;

    // A number of the file that no message can carry (a note or controller number above 127, a channel
    // outside 1-16, text where a number belongs) refuses the element by name: it must never reach the
    // wire wrapped, or as 0.
    bool refused = false;
    auto numberIn = [&refused](const pugi::xml_node& child, long lowest, long highest,
                               const std::string& allowed, long& value)
    {
        if (parseAssignmentInteger(child.text().get(), lowest, highest, value))
            return true;
        // Reading goes on after a refused number, but only the first one is reported; the element
        // as a whole fails after the loop.
        if (!refused)
            DETAIL::reportRefusedMapValue(
                child, describeRefusedAssignmentNumber(child.text().get(), allowed).c_str());
        refused = true;
        return false;
    };
    // Values, steps and positions: integers as the writer writes them.
    auto integer = [&numberIn](const pugi::xml_node& child, int& target)
    {
        // A refused number leaves `target` as it was.
        long value = 0;
        if (numberIn(child, -s_nAssignmentValueLimit, s_nAssignmentValueLimit,
                     "a whole number from -16383 to 16383", value))
            target = int(value);
    };

    auto readDisplay = [this](const pugi::xml_node& child)
    {
        const pugi::xml_attribute typeAttr = child.attribute("type");
        if (!typeAttr)
            return;
        // Taken over first, because colours are read for display type 0 alone.
        setLEDDisplayType(ILEDProperties::eLEDDisplayType(typeAttr.as_uint()));
        if (getLEDDisplayType() != 0)
            return;
        // Without a unit element this is a null node, whose attributes are all empty, so the
        // colours stay unchanged.
        const pugi::xml_node unit = child.first_child();
        if (const auto a = unit.attribute("color-type"))
            setLEDColorType(a.as_uint() > 1 ? ILEDProperties::eColorType0
                                            : ILEDProperties::eLEDColorType(a.as_uint()));
        if (const auto a = unit.attribute("color-mode"))
            setLEDColorMode(a.as_uint() > 3 ? ILEDProperties::eSingle
                                            : ILEDProperties::eLEDColorMode(a.as_uint()));
        // Colour indexes are colour names; one beyond the names takes the default of its place.
        if (const auto a = unit.attribute("color-on-index"))
            setLEDOnColorIndex(a.as_uint() < s_nColorCount ? a.as_uint() : 2u);
        if (const auto a = unit.attribute("color-off-index"))
            setLEDOffColorIndex(a.as_uint() < s_nColorCount ? a.as_uint() : 1u);
        // The older attributes "color-on" and "color-off" hold palette values instead of colour
        // indexes and are looked up in the control's legacy palette. Standing after the index
        // attributes, they win if both are present.
        eColorName colorName = eColorRed;
        if (const auto a = unit.attribute("color-on"))
            setLEDOnColorIndex(
                AssignmentColorDef::getLegacyColorNameFromDB(m_eLegacyPaletteType, a.as_uint(), colorName)
                    ? unsigned(colorName)
                    : 2u);
        if (const auto a = unit.attribute("color-off"))
            setLEDOffColorIndex(
                AssignmentColorDef::getLegacyColorNameFromDB(m_eLegacyPaletteType, a.as_uint(), colorName)
                    ? unsigned(colorName)
                    : 1u);
    };

    // An unknown word leaves the behaviour alone but still lets "onIfDown" take effect, which the
    // knob elements rely on.
    auto readBehavior = [this](const pugi::xml_node& child, const char* word)
    {
        bool known = true;
        if (XMLUtil::isName(word, s_strTrigger))
            setButtonBehavior(IB::eTrigger);
        else if (XMLUtil::isName(word, s_strGate))
            setButtonBehavior(IB::eGate);
        else if (XMLUtil::isName(word, s_strToggle) || XMLUtil::isName(word, s_strToggle0))
            setButtonBehavior(IB::eToggle);
        else if (XMLUtil::isName(word, s_strInc))
            setButtonBehavior(IB::eIncrement);
        else
            known = false;
        if (known)
        {
            // A change of behaviour starts again from the default value; a stored "last" is
            // applied later and replaces it.
            setMidiValue(m_nDefault, true);
            checkExternalValue();
        }
        // An empty attribute counts as missing. Missing means off, but just for a control with an
        // LED control mode.
        const pugi::xml_attribute onIfDown = child.attribute("onIfDown");
        if (onIfDown && *onIfDown.value() != '\0')
            setLEDOnIfDown(XMLUtil::isName(onIfDown.value(), s_strOn));
        else if (hasLEDControlMode())
            setLEDOnIfDown(false);
    };

    auto readTouchStripSetting = [this](eTag tag, unsigned n)
    {
        // The settings are handed over as a whole, so the present ones are fetched, one field is
        // changed and all are set again.
        tTouchStripSettings ts = getTouchStripSettings();
        // Limited before the cast to 16 bits: 65537 cast first would become 1 instead of the upper
        // limit.
        auto upTo = [n](unsigned most) { return static_cast<std::uint16_t>(std::min(n, most)); };
        switch (tag)
        {
        case eTag::eTouchstripMode:
            ts.nMode = upTo(3);
            break;
        case eTag::eTouchstripWalls:
            ts.nWalls = upTo(1);
            break;
        case eTag::eTouchstripGravity:
            ts.nGravity = upTo(19);
            break;
        case eTag::eTouchstripFriction:
            ts.nFriction = upTo(10);
            break;
        case eTag::eTouchstripSpringStrength:
            ts.nSpringStrength = upTo(8);
            break;
        case eTag::eTouchstripLedMode:
            ts.nLEDMode = upTo(1);
            break;
        case eTag::eTouchstripSteps:
            // The one setting here with a lower limit: 0 becomes 2 and 9 becomes 5.
            ts.nTouchStripSteps = static_cast<std::uint16_t>(std::clamp(n, 2u, 5u));
            break;
        case eTag::eTouchstripDisplay:
            ts.nDisplay = static_cast<std::uint8_t>(upTo(1));
            break;
        case eTag::eTouchstripRelative:
            ts.nRelative = static_cast<std::uint8_t>(upTo(1));
            break;
        default:
            return;
        }
        setTouchStripSettings(ts);
    };

    // Elements take effect in file order, so a later one replaces what an earlier one has set.
    // Unknown names are skipped, not refused.
    for (const pugi::xml_node child : node.children())
    {
        if (child.type() != pugi::node_element)
            continue;
        const eTag tag = tagOf(child.name());
        if (tag == eTag::eNone)
            continue;
        const pugi::xml_text text = child.text();
        // An empty "min" or "channel" keeps the present value instead of being refused as a
        // number. Kinds such as "program" carry no text and pass.
        if (needsText(tag) && text.empty())
            continue;

        switch (tag)
        {
        case eTag::eEnabled:
            m_bEnabled = true;
            break;
        case eTag::eDisabled:
            m_bEnabled = false;
            break;
        case eTag::eProgram:
            m_eMidiType = IM::eProgramChange;
            break;
        case eTag::eChannelAt:
            m_eMidiType = IM::eChannelPressure;
            break;
        // Sets the full 14-bit range with its centre as default. Limits of the element's own stand
        // after it and replace these; in front of it they would be lost.
        case eTag::ePitchBend:
            m_eMidiType = IM::ePitchBend;
            m_nMin = 0;
            m_nDefault = 8192;
            m_nMax = 16383;
            break;
        case eTag::eSongPos:
            m_eMidiType = IM::eSongPosition;
            break;
        case eTag::eStart:
            m_eMidiType = IM::eStart;
            break;
        case eTag::eContinue:
            m_eMidiType = IM::eContinue;
            break;
        case eTag::eStop:
            m_eMidiType = IM::eStop;
            break;
        case eTag::eMcuMaster:
            m_eMidiType = IM::eMackieMaster;
            break;
        case eTag::eMcuWheel:
            m_eMidiType = IM::eMackieWheel;
            break;
        case eTag::eDisplay:
            if (m_eType == IA::eLED)
                readDisplay(child);
            break;
        case eTag::eName:
            m_strLabel = text.get();
            break;
        case eTag::eNote:
        case eTag::ePolyAt:
        case eTag::eController:
            m_eMidiType = tag == eTag::eNote     ? IM::eNote
                          : tag == eTag::ePolyAt ? IM::ePolyPressure
                                                 : IM::eControlChange;
            // The kind has been changed already, but the number is kept if the text is refused;
            // read() then fails anyway.
            if (long number = 0; numberIn(child, 0, 127, "a MIDI number from 0 to 127", number))
                m_nMidiID = static_cast<std::uint8_t>(number);
            if (m_eMidiType == IM::eControlChange)
            {
                // A missing attribute gives an empty text, which matches neither word and means
                // absolute.
                const char* mode = child.attribute("mode").value();
                m_eControllerMode = XMLUtil::isName(mode, s_strComp)     ? IM::eRelativeTwosComplement
                                    : XMLUtil::isName(mode, s_strOffset) ? IM::eRelativeOffset
                                                                         : IM::eAbsolute;
            }
            break;
        case eTag::eMcuButton:
        case eTag::eMcuVPot:
        case eTag::eMcuChannel:
            m_eMidiType = tag == eTag::eMcuButton ? IM::eMackieButton
                          : tag == eTag::eMcuVPot ? IM::eMackieVPot
                                                  : IM::eMackieChannel;
            if (long number = 0; numberIn(child, 0, 127, "a MIDI number from 0 to 127", number))
                setMidiID(static_cast<unsigned char>(number));
            break;
        case eTag::eChannel:
            // The file counts channels from 0.
            if (long channel = 0; numberIn(child, 0, 15, "a channel from 0 to 15 (channels 1-16)", channel))
                setChannel(static_cast<std::uint8_t>(channel));
            break;
        // Also reached by "off", as "on" reaches the next case.
        case eTag::eMin:
            integer(child, m_nMin);
            break;
        case eTag::eMax:
            integer(child, m_nMax);
            break;
        case eTag::eInc:
            integer(child, m_nInc);
            break;
        case eTag::eDec:
            integer(child, m_nDec);
            break;
        case eTag::eWrap:
            m_bWrap = XMLUtil::isName(text.get(), s_strOn);
            break;
        case eTag::eDefault:
            integer(child, m_nDefault);
            // The control starts at its default value until a "last" is applied after the loop.
            setMidiValue(m_nDefault, true);
            break;
        case eTag::eLast:
            // Without live state a stored value is passed over, and the control stays at its
            // default.
            if (withLiveState)
                last = text.as_int();
            break;
        case eTag::eLastExt:
            if (withLiveState)
                lastExt = text.as_int();
            break;
        case eTag::eDeltaTicks:
            if (withLiveState && m_eType == IA::eWheel && getTicksMode())
            {
                haveDeltaTicks = true;
                deltaTicks = text.as_int();
            }
            break;
        case eTag::eRange:
            // A knob with an LED strip keeps the range it has. For the others the value is
            // limited, so 10 becomes 30 and 5000 becomes 3600.
            if (hasRange && !(m_eType == IA::eKnob && hasControlFlag(IA::eFlagLEDStrip)))
                setRange(std::clamp(text.as_int(), 30, 3600));
            break;
        case eTag::eSteps:
            if (hasRange)
                setSteps(text.as_uint());
            break;
        case eTag::eBipolar:
            // Any word other than the one for on means unipolar.
            if (knobLike)
                setBipolarDisplay(XMLUtil::isName(text.get(), s_strOn) ? IKnobAssignment::eBipolar
                                                                       : IKnobAssignment::eUnipolar);
            break;
        case eTag::eVertical:
            if (knobLike)
                setDisplayDirection(XMLUtil::isName(text.get(), s_strOn) ? IKnobAssignment::eVertical
                                                                         : IKnobAssignment::eHorizontal);
            break;
        case eTag::eBehavior:
            // Not limited to buttons: knobs with LEDs write this element too.
            readBehavior(child, text.get());
            break;
        case eTag::eReaction:
            // Other words leave the reaction unchanged.
            if (XMLUtil::isName(text.get(), s_strOnDown))
                setButtonReaction(IB::eOnPress);
            else if (XMLUtil::isName(text.get(), s_strOnUp))
                setButtonReaction(IB::eOnRelease);
            break;
        case eTag::eNoteOnPressure:
            // The reverse of the writer's scaling: 250 becomes 0.25.
            setNoteOnThreshold(float(text.as_int()) / 1000.0f);
            break;
        case eTag::eNoteOffPressure:
            setNoteOffThreshold(float(text.as_int()) / 1000.0f);
            break;
        case eTag::eLEDPattern:
            if (knobLike)
                setLEDPattern(static_cast<std::uint16_t>(text.as_uint()));
            break;
        default:
            // A tag without a case of its own, such as "absolute", ends here and is ignored.
            if (m_eType == IA::eTouchStrip && tag >= eTag::eTouchstripFirst)
                readTouchStripSetting(tag, text.as_uint());
            break;
        }
    }

    if (version == 0 && m_eType == IA::eKnob)
    {
        // Old relative encoders stored the MIDI values of a step up and a step down in inc and dec.
        if (getKnobKind() == IKnobAssignment::eEndless && m_eMidiType == IM::eControlChange &&
            m_eControllerMode == IM::eRelativeTwosComplement)
        {
            // True when both steps lie equally far from 64. Up 65 and down 63 are both 1 away; up
            // 1 and down 127 are both 63 away.
            const bool same = std::abs(m_nInc - 64) == std::abs(m_nDec - 64);
            if (m_nInc < 64)
            {
                // Below 64 the up value is the step itself: 2 with 126 stays 2. If up and down
                // differ in size, one step cannot stand for both, and 1 is used.
                if (!same)
                    m_nInc = 1;
            }
            else
            {
                // From 64 on the pair is centred on 64, which is offset mode: up 66 and down 62
                // give a step of 2.
                m_eControllerMode = IM::eRelativeOffset;
                m_nInc = same ? m_nInc - 64 : 1;
            }
            // From here on `m_nInc` alone describes the step; the old down value would otherwise
            // be taken as a setting of its own.
            m_nDec = 0;
        }
    }
    else if (m_eType == IA::eTouchStrip && m_eMidiType == IM::ePitchBend)
    {
        // A pitch-bend strip takes the full range whatever limits the element held, and starts at
        // zero.
        m_nMin = 0;
        m_nMax = 16383;
        m_fValue = 0.0f;
    }

    // Checked once the whole element has been read, and before live values or the children are
    // touched.
    if (refused)
        return false;

    // Applied after the MIDI kind, the limits and the controller mode have their final values.
    if (last != -1)
        setMidiValue(last, true);
    // Setting the MIDI value clears a wheel's delta ticks, so they are restored after it; otherwise a
    // configuration file would lose the ticks a wheel had collected.
    if (haveDeltaTicks)
        setDeltaTicks(deltaTicks);

    // Comes after setMidiValue() above, so that the stored external value has the last word. The
    // cases write the fields directly.
    if (lastExt != -1 && usesExternalValue())
    {
        const int ext = lastExt;
        switch (m_eMidiType)
        {
        case IM::eMackieButton:
        {
            // A button knows two states: any value but 0 counts as pressed and becomes 127, with
            // 1.0 as its position.
            const int e = ext != 0 ? 127 : 0;
            if (e != m_nExternalValue)
            {
                m_fValue = ext != 0 ? 1.0f : 0.0f;
                m_nMidiValue = m_nExternalValue = e;
            }
            break;
        }
        case IM::eMackieChannel:
        case IM::eMackieMaster:
            if (ext != m_nExternalValue)
            {
                m_nMidiValue = m_nExternalValue = ext;
                // The position is the share of the 14-bit range, so 8192 gives about 0.5; values
                // outside the range are limited to 0 and 1.
                m_fValue = std::clamp(float(ext) / 16383.0f, 0.0f, 1.0f);
            }
            break;
        // A stored external value is ignored for this kind.
        case IM::eMackieWheel:
            break;
        default:
            m_nExternalValue = ext;
            break;
        }
    }

    // LED children follow the kind and number just read, or they would go on answering to the old
    // message. Their channel is left alone, because the H, S and B children of a colour control
    // use channels 0, 1 and 2 to tell the components apart.
    for (Assignment* child : m_vecChildren)
    {
        if (child->getType() == IA::eLED)
        {
            child->setMidiType(m_eMidiType);
            child->setMidiID(m_nMidiID);
        }
    }
    return true;
}

} // namespace VX::HWL2
