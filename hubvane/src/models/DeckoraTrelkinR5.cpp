/*
 * Turns the blocks a deck controller sends into switch, encoder, jog wheel and property messages,
 * and sends LED levels and calibration data back to it. A digital block is worked through as
 * status byte, switches, then turns, each compared with stored values so that only changes go out;
 * analog words pass through m_aPushes. Status, phono bits and foot switch mode are read and stored
 * atomically, while m_mtxLEDOutput guards the last sent LED bytes and m_mtxDeviceData the copy of
 * the device's user data. Writing user data sends only the chunks that differ from that copy.
 * forgetValues() clears this state, after which the first digital block merely sets the turn
 * counters and postConnect() decides anew whether presses are filtered for bounce.
 */
#include "vx/hubvane/DeckoraTrelkinR5.h"

#include "../server/ControllerTrace.h"
#include "DeckSettings.h"
#include "PotiCalibrationRecords.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Timer.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/server/Poti.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace VX::HWL2::SERVER
{

namespace TrelkinR5Detail
{
namespace
{

constexpr char s_szName[] = "Deckora Trelkin R5";
constexpr char s_szUserDataGroup[] = "+HWL.Server.UserData.TrelkinR5";
constexpr char s_szFactoryGroup[] = "+HWL.Server.FactoryData.TrelkinR5";
constexpr char s_szDialGroup[] = "-HWL.Server.Event.Dial";

constexpr std::uint32_t s_nPhonoAId = makeFourCC("PhnA");
constexpr std::uint32_t s_nPhonoBId = makeFourCC("PhnB");

/// Status byte bits.
constexpr std::uint8_t s_nStatusDCIn = 0x01;
// The foot switch's two contacts. They are missing from s_arrNotifiedFlags because they reach
// clients as a switch event, with the foot switch mode choosing which one counts.
constexpr std::uint8_t s_nStatusContact1 = 0x02;
constexpr std::uint8_t s_nStatusContact2 = 0x04;
constexpr std::uint8_t s_nStatusFootSwitch = 0x08;
constexpr std::uint8_t s_nStatusMicrophone = 0x10;

/// The status bits that clients learn of: bit, property, trace line.
struct tStatusFlag
{
    std::uint8_t nMask;
    std::uint32_t nId;
    // A format with a single %d, filled with the new state, 0 or 1, as an int.
    const char* szTrace;
};
constexpr tStatusFlag s_arrNotifiedFlags[] = {
    {s_nStatusDCIn, DeckSettings::s_nDCInId, "Uses DC In changed to %d"},
    {s_nStatusFootSwitch, DeckSettings::s_nFootSwitchId, "Footswitch detect changed to %d"},
    {s_nStatusMicrophone, DeckSettings::s_nMicrophoneId, "Microphone detect changed to %d"},
};

/// Switch bits that are no switches of their own.
constexpr std::uint32_t s_arrNoSwitch[] = {20, 21, 22, 23, 37, 38, 39, 44, 45,
                                           46, 47, 64, 81, 82, 83, 84, 88};
// These two bits travel among the switches but are published as properties, not as switch events.
constexpr std::uint32_t s_nPhonoASwitch = 86;
constexpr std::uint32_t s_nPhonoBSwitch = 87;
constexpr std::uint32_t s_nShiftSwitchLeft = 1;
constexpr std::uint32_t s_nShiftSwitchRight = 57;
constexpr std::uint32_t s_nModeSwitch = 28;
// The trace in isBounce() divides ticks by 1000000 to get milliseconds, so this is 50 ms.
constexpr std::uint64_t s_nBounceTicks = 50ull * 1000000ull;

constexpr std::size_t s_nStatusByte = 3;
constexpr std::size_t s_nSwitchByte = 4;
constexpr std::size_t s_nFirstEncoderByte = 19;
// The same byte as s_nFirstEncoderByte: encoder 3 uses its low nibble, the jog flag its bit 4.
constexpr std::size_t s_nJogFlagByte = 19;
// Four bytes for each wheel: 24-27 and 28-31.
constexpr std::size_t s_nJogByte = 24;
constexpr std::uint32_t s_nFirstEncoder = 3;
constexpr std::uint32_t s_nLastEncoder = 11;
// Index into m_vecEncoderValues: entries 0-2 carry no counter, 3-11 are the encoders, 12 and 13
// the jog wheels.
constexpr std::uint32_t s_nFirstJogEntry = 12;
constexpr std::uint32_t s_nEncoderEntries = 14;
constexpr std::array<std::uint32_t, 2> s_arrPushWords{14, 15};

/// User data: the faders' minimum and maximum from byte 4, the knobs' minimum, centre and maximum from
/// byte 32 (36, 37 and 38 twice), the push calibration from byte 182, its origins at 190. Words big-endian.
constexpr unsigned s_arrPlainPotis[] = {2, 1, 3, 0, 10, 9, 6};
// The order is the order of the records in the user data, so it must not be sorted. The sizes fit
// without a gap: 7 plain records of 4 bytes fill bytes 4-31, and 25 records of 6 bytes fill bytes
// 32-181, right up to s_nPushOffset.
constexpr unsigned s_arrCentredPotis[] = {39, 38, 37, 36, 23, 38, 37, 36, 28, 24, 32, 16, 29,
                                          25, 33, 17, 30, 26, 34, 18, 31, 27, 35, 19, 4};
constexpr std::size_t s_nPlainOffset = 4;
constexpr std::size_t s_nCentredOffset = 32;
constexpr std::size_t s_nPushOffset = 182;
constexpr std::size_t s_nPushOriginOffset = 190;
// The user data is compared and written in pieces of this size. s_nUserDataSize must be a multiple
// of it, or the last comparison would run past the end of the vectors.
constexpr std::uint32_t s_nChunkSize = 32;
// The same potentiometers as in s_arrPlainPotis, whose records hold no centre; change both lists
// together.
constexpr unsigned s_arrNoCenter[] = {0, 1, 2, 3, 6, 9, 10};

/// Potentiometers that a query of all leaves out (unused, the push sensors).
constexpr std::uint32_t s_arrUnlisted[] = {5, 7, 8, 11, 14, 15};

/// LED output: the pairs of one analog output write, the pair that fills the last.
constexpr std::size_t s_nPairsPerWrite = 16;
constexpr std::uint8_t s_nPadIndex = 0xFF;
constexpr std::uint8_t s_nPadValue = 0xAA;

// A run of LED indices with both ends included, so {80, 80} stands for LED 80 alone.
struct tLEDRange
{
    std::uint8_t nFirst;
    std::uint8_t nLast;
};
constexpr tLEDRange s_arrNoLED[] = {{8, 9},     {40, 43},   {80, 80},   {88, 88},   {96, 96},
                                    {104, 104}, {128, 128}, {134, 135}, {152, 152}, {176, 179}};
// Sent at full level whatever level was set for them.
constexpr tLEDRange s_arrFullLEDs[] = {{13, 13}, {136, 143}};
/// The displays' segments and the meters: full or dark.
constexpr tLEDRange s_arrOnOffLEDs[] = {{48, 63}, {81, 87}, {89, 95}, {97, 103}, {105, 111}, {160, 175}};
/// Dimmed while the device runs from its DC input.
constexpr tLEDRange s_arrHalfOnDCIn[] = {{38, 39}, {48, 63}, {116, 119}, {124, 127}, {160, 175}, {190, 191}};
constexpr tLEDRange s_arrFifthOnDCIn[] = {{114, 115}, {122, 123}};

template <std::size_t N>
bool inRanges(const tLEDRange (&ranges)[N], std::uint32_t led)
{
    return std::any_of(std::begin(ranges), std::end(ranges),
                       [led](const tLEDRange& range) { return led >= range.nFirst && led <= range.nLast; });
}

template <std::size_t N>
bool listed(const std::uint32_t (&list)[N], std::uint32_t value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

/// The step between two readings of a counter of `range` values, wrapped into -(range/2 - 1) .. range/2.
std::int32_t wrappedStep(std::int32_t value, std::int32_t stored, std::int32_t range)
{
    // Both readings must lie in 0 .. range-1, so one correction is enough. With range 16, going
    // from 15 to 1 gives -14, which becomes +2; from 1 to 15 gives 14, which becomes -2. A step of
    // exactly half the range has no clear direction and comes out as +8 both ways.
    std::int32_t diff = value - stored;
    if (diff > range / 2)
        diff -= range;
    else if (diff <= -range / 2)
        diff += range;
    return diff;
}

/// Encoder 3 is the low nibble of byte 19; 4-11 follow in bytes 20-23, high nibble first.
std::int32_t encoderNibble(const std::uint8_t* data, std::uint32_t encoder)
{
    if (encoder == s_nFirstEncoder)
        return data[s_nFirstEncoderByte] & 0x0F;
    // Valid for encoders 4-11 only, as a smaller number would wrap around. Encoder 4 is the high
    // nibble of byte 20, encoder 5 its low nibble, and encoder 11 the low nibble of byte 23.
    const std::uint32_t k = encoder - 4;
    const std::uint8_t byte = data[s_nFirstEncoderByte + 1 + k / 2];
    return (k % 2 == 0) ? (byte >> 4) : (byte & 0x0F);
}

// A 10-bit position, 0-1023: the low two bits of the first byte above the second. Bytes 0x06 0x10
// give 0x210 = 528.
std::int32_t jogPosition(const std::uint8_t* bytes)
{
    return std::int32_t(((bytes[0] & 0x03u) << 8) | bytes[1]);
}

// A 22-bit time: the upper six bits of the first byte, which jogPosition() masks off, above bytes
// 2 and 3. With 0x06 in byte 0 and 0x00 0x0A in bytes 2 and 3 it is 0x1000A.
std::uint32_t jogTimer(const std::uint8_t* bytes)
{
    return (std::uint32_t(bytes[0] >> 2) << 16) | (std::uint32_t(bytes[2]) << 8) | bytes[3];
}

} // namespace
} // namespace TrelkinR5Detail

namespace R5D = TrelkinR5Detail;

DeckoraTrelkinR5::DeckoraTrelkinR5(tMapHandlerMaker mapHandlerMaker)
    : InterfaceImpl(R5D::s_szName, ControllerUIConfig{s_nLEDCount, s_nSwitchCount, 0, 0, s_nPotiCount,
                                                      R5D::s_nEncoderEntries, 0, 0}),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aPushes(s_nLeftPushSwitch, s_nRightPushSwitch, R5D::s_szFactoryGroup),
      m_vecStoredData(s_nUserDataSize, 0xFF)
{
    setDeviceInputs({0, s_nSwitchCount, s_nPotiCount, 4});
    saveUserPreferencesOnStop();
    setMaxLEDLevel(31);
    disableCenters(R5D::s_arrNoCenter);
    // A call from a constructor runs this class's version, even if a derived class overrides it.
    // It comes last so that saved preferences win over the defaults set above.
    onLoadUserPreferences();
}

DeckoraTrelkinR5::~DeckoraTrelkinR5() = default;

// Returns false only when there is no connection or no LED; having nothing to send counts as
// success. With force, every LED that exists is sent, changed or not.
bool DeckoraTrelkinR5::updateLEDs(bool force)
{
    if (!isConnected() || getLEDCount() == 0)
        return false;
    // The flag is cleared before the levels are read. A change that arrives during the walk sets
    // it again and is picked up by the next call, whereas clearing it afterwards would lose that
    // change.
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const LEDBrightness brightness(getLEDOnLevel(), getLEDOffLevel(), getMaxLEDLevel());
    const bool dcIn = (m_nStatus.load() & R5D::s_nStatusDCIn) != 0;
    // Held for the whole walk, because forgetValues() clears m_aLastSent from outside.
    std::lock_guard<std::mutex> lock(m_mtxLEDOutput);
    std::array<std::uint8_t, 2 * R5D::s_nPairsPerWrite> pairs{};
    std::size_t count = 0;
    auto flush = [&]
    {
        // A write always carries all 16 pairs. After 3 LEDs, pairs 3-15 are overwritten with
        // padding, otherwise they would repeat LEDs from the previous write.
        for (std::size_t k = count; k < R5D::s_nPairsPerWrite; ++k)
        {
            pairs[2 * k] = R5D::s_nPadIndex;
            pairs[2 * k + 1] = R5D::s_nPadValue;
        }
        getFX2Device().writeAnalogIO(pairs.data(), unsigned(pairs.size()));
        count = 0;
    };
    for (std::uint32_t i = 0; i < s_nLEDCount; ++i)
    {
        if (R5D::inRanges(R5D::s_arrNoLED, i))
            continue;
        std::uint8_t level = m_aLEDLevels.get(i);
        if (R5D::inRanges(R5D::s_arrFullLEDs, i))
            level = LEDBrightness::s_nFullLevel;
        else if (R5D::inRanges(R5D::s_arrOnOffLEDs, i) && level != LEDBrightness::s_nFullLevel)
            level = 0;
        std::uint8_t out = level;
        // Only levels with bit 7 set follow the brightness settings and the DC input reduction;
        // the others go out as they are.
        if ((level & 0x80) != 0)
        {
            // Kept as a float until the reduction is applied, so rounding happens once. A scaled
            // value of 20 becomes 10 for the half group and 4 for the fifth group.
            float value = brightness.scaled(level);
            if (dcIn && R5D::inRanges(R5D::s_arrHalfOnDCIn, i))
                value *= 0.5f;
            else if (dcIn && R5D::inRanges(R5D::s_arrFifthOnDCIn, i))
                value *= 0.2f;
            out = LEDBrightness::round(value);
        }
        // Compares the final byte, not the level that was set, so a new brightness setting or a
        // change of power source also counts as a difference when an update runs.
        if (!force && out == m_aLastSent[i])
            continue;
        m_aLastSent[i] = out;
        pairs[2 * count] = std::uint8_t(i);
        pairs[2 * count + 1] = out;
        if (++count == R5D::s_nPairsPerWrite)
            flush();
    }
    // Sends the last, partly filled write; without it up to 15 changed LEDs would be left out
    // although m_aLastSent already has them.
    if (count != 0)
        flush();
    return true;
}

// Answers from the values stored by the last digital block, without asking the device. After
// forgetValues() the status and phono properties read 0 until a block arrives.
bool DeckoraTrelkinR5::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    const std::uint8_t status = m_nStatus.load();
    switch (id)
    {
    case DeckSettings::s_nDCInId:
        value = (status & R5D::s_nStatusDCIn) != 0 ? 1 : 0;
        return true;
    case DeckSettings::s_nFootSwitchId:
        value = (status & R5D::s_nStatusFootSwitch) != 0 ? 1 : 0;
        return true;
    case DeckSettings::s_nMicrophoneId:
        value = (status & R5D::s_nStatusMicrophone) != 0 ? 1 : 0;
        return true;
    case DeckSettings::s_nFootSwitchModeId:
        value = m_nFootSwitchMode.load();
        return true;
    case DeckPushes::s_nLeftOriginId:
    case DeckPushes::s_nRightOriginId:
        value = m_aPushes.getOrigin(id == DeckPushes::s_nLeftOriginId ? 0 : 1);
        return true;
    case R5D::s_nPhonoAId:
    case R5D::s_nPhonoBId:
        // Bit 0 is phono A and bit 1 phono B, so a stored 2 reads as A = 0, B = 1.
        value = (m_nPhono.load() >> (id == R5D::s_nPhonoAId ? 0 : 1)) & 1u;
        return true;
    default:
        return InterfaceImpl::getUIntProperty(id, value);
    }
}

bool DeckoraTrelkinR5::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    switch (id)
    {
    case DeckSettings::s_nFootSwitchModeId:
        // Stored without a range check, since processSwitches() only tells zero from nonzero. It
        // reads the mode for each block, so the change takes effect with the next one.
        m_nFootSwitchMode.store(value);
        return true;
    // The device tells these; a client cannot change them.
    case DeckSettings::s_nDCInId:
    case DeckSettings::s_nFootSwitchId:
    case DeckSettings::s_nMicrophoneId:
        return true;
    default:
        return InterfaceImpl::setUIntProperty(id, value);
    }
}

