/*
 * Describes a deck with two displays and a mixer to DisplayDeckController and publishes the
 * mixer's state as properties. A compact list of field groups is expanded at compile time into one
 * table entry per deck or microphone, and reading, setting and change detection all work from that
 * table. Five atomics hold the state bytes of the last input report; processModes() replaces them
 * and announces the fields that differ. Settable fields are changed in the same atomics and sent
 * to the device as a whole nibble.
 */
#include "vx/hubvane/DeckoraTrelkinR9.h"

#include "../server/ControllerTrace.h"
#include "DisplayDecks.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"

#include <array>
#include <iterator>

namespace VX::HWL2::SERVER
{

namespace TrelkinR9Detail
{
namespace
{

// Has no entry in the field table, as processModes() gets no byte for it: setUIntProperty()
// handles it by itself, and getUIntProperty() passes its id to the base.
constexpr std::uint32_t s_nMicSettingId = makeFourCC("MICT");
constexpr std::uint8_t s_nDeckModeCommand = 0x24;
constexpr std::uint8_t s_nFilterCommand = 0x25;
constexpr std::uint8_t s_nCueCommand = 0x26;
constexpr std::uint8_t s_nMicSettingCommand = 0x27;

/// The mixer's state bytes.
enum eSource : std::uint8_t
{
    // The enumerators index the arrays of atomics in getUIntProperty() and processModes() and the
    // array of new bytes in the latter, so all of them must keep this order.
    ePhono,
    eCrossfader,
    eModes,
    eCueMic,
    eMicAssign,
};

/// A field of the mixer's state: its byte, shift and mask, its property and trace line; the settable ones
/// with their device command.
struct tField
{
    eSource nSource;
    std::uint8_t nShift;
    std::uint8_t nMask;
    std::uint32_t nId;
    // Held by value, because each channel needs its own text once '#' has been replaced.
    std::array<char, 40> arrTrace;
    // 0 marks a field whose property setUIntProperty() accepts without any effect.
    std::uint8_t nCommand;
};

/// The same field of each deck (A-D) or microphone (1, 2): in the property and the trace line, '#' stands
/// for the channel; each channel has its own shift.
struct tFieldGroup
{
    eSource nSource;
    std::uint8_t nMask;
    const char* szId;
    const char* szTrace;
    std::uint8_t nCommand;
    const char* szChannels;
    // Runs parallel to szChannels: the entry at index c belongs to the character at index c. A
    // group can have four channels at most, and with fewer the remaining entries are unused zeros.
    std::array<std::uint8_t, 4> arrShifts;
};

// Announced in this order, channel by channel.
constexpr tFieldGroup s_arrFieldGroups[] = {
    {ePhono, 1, "Phn#", "Phono/Line # changed to %d", 0, "ABCD", {2, 1, 3, 0}},
    {eCrossfader, 3, "XFA#", "XFader # assigment changed to %d", 0, "ABCD", {4, 0, 6, 2}},
    {eModes, 1, "Dck#", "Deckora Mode # changed to %d", s_nDeckModeCommand, "ABCD", {0, 1, 2, 3}},
    {eModes, 1, "Flt#", "Filter # changed to %d", s_nFilterCommand, "ABCD", {4, 5, 6, 7}},
    {eCueMic, 1, "Cue#", "Cue # changed to %d", s_nCueCommand, "ABCD", {0, 1, 2, 3}},
    {eCueMic, 1, "MIC#", "Mic # state changed to %d", 0, "12", {4, 5}},
    {eMicAssign, 3, "McA#", "Mic # assign changed to %d", 0, "12", {0, 2}},
    {eMicAssign, 15, "InpA", "Input Activity changed to 0x%X", 0, "A", {4}},
};

// Adds up the lengths of the channel strings: five groups of four, two of two and one of one give
// 25. It is constexpr because the result is the size of the table's array type.
constexpr std::size_t fieldCount()
{
    std::size_t count = 0;
    for (const tFieldGroup& group : s_arrFieldGroups)
    {
        for (const char* channel = group.szChannels; *channel != '\0'; ++channel)
            ++count;
    }
    return count;
}

/// `text` with '#' replaced by `channel`; the result must leave room for its terminating zero.
template <std::size_t N>
constexpr std::array<char, N> withChannel(const char* text, char channel)
{
    // Zero-filled from the start, so the text is terminated without a separate step.
    std::array<char, N> out{};
    for (std::size_t i = 0; text[i] != '\0'; ++i)
    {
        // In a constant expression, reaching this throw stops the build instead of cutting the
        // text short. With N = 5, four characters fit (at i = 3, 4 >= 5 is false) and a fifth is
        // refused.
        if (i + 1 >= N)
            throw "field text too long";
        out[i] = text[i] == '#' ? channel : text[i];
    }
    return out;
}

// Walks the groups and channels exactly as fieldCount() does, so next ends at the array's size and
// no entry stays empty.
constexpr std::array<tField, fieldCount()> expandFields()
{
    std::array<tField, fieldCount()> fields{};
    std::size_t next = 0;
    for (const tFieldGroup& group : s_arrFieldGroups)
    {
        for (std::size_t c = 0; group.szChannels[c] != '\0'; ++c)
        {
            const std::array<char, 5> id = withChannel<5>(group.szId, group.szChannels[c]);
            // makeFourCC() is given a plain array of five characters, the same type as the
            // literals passed to it elsewhere.
            const char text[5] = {id[0], id[1], id[2], id[3], '\0'};
            fields[next++] = tField{group.nSource,
                                    group.arrShifts[c],
                                    group.nMask,
                                    makeFourCC(text),
                                    withChannel<40>(group.szTrace, group.szChannels[c]),
                                    group.nCommand};
        }
    }
    return fields;
}

// As a constexpr variable it forces the expansion to happen at compile time, which is what turns a
// text that is too long into a build error.
constexpr std::array<tField, fieldCount()> s_arrFields = expandFields();

// Null means that the id is not a mixer field; both property methods then go on to their other ids
// or the base.
const tField* findField(std::uint32_t id)
{
    for (const tField& field : s_arrFields)
    {
        if (field.nId == id)
            return &field;
    }
    return nullptr;
}

/// Without centre detent: potentiometers 8-20, 29, 30, 32 and 33 (indices 0-12, 21, 22, 24, 25). LED
/// reports of LEDs 0-117, 118-235, 236-308; meters 236-279, LED 308 always full.
/// Flash (0xD0 and 0xD1, 256 bytes each): LED bytes 4 and 5, backlight 6, both displays' colour
/// calibration 8-13, the records of potentiometers 8-20 (indices 0-12) from byte 32 and of 21-53 from byte
/// 84. Touch groups of each deck, validity byte 28; devices from version 49 on keep them.
tDisplayDeckSetup setup()
{
    // These are indices without the id base of 8: index 13 is potentiometer 21 and index 45 is
    // potentiometer 53.
    std::vector<unsigned> centred;
    for (unsigned poti = 13; poti <= 45; ++poti)
        centred.push_back(poti);
    // Matched to tDisplayDeckSetup by position. The flag false lets writeDeviceData() write even
    // if no read has succeeded before.
    return {"Deckora Trelkin R9",
            &Deckora::TrelkinR9::Controller::s_aConfig,
            Deckora::TrelkinR9::Controller::s_nProductId,
            "TrelkinR9",
            "Deckora Trelkin R9",
            2,
            // The ERPs report as potentiometer ids 0-7, the potentiometers as 8-53.
            8,
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 24, 25},
            {309, 118, 236, 236, 279, 308},
            {40, 108},
            512,
            256,
            1,
            &DeckoraTrelkinR9::prepareForWrite,
            4,
            5,
            0.64f,
            6,
            8,
            84,
            centred,
            32,
            {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
            0,
            49,
            false,
            82,
            28,
            {{makeFourCC("NT0l"), {0, 5}},
             {makeFourCC("ET0l"), {1, 2, 3, 4}},
             {makeFourCC("PT0l"), {6, 7, 8, 9}},
             {makeFourCC("FT0l"), {10, 11, 12, 13}},
             {makeFourCC("NT0r"), {14, 19}},
             {makeFourCC("ET0r"), {15, 16, 17, 18}},
             {makeFourCC("PT0r"), {20, 21, 22, 23}},
             {makeFourCC("FT0r"), {24, 25, 26, 27}}},
            {5, 69},
            {{87, 47}, {87, 111}},
            {13014, 13015}};
}

} // namespace
} // namespace TrelkinR9Detail

namespace R9D = TrelkinR9Detail;

DeckoraTrelkinR9::DeckoraTrelkinR9(tMapHandlerMaker mapHandlerMaker)
    : DisplayDeckController(R9D::setup()), m_fnMapHandlerMaker(std::move(mapHandlerMaker))
{
}

DeckoraTrelkinR9::~DeckoraTrelkinR9() = default;

bool DeckoraTrelkinR9::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (const R9D::tField* field = R9D::findField(id))
    {
        const std::atomic<std::uint8_t>* const states[] = {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic,
                                                           &m_nMicAssign};
        // With a crossfader byte of 0x62, the field XFAA (shift 4, mask 3) gives (0x62 >> 4) & 3 =
        // 2, and XFAC (shift 6) gives 1.
        value = (states[field->nSource]->load() >> field->nShift) & field->nMask;
        return true;
    }
    return DisplayDeckController::getUIntProperty(id, value);
}

