/*
 * Runs the Zentro over HID: input reports become switch, encoder and touch strip events, and LED
 * levels go out split over reports. Switch events pass through three stages, first the mode pair,
 * then the transport client, then the base, each receiving what the earlier ones left. The unit's
 * device ID lives in a user data block on the device; it is read at connection, used to name the
 * MIDI port and written back when it changes. A mutex guards that block, while the ID itself is
 * atomic.
 */
#include "vx/hubvane/GrovelleZentro.h"

#include "ChangedLEDReports.h"
#include "LEDUpdate.h"
#include "MultiUnit.h"
#include "PairToggle.h"
#include "vx/hubvane/GrooveBoxSwitchWalk.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr char s_szZentroName[] = "Grovelle Zentro";
constexpr char s_szZentroLEDGroup[] = "-HWL.Server.LEDs.GrovelleZentro";
constexpr std::uint32_t s_nZentroShift = 105;
constexpr std::uint32_t s_nZentroCue = 93;
constexpr std::size_t s_nZentroIDByte = 4;
/// The LEDs of report 0x80 carry brightness; the others colour values.
constexpr std::uint32_t s_nZentroBrightnessLEDs = 53;
constexpr std::uint32_t s_arrZentroTransportSwitches[] = {106, 108, 109, 110, 111};
// Each is the matching transport switch less 78: switch 106 has LED 28, switch 111 LED 33.
constexpr unsigned s_arrZentroTransportLEDs[] = {28, 30, 31, 32, 33};
constexpr std::uint32_t s_nZentroLEDOffLevel = 20;

template <class TArray, class TValue>
bool zentroHas(const TArray& values, TValue value)
{
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

} // namespace

GrovelleZentro::GrovelleZentro(tMapHandlerMaker mapHandlerMaker)
    : tBase(s_szZentroName, ::VX::HWL2::GrovelleZentro::Controller::s_aConfig),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_aUserData(s_nUserDataSize, s_nProductId, "GrovelleZentro", HIDUserDataBlock::s_nReportSize, 0, false),
      m_aModeToggle{s_nZentroShift, s_nZentroCue}
{
    setMaxLEDLevel(127);
    // No preference changes them.
    storeLEDLevels(100, s_nZentroLEDOffLevel);
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(MultiUnit::portName(getDeviceName(), 0), true));
}

GrovelleZentro::~GrovelleZentro() = default;

bool GrovelleZentro::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(
        *this, m_bLEDsChanged, force,
        [&]
        {
            const LEDBrightness brightness = LEDUpdate::brightness(*this);
            std::vector<std::uint8_t> bytes(getLEDCount());
            for (std::uint32_t i = 0; i < bytes.size(); ++i)
            {
                const std::uint8_t level = m_aLEDLevels.get(i);
                // LED 52 is the last to be scaled; from 53 on the level is a colour value and
                // scaling would change the colour.
                bytes[i] = i < s_nZentroBrightnessLEDs ? brightness.output(level) : level;
            }
            // The mapping client's thread and a client's request both update the LEDs: the cache is theirs
            // one at a time, but not while a report goes out (a mode toggle reaches this update again).
            std::uint32_t first = 0;
            // The reports take consecutive slices of the bytes, each beginning where the one
            // before ended, so the order of s_arrLEDsInReport fixes which LED lands in which
            // report.
            for (std::size_t r = 0; r < std::size(s_arrLEDsInReport); ++r)
            {
                ChangedLEDReports::sendLocked(*this, m_vecLEDReportCache, m_mtxLEDReports, s_szZentroLEDGroup,
                                              std::uint8_t(s_nFirstLEDReportId + r), bytes, first,
                                              s_arrLEDsInReport[r]);
                first += s_arrLEDsInReport[r];
            }
            return true;
        });
}

bool GrovelleZentro::getDeviceID(std::uint8_t& id) const
{
    id = m_nDeviceID.load();
    return true;
}

void GrovelleZentro::setDeviceID(std::uint8_t id)
{
    // A client's request: the connection reads and writes the same block.
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // The variant without locking is needed because the mutex is already held and a std::mutex
    // cannot be taken twice by one thread. An unchanged ID causes no write.
    if (MultiUnit::changeDeviceID(*this, m_nDeviceID, id))
        writeDeviceDataLocked();
}