void DeckoraTrelkinR5::forgetValues()
{
    FX2Controller::forgetValues();
    m_aPushes.forgetValues();
    m_nStatus.store(0);
    m_nPhono.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mtxLEDOutput);
        // From here on a dark LED counts as already sent; a forced update sends it all the same.
        m_aLastSent.fill(0);
    }
    // No table means no bounce filter; postConnect() creates it again if the connected device
    // needs it.
    m_pPressTimes.reset();
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        // The copy must not outlive the device it was read from, or writeDeviceDataLocked() would
        // skip chunks that merely match the earlier device.
        std::fill(m_vecStoredData.begin(), m_vecStoredData.end(), 0xFF);
    }
    // Otherwise a key held before the values were forgotten could complete the mode combination
    // with a single press later.
    m_bShiftHeld = false;
    m_bModeHeld = false;
}

void DeckoraTrelkinR5::suspend()
{
    m_aPushes.forgetValues();
    FX2Controller::suspend();
}

void DeckoraTrelkinR5::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // Without a maker the mapping client is registered with a null map handler.
    registerMappingAndSleepClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr,
                                   eCommunicationDirect, getStartupMode());
}

void DeckoraTrelkinR5::preConnect()
{
    // Blocks the calling thread for a full second before the base class goes on.
    GP::Timer::sleepMS(1000);
    FX2Controller::preConnect();
}