bool DeckoraTrelkinR9::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (const R9D::tField* field = R9D::findField(id))
    {
        // The device reports the other fields: they cannot be set.
        if (field->nCommand != 0)
        {
            // The choice between two atomics is enough because only fields from eModes and eCueMic
            // carry a command; a command given to a field of another source would change
            // m_nCueMic. The nibble sent is the one holding the field's bit: deck modes and cues
            // use the low half, filters the high half.
            setNibbleBit(field->nSource == R9D::eModes ? m_nModes : m_nCueMic, field->nShift < 4 ? 0 : 4,
                         field->nShift, value != 0, field->nCommand);
        }
        return true;
    }
    if (id == R9D::s_nMicSettingId)
    {
        // Bits above the lowest four are dropped before the comparison, so 0x13 after 0x03 counts
        // as unchanged and sends nothing.
        const std::uint8_t nibble = std::uint8_t(value & 0x0F);
        if (m_nMicSetting.exchange(nibble) != nibble)
            DisplayDecks::sendCommand(*this, R9D::s_nMicSettingCommand, nibble);
        return true;
    }
    return DisplayDeckController::setUIntProperty(id, value);
}

void DeckoraTrelkinR9::forgetValues()
{
    DisplayDeckController::forgetValues();
    // Zero is the reference for what comes next: the first report after a reconnect announces the
    // fields that are not 0, and a microphone setting other than 0 is sent again.
    for (std::atomic<std::uint8_t>* state :
         {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic, &m_nMicAssign, &m_nMicSetting})
        state->store(0);
}

