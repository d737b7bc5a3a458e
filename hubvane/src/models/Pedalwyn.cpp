/*
 * Runs two pedal boards on one shared controller class, with a flag and a separate input and
 * output packing for the Pedalwyn 2. The digits live in one 32-bit word and the LEDs in the level
 * store; changes to the digits set `m_bLEDsChanged`, and `updateLEDs` packs both into eight bytes
 * and writes them to the device. Input goes the other way: a report is compared with the last
 * known switch states and the differences leave as one record. Startup mode and pedal values are
 * read from the registry on construction and written back on saving.
 */
#include "vx/hubvane/Pedalwyn.h"

#include "../server/ControllerTrace.h"
#include "LEDUpdate.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Registry.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/server/FX2Pedal.h"

namespace VX::HWL2::SERVER::Riffanta
{

namespace
{

/// The switch that each of the Pedalwyn 2's seven input bits reports.
constexpr std::uint32_t s_arr2to3[7] = {0, 1, 2, 4, 5, 6, 8};
/// The output bit of each Pedalwyn 2 LED in byte 0 (LEDs 3 and 7 do not exist).
constexpr int s_arrPedalwyn2LEDBits[Controller::s_nLEDCount] = {5, 4, 3, -1, 2, 1, 0, -1, 6};

ControllerUIConfig pedalwynConfig()
{
    ControllerUIConfig config;
    config.numLEDs = Controller::s_nLEDCount;
    config.numSwitches = 9;
    config.numPedals = Controller::s_nPedalCount;
    return config;
}

} // namespace

// Indexed by the digit itself, so a number must be checked against 9 first, as
// `setLEDDisplayNumber` does.
const std::uint8_t Controller::s_displayNumbers[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                       0x6D, 0x7D, 0x07, 0x7F, 0x6F};

Controller::Controller(bool isPedalwyn2, tMapHandlerMaker mapHandlerMaker)
    : Interfaces::SimpleLEDsImplBase<FX2Controller>(isPedalwyn2 ? "Pedalwyn2" : "Pedalwyn3",
                                                    pedalwynConfig()),
      m_bIsPedalwyn2(isPedalwyn2), m_fnMapHandlerMaker(std::move(mapHandlerMaker))
{
    setDeviceInputs({0, 9, s_nPedalCount});
    const std::string prefix = getPreferencePrefix();
    unsigned value = 0;
    // The startup mode is stored for the Pedalwyn 3 alone. When the read fails, the mode keeps the
    // value the base class gave it.
    if (!isPedalwyn2 &&
        GP::Registry::get((prefix + " StartInMidiMode").c_str(), 0u, value, GP::Registry::eGetUserThenSystem))
        storeStartupMode(value != 0 ? eModeMidi : eModeApplication);
    for (std::size_t p = 0; p < getPedalCount(); ++p)
        readPedalValues(prefix.c_str(), *getPedal(p), true);
    // Comes after the stored values are read, so that it holds whatever that read set.
    getPedal(s_nExpressionPedal)->setAutoCalibrate(false);
}

Controller::~Controller() = default;

void Controller::savePreferencesOnStop()
{
    // The qualified name bypasses virtual dispatch: this class's own version runs, before the base
    // class does its part of the stop.
    Controller::onSaveUserPreferences();
    FX2Controller::savePreferencesOnStop();
}

const char* Controller::getPreferencePrefix() const
{
    return m_bIsPedalwyn2 ? "Pedalwyn 2" : "Pedalwyn 3";
}

void Controller::onSaveUserPreferences()
{
    const std::string prefix = getPreferencePrefix();
    if (!m_bIsPedalwyn2)
        GP::Registry::set((prefix + " StartInMidiMode").c_str(), getStartupMode() == eModeMidi ? 1u : 0u,
                          GP::Registry::eSetUser);
    for (std::size_t p = 0; p < getPedalCount(); ++p)
        savePedalValues(prefix.c_str(), *getPedal(p), true);
}

std::uint8_t Controller::getDigit(std::uint32_t display) const
{
    if (display >= s_nDigitCount)
        return 0;
    // Digit 0 sits in the highest of the used bytes and the last digit in the lowest. With four
    // digits, display 1 is shifted down by 16.
    return std::uint8_t(m_nDisplayWord.load() >> (8 * (s_nDigitCount - 1 - display)));
}

void Controller::fillOutputs(std::uint8_t (&bytes)[8]) const
{
    for (std::uint32_t digit = 0; digit < s_nDigitCount; ++digit)
        bytes[digit] = getDigit(digit);
    // Bits are only ever set here, so the caller must pass zeroed bytes. LED 8 no longer fits into
    // byte 4 and gets byte 5.
    for (std::uint32_t led = 0; led < 8; ++led)
        if (isLit(led))
            bytes[4] |= std::uint8_t(1u << led);
    bytes[5] = isLit(8) ? 1 : 0;
}

bool Controller::updateLEDs(bool force)
{
    // The mark is cleared before the bytes are filled. A change that arrives during the fill sets
    // it again and goes out with the next update.
    return LEDUpdate::ifChanged(*this, m_bLEDsChanged, force,
                                [&]
                                {
                                    std::uint8_t bytes[8] = {};
                                    fillOutputs(bytes);
                                    getFX2Device().writeDigitalIO(bytes, sizeof bytes);
                                    return true;
                                });
}

void Controller::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        setLEDLevelByte(led, 0);
    // Digit 0 too: a sleeping Pedalwyn 3 would otherwise keep showing it.
    m_nDisplayWord.store(0);
    // The forced update below would send without the mark. It counts when the device is not
    // connected: `ifChanged` then returns before clearing it, and the dark state stays due.
    m_bLEDsChanged.store(true);
    updateLEDs(true);
}