void DeckoraTrelkinR5::postConnect()
{
    std::uint32_t revision = 0;
    // If the revision cannot be read, the device is treated as one that does not bounce.
    if (getDeviceRevision(revision) && revision <= s_nLastBouncingRevision)
    {
        m_pPressTimes = std::make_unique<std::array<std::uint64_t, s_nSwitchCount>>();
        // 0 stands for "not pressed yet", which lets the first press of each switch through in
        // isBounce().
        m_pPressTimes->fill(0);
    }
    FX2Controller::postConnect();
}

// Callers store the new value first, so a client that answers the message with a query does not
// get the old one.
void DeckoraTrelkinR5::notify(std::uint32_t id, std::uint32_t value)
{
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
    notification.writeU32(16, id);
    notification.writeU32(20, value);
    publishToAll(notification);
}

// Stores the new status, notifies clients of the flags that changed, and returns true only when
// the foot switch has just been plugged in. From 0x01 to 0x09 the DC input stays quiet, the foot
// switch is reported as 1 and the result is true.
bool DeckoraTrelkinR5::processStatus(std::uint8_t status)
{
    const std::uint8_t old = m_nStatus.load();
    if (status == old)
        return false;
    m_nStatus.store(status);
    for (const R5D::tStatusFlag& flag : R5D::s_arrNotifiedFlags)
    {
        const std::uint32_t value = (status & flag.nMask) != 0 ? 1 : 0;
        if (((old & flag.nMask) != 0 ? 1u : 0u) == value)
            continue;
        HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup, GP::format(flag.szTrace, int(value)));
        notify(flag.nId, value);
    }
    return (old & R5D::s_nStatusFootSwitch) == 0 && (status & R5D::s_nStatusFootSwitch) != 0;
}

