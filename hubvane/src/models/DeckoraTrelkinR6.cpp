/*
 * Describes a deck with two displays to DisplayDeckController through one setup table and adds the
 * aux mode. Each input report is split by byte offset among the encoder, button and touchstrip
 * handlers, and its aux bit is compared with m_nAuxMode, where a change leads to a trace and a
 * property notification. A client's write takes the opposite way, as a flag command working on the
 * same atomic.
 */
#include "vx/hubvane/DeckoraTrelkinR6.h"

#include "../server/ControllerTrace.h"
#include "DisplayDecks.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"

namespace VX::HWL2::SERVER
{

namespace TrelkinR6Detail
{
namespace
{

constexpr std::uint32_t s_nAuxModeId = makeFourCC("AUXm");
constexpr std::uint8_t s_nAuxCommand = 0x22;

// Offset from the start of the input report, not from the button data at byte 3; only the lowest
// bit of this byte is used.
constexpr std::size_t s_nAuxModeByte = 11;

/// Without centre detent: potentiometers 0-6 and 8. LED reports of LEDs 0-103, 104-207, 208-280; meters
/// 227-270, LED 273 always full.
/// Flash (one report of 256 bytes, from version 7 on): LED bytes 4 and 5, backlight 6, both displays'
/// colour calibration 8-13, the records of potentiometers 0-4 from byte 14 and of 5-36 from byte 34.
/// Touch groups of each deck; byte 0 is the validity byte.
tDisplayDeckSetup setup()
{
    std::vector<unsigned> centred;
    for (unsigned poti = 5; poti <= 36; ++poti)
        centred.push_back(poti);
    // The values are matched to the members of tDisplayDeckSetup by position, so an entry added or
    // moved here must follow the order of its declaration. The flag true makes writeDeviceData()
    // leave the flash alone until a read has found it valid or erased.
    return {"Deckora Trelkin R6",
            &Deckora::TrelkinR6::Controller::s_aConfig,
            Deckora::TrelkinR6::Controller::s_nProductId,
            "TrelkinR6",
            "Deckora Trelkin R6",
            2,
            0,
            {0, 1, 2, 3, 4, 5, 6, 8},
            {281, 104, 208, 227, 270, 273},
            {29, 78},
            256,
            256,
            0,
            &DeckoraTrelkinR6::prepareForWrite,
            4,
            5,
            0.64f,
            6,
            8,
            34,
            centred,
            14,
            {0, 1, 2, 3, 4},
            7,
            7,
            true,
            49,
            0,
            {{makeFourCC("NT0l"), {0, 1}},
             {makeFourCC("PT0l"), {2, 3, 4, 5}},
             {makeFourCC("NT0r"), {6, 7}},
             {makeFourCC("PT0r"), {8, 9, 10, 11}}},
            {38, 76},
            {{89, 44}, {89, 68}},
            {13021, 13022}};
}

} // namespace
} // namespace TrelkinR6Detail

namespace R6D = TrelkinR6Detail;

DeckoraTrelkinR6::DeckoraTrelkinR6(tMapHandlerMaker mapHandlerMaker)
    : DisplayDeckController(R6D::setup()), m_fnMapHandlerMaker(std::move(mapHandlerMaker))
{
}

DeckoraTrelkinR6::~DeckoraTrelkinR6() = default;

bool DeckoraTrelkinR6::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == R6D::s_nAuxModeId)
    {
        value = m_nAuxMode.load();
        return true;
    }
    return DisplayDeckController::getUIntProperty(id, value);
}

bool DeckoraTrelkinR6::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == R6D::s_nAuxModeId)
    {
        // Only the lowest bit counts: 3 sets the flag, 2 clears it.
        DisplayDecks::setFlagCommand(*this, m_nAuxMode, R6D::s_nAuxCommand, value & 1u);
        return true;
    }
    return DisplayDeckController::setUIntProperty(id, value);
}

void DeckoraTrelkinR6::forgetValues()
{
    DisplayDeckController::forgetValues();
    // With the state back at 0, the first report after a reconnect announces the aux mode if its
    // bit is set and stays silent if it is clear.
    m_nAuxMode.store(0);
}

void DeckoraTrelkinR6::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // Without a maker the deck clients are registered with a null map handler.
    registerDeckClients(self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this) : nullptr);
}

void DeckoraTrelkinR6::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    processEncoders(data, t);
    processButtons(data + 3, t);
    processTouchstrips(data + 17, t);
    processAuxMode(data[R6D::s_nAuxModeByte] & 1u);
}

void DeckoraTrelkinR6::processAnalogData(const std::uint8_t* data, const Timestamp& t)
{
    processPotis(data, t);
}

void DeckoraTrelkinR6::processAuxMode(std::uint8_t bit)
{
    // The exchange stores the new bit and fetches the old one in a single step, so repeated
    // reports with the same bit end here and a change is announced once.
    if (m_nAuxMode.exchange(bit) == bit)
        return;
    HBV1::DETAIL::trace(DETAIL::s_szDigitalEventGroup, GP::format("Aux mode changed to %d", int(bit)));
    DisplayDecks::notifyProperty(*this, R6D::s_nAuxModeId, bit);
}

// Reaches the base as a function pointer in the setup; writeDeviceData() runs it on the header of
// the stored block before each write.
std::uint32_t DeckoraTrelkinR6::prepareForWrite(std::uint32_t header)
{
    return DisplayDecks::prepareHeader(header, s_nProductId, 2, 1);
}

} // namespace VX::HWL2::SERVER