void Controller::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    MapHandler::tHandle<MapHandler> handler;
    if (!m_bIsPedalwyn2)
    {
        // The expression pedal gives 10 bits.
        getPedal(s_nExpressionPedal)->setInputBitRange(1023);
        // The Pedalwyn 2 and a Pedalwyn 3 without a maker register their clients with an empty
        // handler.
        if (m_fnMapHandlerMaker)
            handler = m_fnMapHandlerMaker(this);
    }
    registerMappingAndSleepClients(self, std::move(handler), eCommunicationDirect, getStartupMode());
}

void Controller::postConnect()
{
    configureDevice();
    FX2Controller::postConnect();
}

std::uint32_t Controller::getLEDDisplayCount() const
{
    return s_nDigitCount;
}

bool Controller::setLEDDisplayContent(std::uint32_t display, std::uint8_t segments)
{
    if (display >= s_nDigitCount)
        return false;
    const unsigned shift = 8 * (s_nDigitCount - 1 - display);
    std::uint32_t word = m_nDisplayWord.load();
    const std::uint32_t next = (word & ~(0xFFu << shift)) | (std::uint32_t(segments) << shift);
    // False means out of range or already showing these segments, so a repeated value causes no
    // new output.
    if (next == word)
        return false;
    m_nDisplayWord.store(next);
    // Set after the word is stored: an update that sees the mark then also sees the new digits.
    // Nothing is sent until `updateLEDs` runs.
    m_bLEDsChanged.store(true);
    return true;
}

bool Controller::setLEDDisplayNumber(std::uint32_t display, std::uint32_t number, bool)
{
    if (display >= s_nDigitCount || number > 9)
        return false;
    return setLEDDisplayContent(display, s_displayNumbers[number]);
}

bool Controller::onDisplayMessage(std::uint64_t, Message& message)
{
    if (message.getCode() != eMsgSetLEDDisplayValue)
        return false;
    // Replaces all digits at once, in the byte order `getDigit` reads. This path does not set the
    // mark, hence the forced update.
    m_nDisplayWord.store(message.readU32(20));
    updateLEDs(true);
    return true;
}

} // namespace VX::HWL2::SERVER::Riffanta

namespace VX::HWL2::SERVER
{

Pedalwyn2::Pedalwyn2() : Riffanta::Controller(true, tMapHandlerMaker()) {}

Pedalwyn2::~Pedalwyn2() = default;

void Pedalwyn2::processDigitalInputs(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szButtonEventGroup);
    for (std::uint32_t j = 0; j < 7; ++j)
    {
        // The bit position is not the switch number: bit 3 reports switch 4 and bit 6 switch 8.
        const std::uint32_t sw = Riffanta::s_arr2to3[j];
        const bool down = ((data[0] >> j) & 1) != 0;
        if (m_vecButtonStates[sw] == down)
            continue;
        // Remembered before the record is sent, so the next report is compared with this one and a
        // held switch gives no second event.
        m_vecButtonStates[sw] = down;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szButtonEventGroup,
                                GP::format("%02d changed to %d", int(sw), down ? 1 : 0));
        record.addEntry(SwitchEvent{sw, down ? 1u : 0u});
    }
    if (record.getEntryCount() != 0)
        onSwitchEvents(record);
}

void Pedalwyn2::fillOutputs(std::uint8_t (&bytes)[8]) const
{
    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
        if (Riffanta::s_arrPedalwyn2LEDBits[led] >= 0 && isLit(led))
            bytes[0] |= std::uint8_t(1u << Riffanta::s_arrPedalwyn2LEDBits[led]);
    const std::uint8_t d1 = getDigit(1), d2 = getDigit(2), d3 = getDigit(3);
    // Digits 1 to 3 are packed without gaps and digit 0 is not sent: two bits of digit 1, then
    // seven each of digits 2 and 3. With d1 = 0x06, d2 = 0x7F and d3 = 0x3F, this byte is 0xFC | 2
    // = 0xFE and the next 0x7E | 1 = 0x7F.
    bytes[1] = std::uint8_t((d2 << 2) | (d1 & 3));
    bytes[2] = std::uint8_t((d3 << 1) | ((d2 >> 6) & 1));
}

Pedalwyn3::Pedalwyn3(tMapHandlerMaker mapHandlerMaker)
    : Riffanta::Controller(false, std::move(mapHandlerMaker))
{
}

Pedalwyn3::~Pedalwyn3() = default;

} // namespace VX::HWL2::SERVER