// Tells whether a press follows the last accepted one of the same switch within 50 ms. A
// suppressed press does not move the stored time: after a press at 0 ms, one at 30 ms is dropped
// and one at 60 ms passes.
bool DeckoraTrelkinR5::isBounce(std::uint32_t index)
{
    if (!m_pPressTimes)
        return false;
    const std::uint64_t now = GP::Timer::getCurrentTicks();
    std::uint64_t& last = (*m_pPressTimes)[index];
    // The test now >= last keeps the unsigned subtraction from wrapping should the clock step
    // back.
    if (last != 0 && now >= last && now - last < R5D::s_nBounceTicks)
    {
        HBV1::DETAIL::trace(DETAIL::s_szButtonEventGroup,
                            GP::format("Suppressed Down event (%d ms)", int((now - last) / 1000000u)));
        return true;
    }
    last = now;
    return false;
}

// Compares each switch with m_vecButtonStates and adds an entry for each change that is a real
// switch event. Phono bits become properties instead, and the foot switch takes its state from the
// status byte.
void DeckoraTrelkinR5::processSwitches(const std::uint8_t* data, std::uint8_t status,
                                       bool footSwitchJustPlugged,
                                       ControlEventsRecord<MsgSwitchesChanged>& record)
{
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szButtonEventGroup);
    for (std::uint32_t t = 0; t < s_nSwitchCount; ++t)
    {
        if (R5D::listed(R5D::s_arrNoSwitch, t))
            continue;
        // Switch t is bit t % 8 of byte 4 + t / 8; switch 57, for example, is bit 1 of byte 11.
        bool down = ((data[R5D::s_nSwitchByte + t / 8] >> (t % 8)) & 1u) != 0;
        if (t == R5D::s_nPhonoASwitch || t == R5D::s_nPhonoBSwitch)
        {
            if (down == m_vecButtonStates[t])
                continue;
            m_vecButtonStates[t] = down;
            const unsigned channel = t == R5D::s_nPhonoASwitch ? 0 : 1;
            const std::uint8_t phono = m_nPhono.load();
            m_nPhono.store(std::uint8_t(down ? (phono | (1u << channel)) : (phono & ~(1u << channel))));
            HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup,
                                GP::format("Phono/Line %d changed to %d", int(channel), down ? 1 : 0));
            notify(channel == 0 ? R5D::s_nPhonoAId : R5D::s_nPhonoBId, down ? 1 : 0);
            continue;
        }
        if (t == s_nFootSwitch)
        {
            // Plugging the foot switch in reads its contacts only from the next block on.
            if ((status & R5D::s_nStatusFootSwitch) == 0 || footSwitchJustPlugged)
                continue;
            // Any nonzero mode reads contact 1, mode 0 reads contact 2. The bit taken from the
            // switch bytes above is not used here.
            const std::uint8_t contact =
                m_nFootSwitchMode.load() != 0 ? R5D::s_nStatusContact1 : R5D::s_nStatusContact2;
            down = (status & contact) != 0;
            if (down == m_vecButtonStates[t])
                continue;
            m_vecButtonStates[t] = down;
            HBV1::DETAIL::trace(DETAIL::s_szPedalEventGroup,
                                GP::format("Footswitch changed to %d", down ? 1 : 0));
            record.addEntry(SwitchEvent{t, down ? 1u : 0u});
            continue;
        }
        if (down == m_vecButtonStates[t])
            continue;
        // The stored state stays "up" on a bounce, so a key that is still down is tested again in
        // the next block and reported once the 50 ms have passed. Releases are not filtered.
        if (down && isBounce(t))
            continue;
        m_vecButtonStates[t] = down;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szButtonEventGroup,
                                GP::format("%02d changed to %d", int(t), down ? 1 : 0));
        if (t == R5D::s_nShiftSwitchLeft || t == R5D::s_nShiftSwitchRight || t == R5D::s_nModeSwitch)
        {
            (t == R5D::s_nModeSwitch ? m_bModeHeld : m_bShiftHeld) = down;
            // Works in either order, mode or shift first. The press that completes the combination
            // switches the mode and is not reported; the press before it already was, and the
            // releases will be. As the new state is stored above, holding the keys does not toggle
            // again.
            if (down && m_bModeHeld && m_bShiftHeld)
            {
                toggleMode();
                continue;
            }
        }
        record.addEntry(SwitchEvent{t, down ? 1u : 0u});
    }
}