void GrovelleZentro::forgetValues()
{
    HIDController::forgetValues();
    // Back to unit 0, so the next device does not inherit this ID if its block cannot be read.
    m_nDeviceID.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mtxDeviceData);
        m_aUserData.forget();
    }
    // A switch held over a reconnection completes nothing.
    m_aModeToggle.forget();
}

void GrovelleZentro::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    if (m_fnMapHandlerMaker)
        m_pMappingClient = registerMappingClient(self, m_fnMapHandlerMaker(this, 0), eCommunicationQueued);
    chooseNewFocusClient(eModeApplication, false);
}

void GrovelleZentro::postConnect()
{
    // Units other than 0 name both directions of their port alike.
    followUnitDeviceID(m_nDeviceID.load(), m_pMappingClient, getDeviceName(), false);
    HIDController::postConnect();
}

void GrovelleZentro::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    // No lock for application: the pair always toggles.
    PairToggle::apply(*this, m_aModeToggle, record, [] { return false; });
    const std::uint64_t transport = getTransportClientKey();
    if (transport != 0 && needsTransportProcessing())
    {
        const auto toTransport = [this, transport](MsgSwitchesChanged& single)
        { publishToClient(transport, single); };
        std::uint32_t i = 0;
        while (i < record.getEntryCount())
        {
            // Transport switches leave the record one at a time. The index moves on here just for
            // entries that stay; for the others sendAlone must remove the entry or advance the
            // index, or the loop would not end.
            if (zentroHas(s_arrZentroTransportSwitches, record.getEntry(i).m_nIndex))
                GrooveBoxSwitchWalk::sendAlone(record, i, toTransport);
            else
                ++i;
        }
    }
    // The earlier steps can empty the record, and an empty one is not passed on.
    if (record.getEntryCount() > 0)
        HIDController::onSwitchEvents(record);
}

bool GrovelleZentro::isTransportLED(unsigned index) const
{
    return zentroHas(s_arrZentroTransportLEDs, index);
}

void GrovelleZentro::readInputReports()
{
    pollInputReport(s_nButtonReportId, s_nButtonReportSize, Timestamp::now());
}

void GrovelleZentro::processInputReport(const HIDReport& report, const Timestamp& t)
{
    const std::uint8_t* data = report.getPayload();
    if (report.getReportId() == s_nButtonReportId && report.getLength() >= s_nButtonReportSize)
    {
        // Byte 0 holds the encoders and the buttons start at byte 1.
        processEncoders(data, t);
        processButtons(data + 1, t);
    }
    else if (report.getReportId() == s_nTouchstripReportId && report.getLength() >= s_nTouchstripReportSize)
    {
        processTouchstrips(data, t);
    }
}

std::vector<std::uint8_t> GrovelleZentro::getStoredUserData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    return m_aUserData.getStoredCopy();
}

std::uint32_t GrovelleZentro::prepareForWrite(std::uint32_t header)
{
    // An own header carries the product ID in its upper 16 bits and zero in the next byte. With an
    // ID of 0x1234, 0x12340003 is kept, while 0x12340001, 0x12340103 and 0x56780003 become
    // 0x12340001.
    const bool own = (header >> 8) == (std::uint32_t(s_nProductId) << 8);
    return own && (header & 0xFF) >= 2 ? header : (std::uint32_t(s_nProductId) << 16) | 1;
}

void GrovelleZentro::readDeviceData()
{
    // The ID is stored from the callback alone, so when no block is handed over it stays as it
    // was.
    m_aUserData.readValid(*this, m_mtxDeviceData,
                          [this](const std::vector<std::uint8_t>& block)
                          { m_nDeviceID.store(MultiUnit::deviceIDFromBlock(block[s_nZentroIDByte])); });
}

void GrovelleZentro::writeDeviceData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    writeDeviceDataLocked();
}

// Callers must hold m_mtxDeviceData. One byte of a copy of the stored block is changed, so the
// rest goes back as it was, apart from the header that prepareForWrite settles.
void GrovelleZentro::writeDeviceDataLocked()
{
    if (!isConnected())
        return;
    std::vector<std::uint8_t> block = m_aUserData.copyForWrite(prepareForWrite);
    block[s_nZentroIDByte] = m_nDeviceID.load();
    m_aUserData.write(*this, block);
}

} // namespace VX::HWL2::SERVER
