#pragma once

#include "vx/hwl2/AssignmentColorDef.h"
#include "vx/hwl2/AssignmentEnums.h"
#include "vx/hwl2/MidiEvent.h"
#include "vx/hwl2/MidiListenedField.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace VX::HWL2
{

class XMLStreamWriter;

/// The mapping of one control of a controller: the kind of control, the MIDI message it sends (kind,
/// channel, number, range), how a button behaves, how an LED or touch strip is shown, its user label,
/// and its live state (normalised value, last MIDI value, last value received from the host).
///
/// Pages own one assignment per control. The map handler turns hardware events into MIDI through the
/// behaviour operations (setValue, incValueFloat, onButtonDown, ...), which append to an output vector
/// that the caller sends; the editor edits copies through the setters and hands them back with assign.
///
/// An assignment has no lock: its owner changes it from one thread at a time.
class Assignment
{
public:
    using eType = IAssignment::eType;
    using eMidiRemoteType = IMidiAssignment::eMidiRemoteType;
    using eMidiControllerMode = IMidiAssignment::eMidiControllerMode;
    using eButtonBehavior = IButtonAssignment::eButtonBehavior;
    using eButtonReaction = IButtonAssignment::eButtonReaction;
    using EventList = std::vector<MIDI::Event>;

    /// Touch-strip settings (only touch strips use them).
    struct tTouchStripSettings
    {
        std::uint16_t nMode = 0;
        std::uint16_t nWalls = 0;
        std::uint16_t nGravity = 0;
        std::uint16_t nFriction = 0;
        std::uint16_t nSpringStrength = 0;
        std::uint16_t nLEDMode = 0;
        std::uint16_t nTouchStripSteps = 0;
        std::uint8_t nDisplay = 0;
        std::uint8_t nRelative = 0;
    };

    static constexpr std::size_t kTypeSettingsWords = 6;
    static constexpr unsigned kNoControlIndex = 0xFFFFFFFFu;

    /// Type 9, empty control ID and label, no control index, section 0, not enabled, defaults of reset.
    Assignment();
    /// As above with the control ID, then the type with its defaults.
    Assignment(eType type, const std::string& controlID);

    // --- record (type, identity, settings) ---

    /// The defaults of the current type, and the common MIDI defaults (control change 1, channel 0,
    /// 0..127). Identity, label, flags, enabled flag and children stay.
    void reset();
    /// A new type resets the assignment; the same type changes nothing.
    void setType(eType type);
    eType getType() const { return m_eType; }

    const std::string& getControlID() const { return m_strControlID; }
    unsigned getControlIndex() const { return m_nControlIndex; }
    void setControlIndex(unsigned index) { m_nControlIndex = index; }
    unsigned getControlSection() const { return m_nControlSection; }
    void setControlSection(unsigned section) { m_nControlSection = section; }

    /// The display column (0..7) a device model shows the control in, `kNoDisplayColumn` when none; the
    /// editor finds a selected control's column by it. Part of the identity: not copied, not reset.
    static constexpr unsigned kNoDisplayColumn = 0xFFFFFFFFu;
    unsigned getDisplayColumn() const { return m_nDisplayColumn; }
    void setDisplayColumn(unsigned column) { m_nDisplayColumn = column; }

    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    bool getWrap() const { return m_bWrap; }
    void setWrap(bool wrap) { m_bWrap = wrap; }

    unsigned getControlFlags() const { return m_nControlFlags; }
    void setControlFlags(unsigned flags) { m_nControlFlags = flags; }
    bool hasControlFlag(unsigned flag) const { return (m_nControlFlags & flag) != 0; }

    AssignmentColorDef::eLegacyPaletteType getLegacyPaletteType() const { return m_eLegacyPaletteType; }
    void setLegacyPaletteType(AssignmentColorDef::eLegacyPaletteType type) { m_eLegacyPaletteType = type; }

    /// The display colour word: bit 0 set when a colour is given, bits 8..15 the colour name; bits 16..31
    /// belong to the device models and are left alone here.
    std::uint32_t getDisplayColorWord() const { return m_nDisplayColor; }
    void setDisplayColorWord(std::uint32_t word) { m_nDisplayColor = word; }
    bool hasDisplayColor() const { return (m_nDisplayColor & 1u) != 0; }
    /// The colour name when a colour is given.
    eColorName getDisplayColorName() const { return eColorName((m_nDisplayColor >> 8) & 0xFFu); }
    void setDisplayColorName(eColorName colorName);
    void clearDisplayColor();

    const std::vector<Assignment*>& getChildren() const { return m_vecChildren; }
    /// The LED children of a colour control; the page owns them, the assignment only refers to them.
    void setChildren(const std::vector<Assignment*>& children) { m_vecChildren = children; }
    void addChild(Assignment* child) { m_vecChildren.push_back(child); }
    /// Room for `count` children in all, so that a colour control's children are added without regrowing.
    void reserveChildren(std::size_t count) { m_vecChildren.reserve(count); }

    // --- MIDI settings ---

    eMidiRemoteType getMidiType() const { return m_eMidiType; }
    /// Changes the MIDI kind with its side effects: ranges and behaviours fitting the kind, label cleared,
    /// children follow.
    void setMidiType(eMidiRemoteType type);
    eMidiControllerMode getMidiControllerMode() const { return m_eControllerMode; }
    void setMidiControllerMode(eMidiControllerMode mode);
    unsigned char getMidiID() const { return m_nMidiID; }
    /// Stores the note or controller number (at most 127, then bounded for the Mackie Control kinds);
    /// children follow.
    void setMidiID(unsigned char id);
    /// Bounds the MIDI ID to the range of the Mackie Control kinds, or sets their first ID with reset.
    void boundMidiID(bool reset);
    unsigned char getChannel() const { return m_nChannel; }
    /// MIDI channel 0..15; higher values are stored as 15.
    void setChannel(unsigned char channel);

    int getMin() const { return m_nMin; }
    void setMin(int value) { m_nMin = value; }
    int getMax() const { return m_nMax; }
    void setMax(int value) { m_nMax = value; }
    int getDefault() const { return m_nDefault; }
    void setDefault(int value) { m_nDefault = value; }
    int getInc() const { return m_nInc; }
    void setInc(int value) { m_nInc = value; }
    int getDec() const { return m_nDec; }
    void setDec(int value) { m_nDec = value; }

    /// The value limit of the MIDI kind: 16383 for the 14-bit kinds, 127 otherwise.
    int getValueLimit() const { return getValueLimit(m_eMidiType); }
    static int getValueLimit(eMidiRemoteType type);
    /// The increment limit: 16383 for pitch bend and song position only, 127 otherwise.
    static int getIncLimit(eMidiRemoteType type);

    // --- live state ---

    float getValue() const { return m_fValue; }
    int getMidiValue() const { return m_nMidiValue; }
    int getExternalMidiValue() const { return m_nExternalValue; }

    /// Stores a MIDI value and derives the normalised value by type; true when something changed.
    bool setMidiValue(int value, bool force);
    /// Stores a value received from the host for a control that shows it; true when it changed.
    bool setExternalMidiValue(int value);

    /// Takes over the settings of `src` (the editor's edited copy); with `withType` also its type.
    void assign(const Assignment& src, bool withType);
    /// Takes over only the live state of `src`.
    void assignValues(const Assignment& src);

    // --- type settings ---

    std::uint32_t getTypeSetting(std::size_t word) const { return m_aTypeSettings.at(word); }
    void setTypeSetting(std::size_t word, std::uint32_t value) { m_aTypeSettings.at(word) = value; }

    /// Behaviour of buttons, footswitches and pads (at their own place); toggle for other types.
    eButtonBehavior getButtonBehavior() const;
    void setButtonBehavior(eButtonBehavior behavior);
    eButtonReaction getButtonReaction() const;
    void setButtonReaction(eButtonReaction reaction);
    bool isPressed() const;
    /// Set by the device models on footswitch jacks (buttons and footswitches only).
    bool isFootswitchInput() const;
    void setFootswitchInput(bool input);
    /// "LED on if down", read and written at the place of the type; types without it read false.
    bool getLEDOnIfDown() const;
    void setLEDOnIfDown(bool on);

    float getNoteOnThreshold() const;
    void setNoteOnThreshold(float threshold);
    float getNoteOffThreshold() const;
    void setNoteOffThreshold(float threshold);

    /// Range in degrees of knobs, pedals and touch strips.
    int getRange() const;
    void setRange(int degrees);
    /// Relative steps per 360 degrees: the touch strip's steps, otherwise the knob's.
    unsigned getSteps() const;
    void setSteps(unsigned steps);
    IKnobAssignment::eKnobKind getKnobKind() const;
    void setKnobKind(IKnobAssignment::eKnobKind kind);
    IKnobAssignment::eKnobBipolarDisplay getBipolarDisplay() const;
    void setBipolarDisplay(IKnobAssignment::eKnobBipolarDisplay display);
    IKnobAssignment::eKnobDisplayDirection getDisplayDirection() const;
    void setDisplayDirection(IKnobAssignment::eKnobDisplayDirection direction);
    /// The knob's fifth settings word; the mapping engine keeps a touch control's last position there.
    std::uint32_t getLastTouchPosition() const;
    void setLastTouchPosition(std::uint32_t position);
    std::uint16_t getLEDPattern() const;
    void setLEDPattern(std::uint16_t pattern);

    bool getTicksMode() const;
    void setTicksMode(bool ticks);
    unsigned getTicksPerStep() const;
    void setTicksPerStep(unsigned ticks);
    int getDeltaTicks() const;

    ILEDProperties::eLEDDisplayType getLEDDisplayType() const;
    void setLEDDisplayType(ILEDProperties::eLEDDisplayType type);
    ILEDProperties::eLEDColorType getLEDColorType() const;
    void setLEDColorType(ILEDProperties::eLEDColorType type);
    ILEDProperties::eLEDColorMode getLEDColorMode() const;
    void setLEDColorMode(ILEDProperties::eLEDColorMode mode);
    unsigned getLEDOnColorIndex() const;
    void setLEDOnColorIndex(unsigned index);
    unsigned getLEDOffColorIndex() const;
    void setLEDOffColorIndex(unsigned index);

    tTouchStripSettings getTouchStripSettings() const;
    void setTouchStripSettings(const tTouchStripSettings& settings);

    // --- derived properties ---

    /// The control's LED or display follows the host's value rather than its own.
    bool usesExternalValue() const;
    /// The LED shows the control's own state.
    bool ownValueShown() const;
    bool hasLEDSettings() const;
    bool hasLEDControlMode() const;
    /// The assignment ignores the echo of the map handler's own output.
    bool wantsFeedbackOnly() const;

    // --- behaviour and MIDI output ---

    /// An absolute position 0..1.
    void setValue(float x, EventList& out);
    /// Sends the MIDI value `v` when it is due.
    void processMidiValue(int v, EventList& out);
    /// Appends the message of `kind` for the current MIDI value; data bytes are limited to 0..127 and
    /// channels to 0..15.
    void sendMidi(eMidiRemoteType kind, EventList& out) const;
    /// A relative movement in turns (1.0 is 360 degrees).
    void incValueFloat(float delta, EventList& out);
    /// A wheel movement in ticks.
    void incValueInt(int ticks, EventList& out);
    void onButtonDown(EventList& out);
    void onButtonUp(EventList& out);
    /// The switch logic of the behaviours: takes the MIDI value in `v` and gives back the value to send.
    void onSwitchAction(int& v);
    /// A pad hit with its MIDI velocity 0..127.
    void onPadDown(int velocity, EventList& out);
    void onPadUp(EventList& out);
    /// A pad's pressure 0..1.
    void setPadValue(float pressure, EventList& out);
    /// Releases what the device holds when it loses focus.
    void onFocusLost(EventList& out);
    /// Host feedback (`echo` false) or the echo of the map handler's own output; true when changed.
    bool onMIDIEvents(const EventList& events, bool echo);
    /// The echo of one message of this assignment's own kind (note, poly pressure or controller), channel and
    /// number, carrying `value` (0 for a note off): what `onMIDIEvents` does with it, without matching it
    /// again. True when changed. Inline: an echo reaches one copy of the assignment per page.
    bool onOwnMessageEcho(int value)
    {
        // Neither a feedback-only assignment nor setMidiValue changes anything for the value it holds.
        if (value == m_nMidiValue)
            return false;
        // The usual listeners: knobs without value LEDs or LED strips (never feedback-only), pedals and
        // touch strips (never). They take the value as setMidiValue does, without its general checks.
        if ((m_eType == IAssignment::eKnob &&
             (m_nControlFlags & (IAssignment::eFlagValueLEDs | IAssignment::eFlagLEDStrip)) == 0) ||
            m_eType == IAssignment::ePedal || m_eType == IAssignment::eTouchStrip)
        {
            m_nMidiValue = value;
            m_fValue = unitOfMidiValue(value, m_nMin, m_nMax);
            return true;
        }
        return onOtherOwnMessageEcho(value);
    }
    /// The bytes a MIDI message or a control event reads and writes ([first, end)), for a caller that asks
    /// for their memory ahead of use.
    std::pair<const char*, const char*> getMessageFields() const
    {
        return {reinterpret_cast<const char*>(&m_aTypeSettings), reinterpret_cast<const char*>(&m_bWrap + 1)};
    }
    /// Applies one value from the host directly.
    void feedbackMidiValue(int v);
    bool isButtonLEDOn() const;

    // --- labels ---

    void setLabel(const std::string& label) { m_strLabel = label; }
    /// The label and true when one is set; otherwise the default label and false.
    bool getLabel(std::string& out) const;
    /// The label made from the MIDI settings when the user gave none.
    void getDefaultLabel(std::string& out) const;
    /// The label or the default label, shortened to `maxLength` characters unless it is 0.
    void getDisplayLabel(std::string& out, std::size_t maxLength) const;
    /// Shortens a label for small displays: drops delimiters, then vowels, then other characters,
    /// keeping the first character of every word.
    static void shortenLabel(std::u16string& text, std::size_t maxLength);
    static void shortenLabel(std::string& text, std::size_t maxLength);

    // --- XML form ---

    /// Appends the assignment's element to `parent`; `withLiveState` adds the last MIDI value, the delta
    /// ticks of a wheel and the host's value (configuration files and in-memory copies).
    void write(XMLStreamWriter& out, bool withLiveState) const;
    /// The same appended to `parent`.
    void write(pugi::xml_node& parent, bool withLiveState) const;
    /// Takes the settings from an assignment element. Without `adoptTypeAndID` the element's type and
    /// "id" must be this assignment's; with it the assignment takes both from the element. False when the
    /// element is refused; the assignment then holds the defaults of its type.
    bool read(const pugi::xml_node& node, bool withLiveState, bool adoptTypeAndID);

private:
    enum eSettingsWord : std::size_t
    {
        eNoWord = kTypeSettingsWords
    };

    /// A MIDI value's place in the range from `min` to `max`, limited to 0..1 (0.5 for an empty range).
    static float unitOfMidiValue(int v, int min, int max)
    {
        float value;
        if (max > min)
            value = float(double(v) - min) / float(double(max) - min);
        else if (max < min)
            value = float(double(v) - max) / float(double(min) - max);
        else
            value = 0.5f;
        if (!(value > 0.0f))
            return 0.0f;
        return value > 1.0f ? 1.0f : value;
    }
    /// `onOwnMessageEcho` for the assignments it does not take at once.
    bool onOtherOwnMessageEcho(int value);
    bool isButtonLike() const; // button, footswitch, pad trigger
    bool isKnobWithLEDOnIfDown() const;
    std::size_t behaviorWord() const; // eNoWord when the type has no behaviour
    std::size_t pressedWord() const;
    bool resetsAfterSending() const;
    int scale(double a) const;
    void checkExternalValue();
    void limitRanges();
    void appendNoteEvent(int data2, EventList& out) const;
    void setPressed(bool pressed);
    void setDeltaTicks(int ticks);
    void stepIncrement(long long v, int& result);
    std::uint16_t getHalf(std::size_t word, bool high) const;
    void setHalf(std::size_t word, bool high, std::uint16_t value);

    std::vector<Assignment*> m_vecChildren;
    std::string m_strControlID;
    std::string m_strLabel;
    // What a MIDI message or a control event reads and writes lies together from here on: an echo reaches
    // one assignment per page, each an object of its own, and each cache line it needs costs a miss.
    std::array<std::uint32_t, kTypeSettingsWords> m_aTypeSettings{};
    eType m_eType = IAssignment::eUnknown;
    unsigned m_nControlIndex = kNoControlIndex;
    unsigned m_nControlSection = 0;
    unsigned m_nDisplayColumn = kNoDisplayColumn;
    std::uint32_t m_nDisplayColor = 0;
    unsigned m_nControlFlags = 0;
    AssignmentColorDef::eLegacyPaletteType m_eLegacyPaletteType = AssignmentColorDef::eLegacyPalette0;
    float m_fValue = 0.0f;
    int m_nMidiValue = 0;
    int m_nExternalValue = 0;
    DETAIL::MidiListenedField<eMidiRemoteType> m_eMidiType = IMidiAssignment::eControlChange;
    eMidiControllerMode m_eControllerMode = IMidiAssignment::eAbsolute;
    int m_nMin = 0;
    int m_nDefault = 0;
    int m_nMax = 127;
    int m_nInc = 1;
    int m_nDec = 0;
    DETAIL::MidiListenedField<std::uint8_t> m_nChannel = std::uint8_t(0);
    DETAIL::MidiListenedField<std::uint8_t> m_nMidiID = std::uint8_t(1);
    bool m_bEnabled = false;
    bool m_bWrap = false;
};

namespace DETAIL
{
/// Rounds to the nearest integer, a half going to the even neighbour.
long long roundHalfToEven(double x);
} // namespace DETAIL

} // namespace VX::HWL2