// Turns absolute counters into steps. Encoder changes go out first, then those of the jog wheels,
// each kind as one message and only if something moved.
void DeckoraTrelkinR5::processTurns(const std::uint8_t* data, const Timestamp& t)
{
    if (m_vecEncoderValues.size() < R5D::s_nEncoderEntries)
        return;
    const std::uint8_t* jogs = data + R5D::s_nJogByte;
    // Entry 0 belongs to no encoder and serves as the mark for "values forgotten". Setting it to 0
    // below clears the mark; computing steps from unset counters would report false turns.
    if (m_vecEncoderValues[0] == DETAIL::s_nNoCounterValue)
    {
        // The first block after the values were forgotten only sets the counters.
        for (std::uint32_t e = 0; e < R5D::s_nFirstEncoder; ++e)
            m_vecEncoderValues[e] = 0;
        for (std::uint32_t e = R5D::s_nFirstEncoder; e <= R5D::s_nLastEncoder; ++e)
            m_vecEncoderValues[e] = R5D::encoderNibble(data, e);
        for (std::uint32_t w = 0; w < 2; ++w)
            m_vecEncoderValues[R5D::s_nFirstJogEntry + w] = R5D::jogPosition(jogs + 4 * w);
        return;
    }
    ControlEventsRecord<MsgEncodersChanged> encoders(t);
    for (std::uint32_t e = R5D::s_nFirstEncoder; e <= R5D::s_nLastEncoder; ++e)
    {
        const std::int32_t value = R5D::encoderNibble(data, e);
        // A nibble going from 14 to 1 is a step of +3. More than 8 steps forward between two
        // blocks would be read as a turn the other way.
        const std::int32_t diff = R5D::wrappedStep(value, m_vecEncoderValues[e], 16);
        if (diff == 0)
            continue;
        m_vecEncoderValues[e] = value;
        HBV1::DETAIL::trace(R5D::s_szDialGroup, GP::format("%02d changed by %d", int(e), diff));
        encoders.addEntry(EncoderEvent{e, diff});
    }
    if (encoders.getEntryCount() != 0)
        onEncoderEvents(encoders);

    ControlEventsRecord<MsgJogwheelsChanged> wheels(t);
    // One flag for both wheels, passed on with each wheel's event.
    const std::uint32_t flag = (data[R5D::s_nJogFlagByte] >> 4) & 1u;
    for (std::uint32_t w = 0; w < 2; ++w)
    {
        const std::uint32_t entry = R5D::s_nFirstJogEntry + w;
        const std::int32_t position = R5D::jogPosition(jogs + 4 * w);
        // From position 1020 to 4 the raw difference is -1016, which wraps to +8.
        const std::int32_t diff = R5D::wrappedStep(position, m_vecEncoderValues[entry], 1024);
        if (diff == 0)
            continue;
        m_vecEncoderValues[entry] = position;
        const std::uint32_t timer = R5D::jogTimer(jogs + 4 * w);
        if (HBV1::DETAIL::isTraced(DETAIL::s_szJogwheelEventGroup))
            HBV1::DETAIL::trace(DETAIL::s_szJogwheelEventGroup,
                                GP::format("%d (%03X) changed by %d @%ld", int(entry), unsigned(position),
                                           diff, long(timer)));
        wheels.addEntry(JogwheelEvent{entry, timer, diff, flag});
    }
    if (wheels.getEntryCount() != 0)
        forwardEvents(wheels);
}

