/*
 * Describes a deck with one display to DisplayDeckController and adds a unit number and its own
 * LED scaling. The unit number is read from the flash block, kept in m_nDeviceID, used to make the
 * map handler and written back with the block; once the displays are connected, the mapping client
 * is brought in line with it. The LEDs bypass the base's layout reports: all of them go out in a
 * single report, with a separate floor for LEDs 118-121.
 */
#include "vx/hubvane/DeckoraTrelkinV3.h"

#include "DisplayDecks.h"
#include "LEDUpdate.h"
#include "MultiUnit.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"

#include <algorithm>

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace TrelkinV3Detail
{
namespace
{

/// LEDs 118-121 keep a floor share of their own.
constexpr std::uint32_t s_nFirstDimLED = 118;
constexpr std::size_t s_nIDByte = 4;

/// Unit numbers a client may set: 0, 1, and the erased 255.
bool acceptsID(std::uint8_t id)
{
    return id <= 1 || id == 0xFF;
}

float offShare(std::uint32_t offLevel)
{
    // Turns a percentage into a share between a quarter and a half: 10 gives 0.25, 40 gives 0.4
    // and 80 gives 0.5.
    return std::min(std::max(float(offLevel) / 100.0f, 0.25f), 0.5f);
}

/// The floor share of LEDs 118-121.
float dimShare(std::uint32_t offLevel)
{
    // One eighth of the share that offShare() gives, with the same limits: 0.25 / 8 is 1/32 and
    // 0.5 / 8 is 1/16, so there is no jump at either end. A level of 40 gives 0.05.
    const float off = float(offLevel) / 100.0f;
    if (off < 0.25f)
        return 1.0f / 32.0f;
    if (off > 0.5f)
        return 1.0f / 16.0f;
    return off * 0.125f;
}

/// Flash: ID, LED bytes 5 and 6, backlight 7, colour calibration 8-10, the faders' records from byte 16,
/// the FX knobs' from byte 32. Touch groups of the threshold block, validity byte 14.
tDisplayDeckSetup setup()
{
    // Matched to tDisplayDeckSetup by position. The LED layout is left empty because updateLEDs()
    // is replaced below and does not use it.
    return {"Deckora Trelkin V3",
            &Deckora::TrelkinV3::Controller::s_aConfig,
            Deckora::TrelkinV3::Controller::s_nProductId,
            "TrelkinV3",
            MultiUnit::portName("Deckora Trelkin V3", 0),
            1,
            // The ERPs report as potentiometer ids 0-3, the potentiometers as 4-11.
            4,
            {0, 1, 2, 3},
            {},
            {16, 24},
            64,
            32,
            1,
            &DeckoraTrelkinV3::prepareForWrite,
            5,
            6,
            1.0f,
            7,
            8,
            32,
            {4, 5, 6, 7},
            16,
            {0, 1, 2, 3},
            0,
            0,
            false,
            26,
            14,
            {{makeFourCC("NT0t"), {0, 5}},
             {makeFourCC("ET0t"), {1, 2, 3, 4}},
             {makeFourCC("PT0t"), {6, 7, 8, 9}},
             {makeFourCC("FT0t"), {10, 11, 12, 13}}},
            {5},
            {{23, 55}},
            {13017}};
}

} // namespace
} // namespace TrelkinV3Detail

namespace V3D = TrelkinV3Detail;

DeckoraTrelkinV3::DeckoraTrelkinV3(tMapHandlerMaker mapHandlerMaker)
    : DisplayDeckController(V3D::setup()), m_fnMapHandlerMaker(std::move(mapHandlerMaker))
{
}

DeckoraTrelkinV3::~DeckoraTrelkinV3() = default;

bool DeckoraTrelkinV3::updateLEDs(bool force)
{
    return LEDUpdate::ifChangedLocked(
        *this, m_bLEDsChanged, m_mtxLEDReports, force,
        [&]
        {
            // The levels are read once per update, so all LEDs of a report are scaled alike.
            const float full = DisplayDecks::fullLevel(getLEDOnLevel());
            const float share = V3D::offShare(getLEDOffLevel());
            const float dim = V3D::dimShare(getLEDOffLevel());
            const HIDReport::tPtr report = HIDReport::createOwned(s_nLEDCount, DisplayDecks::s_nLEDReportId);
            if (!report)
                return true;
            std::uint8_t* data = report->getPayload();
            for (std::uint32_t i = 0; i < s_nLEDCount; ++i)
                data[i] =
                    DisplayDecks::scaleLED(m_aLEDLevels.get(i), i < V3D::s_nFirstDimLED ? share : dim, full);
            // Every update sends all LEDs.
            sendHIDOutputReport(*report);
            return true;
        });
}

bool DeckoraTrelkinV3::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void DeckoraTrelkinV3::setDeviceID(std::uint8_t id)
{
    const std::uint8_t current = m_nDeviceID.load();
    // An unchanged number ends here too, which spares the flash a needless write.
    if (!V3D::acceptsID(id) || id == current)
        return;
    MultiUnit::traceDeviceIDChange(*this, current, id);
    // Has to be stored before the write: onUserDataWrite() takes the number from this atomic while
    // the block is being built.
    m_nDeviceID.store(id);
    writeDeviceData();
}

void DeckoraTrelkinV3::forgetValues()
{
    DisplayDeckController::forgetValues();
    m_nDeviceID.store(0);
}

void DeckoraTrelkinV3::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // The handler is made for the unit number known at this moment. The client is kept so that
    // onDisplaysConnected() can adapt it to a number that differs later.
    m_pMappingClient = registerDeckClients(
        self, m_fnMapHandlerMaker ? m_fnMapHandlerMaker(this, m_nDeviceID.load()) : nullptr);
}

void DeckoraTrelkinV3::onDisplaysConnected()
{
    // Called from the base's postConnect(), after the displays have been initialised.
    followUnitDeviceID(m_nDeviceID.load(), m_pMappingClient);
}

void DeckoraTrelkinV3::processInputData(const std::uint8_t* data, const Timestamp& t)
{
    processEncoders(data, t);
    processButtons(data + 1, t);
    processTouchstrips(data + 10, t);
}

void DeckoraTrelkinV3::processAnalogData(const std::uint8_t* data, const Timestamp& t)
{
    // The four ERPs take the first 8 bytes; the potentiometers with ids 4-11 follow.
    processERPs(data, t);
    processPotis(data + 8, t);
}

std::uint32_t DeckoraTrelkinV3::prepareForWrite(std::uint32_t header)
{
    return DisplayDecks::prepareHeader(header, s_nProductId, 2, 1);
}

// Gives configureLEDBrightness() the same floor that updateLEDs() uses for the LEDs below 118.
float DeckoraTrelkinV3::getBrightnessShare() const
{
    return V3D::offShare(getLEDOffLevel());
}

void DeckoraTrelkinV3::onUserDataRead(const std::vector<std::uint8_t>& block)
{
    // An erased 255 and any other number above 1 count as unit 0. So 255 set by a client is
    // written to the flash as it is, but comes back as 0 at the next read.
    m_nDeviceID.store(block[V3D::s_nIDByte] > 1 ? 0 : block[V3D::s_nIDByte]);
}

void DeckoraTrelkinV3::onUserDataWrite(std::vector<std::uint8_t>& block)
{
    // The block starts as a copy of the stored one, so without this line the old number would be
    // written back.
    block[V3D::s_nIDByte] = m_nDeviceID.load();
}

} // namespace VX::HWL2::SERVER