void DeckoraTrelkinR9::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerDeckClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr);
}

void DeckoraTrelkinR9::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    processEncoders(data, t);
    processButtons(data + 3, t);
    processTouchstrips(data + 25, t);
    // The arguments follow the order of eSource. The bytes are indexed from the start of the
    // report, not from the shifted pointers used above.
    processModes(data[20], data[23], data[37], data[38], data[39]);
}

void DeckoraTrelkinR9::processAnalogData(const std::uint8_t* data, const Timestamp& t)
{
    // The ERPs' values fill the first 16 bytes, and the potentiometers follow.
    processERPs(data, t);
    processPotis(data + 16, t);
}

void DeckoraTrelkinR9::processModes(std::uint8_t phono, std::uint8_t crossfader, std::uint8_t modes,
                                    std::uint8_t cueMic, std::uint8_t micAssign)
{
    std::atomic<std::uint8_t>* const states[] = {&m_nPhono, &m_nCrossfader, &m_nModes, &m_nCueMic,
                                                 &m_nMicAssign};
    const std::uint8_t current[] = {phono, crossfader, modes, cueMic, micAssign};
    std::uint8_t previous[std::size(current)];
    // All five bytes are exchanged before the first notification, so a client that reads another
    // mixer property in response gets the value of the same report.
    for (std::size_t i = 0; i < std::size(current); ++i)
        previous[i] = states[i]->exchange(current[i]);
    for (const R9D::tField& field : R9D::s_arrFields)
    {
        const std::uint32_t value = (current[field.nSource] >> field.nShift) & field.nMask;
        // The comparison is made for each field, because several fields share a byte. If the
        // crossfader byte goes from 0x60 to 0x62, only deck B (shift 0) is announced, from 0 to 2;
        // A, C and D keep their values.
        if (((previous[field.nSource] >> field.nShift) & field.nMask) == value)
            continue;
        HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup, GP::format(field.arrTrace.data(), int(value)));
        DisplayDecks::notifyProperty(*this, field.nId, value);
    }
}

// Changes one bit and sends the whole nibble around it, since the command carries four channels at
// once. Setting bit 6 with shift 4 in a state of 0x21 gives 0x61 and sends 6. As the atomic
// already holds the new bit, a later report that confirms it causes no notification in
// processModes().
void DeckoraTrelkinR9::setNibbleBit(std::atomic<std::uint8_t>& state, unsigned shift, unsigned bit, bool set,
                                    std::uint8_t command)
{
    const std::uint8_t mask = std::uint8_t(1u << bit);
    const std::uint8_t before = set ? state.fetch_or(mask) : state.fetch_and(std::uint8_t(~mask));
    // Worked out from the fetched value rather than loaded again, so the test for a change and the
    // nibble sent belong to this very update, even if another thread changes a different bit in
    // between.
    const std::uint8_t after = std::uint8_t(set ? (before | mask) : (before & ~mask));
    if (before != after)
        DisplayDecks::sendCommand(*this, command, std::uint8_t((after >> shift) & 0x0F));
}

std::uint32_t DeckoraTrelkinR9::prepareForWrite(std::uint32_t header)
{
    return DisplayDecks::prepareHeader(header, s_nProductId, 3, 2);
}

} // namespace VX::HWL2::SERVER