// Needs at least 32 bytes, as the second jog wheel ends at byte 31.
void DeckoraTrelkinR5::processDigitalInputs(const std::uint8_t* data, const Timestamp& t)
{
    const std::uint8_t status = data[R5D::s_nStatusByte];
    // Must come before the switches: it finds out whether the foot switch was plugged in with this
    // very block, in which case its contacts are skipped.
    const bool footSwitchJustPlugged = processStatus(status);
    ControlEventsRecord<MsgSwitchesChanged> switches(t);
    processSwitches(data, status, footSwitchJustPlugged, switches);
    if (switches.getEntryCount() != 0)
        FX2Controller::onSwitchEvents(switches);
    processTurns(data, t);
}

void DeckoraTrelkinR5::processAnalogInputs(const std::uint8_t* data, const Timestamp& t)
{
    m_aPushes.feedAnalogWords(
        *this, s_nPotiCount, R5D::s_arrPushWords,
        [data](std::uint32_t i)
        {
            // Big-endian words, with a 2-byte gap before word 0 and before every seventh word.
            const std::size_t offset = 2 * (i + i / 7 + 1);
            // Word 6 lies at byte 14 and word 7 at byte 18, with bytes 16-17 as the gap. The push
            // words 14 and 15 lie at bytes 34 and 36.
            return std::uint32_t((data[offset] << 8) | data[offset + 1]);
        },
        [this](std::size_t index) { return getPoti(index); }, t);
}

// Returns a copy made under the lock, so the caller may use it while a read or write goes on. It
// is all 0xFF as long as no valid data was read or written.
std::vector<std::uint8_t> DeckoraTrelkinR5::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_vecStoredData;
}

void DeckoraTrelkinR5::readDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // Read into a local block, so that a failed read or an unknown format leaves the stored copy
    // and the calibration as they were.
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    if (!getFX2Device().readDeviceUserData(0, block.data(), s_nUserDataSize))
    {
        HBV1::DETAIL::trace(R5D::s_szUserDataGroup, "Error reading data");
        return;
    }
    if (block[0] != 1 || block[1] != 0)
    {
        // An erased flash (header 0xFF, version 255) is one of these too.
        HBV1::DETAIL::trace(R5D::s_szUserDataGroup, GP::format("Invalid data (header 0x%02X, version %d)",
                                                               unsigned(block[1]), int(block[0])));
        return;
    }
    // Becomes the base for the comparison in the next write.
    m_vecStoredData = block;
    PotiCalibrationRecords::applyAll(
        block, R5D::s_nCentredOffset, R5D::s_arrCentredPotis, R5D::s_nPlainOffset, R5D::s_arrPlainPotis,
        [this](std::size_t index) { return getPoti(index); }, true);
    m_aPushes.readFrom(block, R5D::s_nPushOffset, R5D::s_nPushOriginOffset);
}

void DeckoraTrelkinR5::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    writeDeviceDataLocked();
}

// The caller must hold m_mtxDeviceData. Locking it again here would be undefined, since std::mutex
// is not recursive.
void DeckoraTrelkinR5::writeDeviceDataLocked()
{
    // Bytes that nothing below fills go out as 0xFF.
    std::vector<std::uint8_t> block(s_nUserDataSize, 0xFF);
    // The 32-bit word 1: version 1, header byte 0.
    block[0] = 1;
    block[1] = block[2] = block[3] = 0;
    PotiCalibrationRecords::fillAll(
        block, R5D::s_nCentredOffset, R5D::s_arrCentredPotis, R5D::s_nPlainOffset, R5D::s_arrPlainPotis,
        [this](std::size_t index) { return getPoti(index); }, true);
    m_aPushes.writeTo(block, R5D::s_nPushOffset, R5D::s_nPushOriginOffset);
    if (block == m_vecStoredData)
        return;
    // The device is addressed by chunk number, not by byte. A change at byte 182 alone sends chunk
    // 5, bytes 160-191.
    for (std::uint32_t chunk = 0; chunk * R5D::s_nChunkSize < s_nUserDataSize; ++chunk)
    {
        const std::size_t offset = chunk * R5D::s_nChunkSize;
        if (std::memcmp(block.data() + offset, m_vecStoredData.data() + offset, R5D::s_nChunkSize) == 0)
            continue;
        if (!getFX2Device().writeDeviceUserData(chunk, block.data() + offset, R5D::s_nChunkSize))
        {
            // The stored copy stays: the next write tries the differing chunks again.
            HBV1::DETAIL::trace(R5D::s_szUserDataGroup, "Error writing data to device");
            return;
        }
    }
    // Reached only when each differing chunk was written, so the copy does not claim data the
    // device has not taken.
    m_vecStoredData = block;
}

// Reads a single chunk of 32 bytes; an empty vector tells the caller that it failed.
std::vector<std::uint8_t> DeckoraTrelkinR5::readFactoryData()
{
    std::vector<std::uint8_t> factory(R5D::s_nChunkSize, 0xFF);
    if (!isConnected() ||
        !getFX2Device().readDeviceUserData(s_nFactoryBlock, factory.data(), R5D::s_nChunkSize))
    {
        HBV1::DETAIL::trace(R5D::s_szFactoryGroup, "Error reading data");
        return {};
    }
    return factory;
}

bool DeckoraTrelkinR5::onPotiMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgQueryPotiValues)
        return InterfaceImpl::onPotiMessage(key, message);
    // An index below s_nPotiCount asks for that potentiometer alone, any other value for all of
    // them.
    const std::uint32_t wanted = message.readU32(16);
    ControlEventsRecord<MsgPotisChanged> record(Timestamp::now());
    for (std::uint32_t i = 0; i < s_nPotiCount; ++i)
    {
        // A single query is answered for an unlisted index too: asking for 5 reports 5, while a
        // query of all leaves it out.
        if (wanted < s_nPotiCount ? i != wanted : R5D::listed(R5D::s_arrUnlisted, i))
            continue;
        Poti* poti = getPoti(i);
        if (!poti->hasValue())
        {
            // Reported as soon as it has a value.
            poti->setQueryPending();
            continue;
        }
        // The query uses the plain index, but the reported id has the potentiometer offset added.
        record.addEntry(
            ValueEvent{std::uint32_t(std::int64_t(i) + getPotiIdOffset()), poti->getLastOutput()});
    }
    publishToClient(key, record);
    return true;
}

bool DeckoraTrelkinR5::onJogwheelMessage(std::uint64_t key, Message& message)
{
    // The helper gets the mutex together with the writer that expects it to be held; passing
    // writeDeviceData() instead would lock it twice if the helper holds it.
    if (m_aPushes.onJogwheelMessage(
            *this, message, m_mtxDeviceData, [this] { return readFactoryData(); },
            [this] { writeDeviceDataLocked(); }))
        return true;
    return InterfaceImpl::onJogwheelMessage(key, message);
}

bool DeckoraTrelkinR5::onDeviceSpecificMessage(std::uint64_t key, Message& message)
{
    // No lock for application on this model.
    if (DeckSettings::answerWithoutLockForApp(message))
        return true;
    return InterfaceImpl::onDeviceSpecificMessage(key, message);
}

void DeckoraTrelkinR5::onLoadUserPreferences()
{
    loadModelPreferences(getDeviceName());
    // The foot switch mode is kept apart from the model preferences, so loading and saving each
    // need two calls under the same device name.
    DeckSettings::loadFootSwitchMode(getDeviceName(), m_nFootSwitchMode);
}

void DeckoraTrelkinR5::onSaveUserPreferences()
{
    savePreferences();
}

void DeckoraTrelkinR5::savePreferences() const
{
    saveModelPreferences(getDeviceName());
    DeckSettings::saveFootSwitchMode(getDeviceName(), m_nFootSwitchMode.load());
}

} // namespace VX::HWL2::SERVER
