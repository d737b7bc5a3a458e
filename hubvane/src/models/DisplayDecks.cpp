/*
 * Turns LED values, brightness percentages and touch thresholds into the bytes of HID reports, and
 * turns device and registry data back into settings. LED data runs from layoutBytes, which scales
 * with fullLevel and floorShare, to sendLayoutReports, which splits the result over three reports.
 * The free functions keep no state of their own: callers pass in the last sent bytes and the
 * atomic flags. ThresholdBlock guards its bytes with a mutex, and its write sends nothing while
 * the validity byte is 0xFF. SleepClient loads its pictures once and draws them when sleep begins.
 */
#include "DisplayDecks.h"

#include "ChangedLEDReports.h"
#include "Trace.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/BulkDisplayImplementation.h"
#include "vx/hubvane/ClientManager.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/DisplayDataDefs.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/uia/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace VX::HWL2::SERVER::DisplayDecks
{

namespace
{
// A NaN fails both comparisons and comes back as NaN, so callers must rule out 0 / 0 first.
float held(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}
} // namespace

float fullLevel(std::uint32_t onLevel)
{
    // An onLevel of 80 gives 101.6; one of 30 is held to 0.5 and gives 63.5. The result stays
    // unrounded so that rounding happens once, at the final byte.
    return held(float(onLevel) / 100.0f, 0.5f, 1.0f) * float(s_nMaxLEDLevel);
}

float floorShare(std::uint32_t offLevel)
{
    const float off = float(offLevel) / 100.0f;
    if (off < 0.25f)
        return 0.16f;
    if (off > 0.5f)
        return 0.32f;
    // The slope meets both limits without a jump: 0.25 × 0.64 = 0.16 and 0.5 × 0.64 = 0.32.
    return off * 0.64f;
}

std::uint8_t scaleLED(std::uint8_t value, float share, float full)
{
    // Values with bit 7 clear are raw levels that bypass share and full, so 0 is really dark,
    // while 0x80 (0 percent) still gives the floor.
    if ((value & 0x80) == 0)
        return std::min(value, s_nMaxLEDLevel);
    // Percentages run from 128 to 228. With share 0.16 and full 127, value 178 means 50 percent:
    // 53.34 + 20.32 = 73.66 before rounding.
    const float percent = value > LEDBrightness::s_nFullLevel ? 100.0f : float(value & 0x7F);
    // Each step a statement of its own, so that no fused arithmetic moves a tie.
    const float scaled = percent * (1.0f - share) * full / 100.0f;
    const float floor = share * full;
    return LEDBrightness::round(scaled + floor);
}

std::vector<std::uint8_t> layoutBytes(const tLEDLayout& layout,
                                      const std::function<std::uint8_t(std::uint32_t)>& level,
                                      std::uint32_t onLevel, std::uint32_t offLevel)
{
    const float full = fullLevel(onLevel);
    const float share = floorShare(offLevel);
    std::vector<std::uint8_t> bytes(layout.nCount, 0);
    for (std::uint32_t i = 0; i < layout.nCount; ++i)
    {
        const std::uint8_t value = level(i);
        // This test comes first, so the full LED wins even inside the meter range, and its own
        // value is ignored. Meter LEDs are either full or off: a value of 227 gives 0, not 99
        // percent.
        if (i == layout.nFullLED)
            bytes[i] = fullLED(share, full);
        else if (i >= layout.nFirstMeterLED && i <= layout.nLastMeterLED)
            bytes[i] = value == LEDBrightness::s_nFullLevel ? fullLED(share, full) : 0;
        else
            bytes[i] = scaleLED(value, share, full);
    }
    return bytes;
}

// Needs nSecondReport <= nThirdReport <= nCount, because the lengths are unsigned differences that
// would wrap. With bounds 30 and 60 of 80 LEDs, reports 0x80, 0x81 and 0x82 cover 30, 30 and 20
// bytes.
void sendLayoutReports(HIDController& controller, const tLEDLayout& layout,
                       std::vector<std::uint8_t>& lastSent, const char* group,
                       const std::vector<std::uint8_t>& bytes)
{
    ChangedLEDReports::send(controller, lastSent, group, s_nLEDReportId, bytes, 0, layout.nSecondReport);
    ChangedLEDReports::send(controller, lastSent, group, s_nLEDReportId + 1, bytes, layout.nSecondReport,
                            layout.nThirdReport - layout.nSecondReport);
    ChangedLEDReports::send(controller, lastSent, group, s_nLEDReportId + 2, bytes, layout.nThirdReport,
                            layout.nCount - layout.nThirdReport);
}

void sendBrightness(HIDController& controller, std::uint32_t onLevel, float share,
                    std::atomic<std::uint8_t>& onByte, std::atomic<std::uint8_t>& offByte)
{
    const float on = fullLevel(onLevel);
    onByte.store(LEDBrightness::round(on));
    // Uses the unrounded on level, so that two roundings do not add up: onLevel 100 with share
    // 0.25 gives 127 and 31.75.
    offByte.store(LEDBrightness::round(share * on));
    HIDReport report(2, s_nBrightnessReportId);
    report.getPayload()[0] = onByte.load();
    report.getPayload()[1] = offByte.load();
    controller.sendHIDOutputReport(report);
}

void levelsFromBytes(std::uint8_t onByte, std::uint8_t offByte, float divisor, std::uint32_t& onLevel,
                     std::uint32_t& offLevel)
{
    // Undoes fullLevel up to rounding: level 80 gives 101.6, sent as 102, and 102 / 127 = 0.803
    // leads back to 80. An on byte of 0 is held to 50 percent, one above 127 to 100.
    onLevel = std::uint32_t(std::nearbyint(held(float(onByte) / float(s_nMaxLEDLevel), 0.5f, 1.0f) * 100.0f));
    // An erased or zero on byte leaves nothing to divide by: the lowest off level.
    if (onByte == 0)
    {
        // Without this return, 0 / 0 would give a NaN that held passes on, and converting that to
        // an integer is undefined.
        offLevel = 25;
        return;
    }
    // With an on byte of 127, an off byte of 32 and a divisor of 1, the ratio is 0.252 and the
    // level 25.
    const float ratio = float(offByte) / float(onByte) / divisor;
    offLevel = std::uint32_t(std::nearbyint(held(ratio, 0.25f, 0.5f) * 100.0f));
}

std::uint32_t prepareHeader(std::uint32_t header, std::uint16_t productId, std::uint8_t keptVersion,
                            std::uint8_t newVersion)
{
    const std::uint32_t own = std::uint32_t(productId) << 16;
    // The product id fills the upper 16 bits and the version the lowest 8; bits 8 to 15 must be 0
    // to match. With product 0x1234, kept version 2 and new version 3, 0x12340002 stays, while
    // 0x12340001 and 0x12340102 both become 0x12340003.
    if ((header & 0xFFFFFF00u) == own && (header & 0xFFu) >= keptVersion)
        return header;
    return own | newVersion;
}

bool sendCommand(HIDController& controller, std::uint8_t command, std::uint8_t value)
{
    HIDReport report(s_nCommandSize, s_nCommandReportId);
    std::memset(report.getPayload(), 0, s_nCommandSize);
    if (command != 0)
    {
        report.getPayload()[0] = command;
        report.getPayload()[1] = value;
    }
    return controller.sendHIDFeatureReport(report);
}

void setFlagCommand(HIDController& controller, std::atomic<std::uint8_t>& flag, std::uint8_t command,
                    std::uint32_t value)
{
    const std::uint8_t bit = value != 0 ? 1 : 0;
    // The exchange compares and stores in one atomic step, so of two threads setting the same new
    // value just one sends the command.
    if (flag.exchange(bit) != bit)
        sendCommand(controller, command, bit);
    else
        sendCommand(controller, 0, 0);
}

void afterModeChange(HIDController& controller, std::atomic<std::uint8_t>& applicationFlag)
{
    if (applicationFlag.load() != 0)
    {
        ClientManager* manager = controller.getClientManager();
        // A missing client manager counts as no application connected, so the flag is then cleared
        // as well.
        const bool primary =
            manager != nullptr &&
            manager->findControllerClient(&controller, [](const ClientProperties& properties)
                                          { return properties.m_nClientType == eClientRolePrimary; }) != 0;
        if (primary)
            return;
        sendCommand(controller, s_nApplicationCommand, 0);
        applicationFlag.store(0);
    }
    controller.updateLEDs(true);
}

MappingClient* registerClients(ControllerBase& controller, const std::shared_ptr<ControllerBase>& self,
                               MapHandler::tHandle<MapHandler> handler,
                               std::unique_ptr<SleepModeClient> sleep)
{
    MappingClient* mapping =
        controller.registerMappingClient(self, std::move(handler), ControllerBase::eCommunicationQueued);
    controller.registerInternalClientFor(self, std::move(sleep), ControllerBase::eCommunicationDirect);
    // Comes after both registrations, so that the clients just added can take part in the choice.
    controller.chooseNewFocusClient(controller.getStartupMode(), false);
    return mapping;
}

void notifyProperty(ControllerBase& controller, std::uint32_t id, std::uint32_t value)
{
    ClientManager* manager = controller.getClientManager();
    if (manager == nullptr)
        return;
    SimpleMessage<32> notification(eMsgUIntPropertyChanged, 12, 16);
    // The value follows the id directly, at offset 20; both offsets are part of the message format
    // that receivers rely on.
    notification.writeU32(16, id);
    notification.writeU32(20, value);
    manager->publishMessageForController(&controller, notification, 0, 0);
}

bool loadStartInMidiMode(const std::string& name, bool& midi)
{
    unsigned value = 0;
    // On failure midi keeps the caller's default. The name "R6" gives the key "R6
    // StartInMidiMode", which saveStartInMidiMode must build the same way.
    if (!GP::Registry::get((name + " StartInMidiMode").c_str(), 0u, value, GP::Registry::eGetUserThenSystem))
        return false;
    midi = value != 0;
    return true;
}

void saveStartInMidiMode(const std::string& name, bool midi)
{
    GP::Registry::set((name + " StartInMidiMode").c_str(), midi ? 1u : 0u, GP::Registry::eSetUser);
}

// Each group needs at least one byte index, and the indices and validityByte must be below size,
// because get, set and write use them unchecked.
ThresholdBlock::ThresholdBlock(std::uint32_t size, std::size_t validityByte, std::vector<tGroup> groups,
                               std::string alwaysGroup)
    : m_vecGroups(std::move(groups)), m_nValidityByte(validityByte), m_strAlwaysGroup(std::move(alwaysGroup)),
      m_vecBytes(size, 0xFF)
{
}

bool ThresholdBlock::get(std::uint32_t id, std::uint32_t& value) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const tGroup& group : m_vecGroups)
    {
        if (group.nId == id)
        {
            // An unknown 0xFF is capped too and reads as 2.
            value = std::min<std::uint32_t>(m_vecBytes[group.vecBytes.front()], 2);
            return true;
        }
    }
    return false;
}

bool ThresholdBlock::set(std::uint32_t id, std::uint32_t value, bool& changed)
{
    changed = false;
    std::lock_guard<std::mutex> lock(m_mtx);
    for (const tGroup& group : m_vecGroups)
    {
        if (group.nId != id)
            continue;
        // Compares with the capped value that get reports: while the bytes are still 0xFF, setting
        // 2 counts as no change, but setting 1 is stored. An out-of-range value still answers
        // true, because the id was found.
        if (value > 2 || std::min<std::uint32_t>(m_vecBytes[group.vecBytes.front()], 2) == value)
            return true;
        for (std::uint8_t index : group.vecBytes)
            m_vecBytes[index] = std::uint8_t(value);
        changed = true;
        return true;
    }
    return false;
}

void ThresholdBlock::read(HIDController& controller)
{
    // Read without the lock, which works because no method changes the size after construction.
    const std::uint32_t size = std::uint32_t(m_vecBytes.size());
    // The R9's block does not fit a report in place.
    const HIDReport::tPtr report = HIDReport::createOwned(size, s_nThresholdReportId);
    if (!report || !controller.getHIDFeatureReport(*report) || report->getLength() != size)
    {
        HBV1::DETAIL::trace(m_strAlwaysGroup.c_str(), "Error reading threshold data from device");
        return;
    }
    // Taken only after the transfer, so that get and set never wait for the device.
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vecBytes.assign(report->getPayload(), report->getPayload() + size);
}

void ThresholdBlock::write(HIDController& controller)
{
    const std::uint32_t size = std::uint32_t(m_vecBytes.size());
    const HIDReport::tPtr report = HIDReport::createOwned(size, s_nThresholdReportId);
    if (!report)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        if (m_vecBytes[m_nValidityByte] == 0xFF)
            return;
        // The copy lets the send run without the lock and still carry one consistent state.
        std::memcpy(report->getPayload(), m_vecBytes.data(), size);
    }
    if (!controller.sendHIDFeatureReport(*report))
        HBV1::DETAIL::trace(m_strAlwaysGroup.c_str(), "Error writing threshold data to device");
}

void ThresholdBlock::forget()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Overwrites the validity byte too, so write stays silent until a read brings in device data
    // again.
    std::fill(m_vecBytes.begin(), m_vecBytes.end(), 0xFF);
}

std::vector<std::uint8_t> ThresholdBlock::getBytes() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecBytes;
}

std::uint8_t ThresholdBlock::getByte(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return index < m_vecBytes.size() ? m_vecBytes[index] : 0xFF;
}

void applyModeToggles(ControllerBase& controller, const std::vector<std::uint32_t>& singles,
                      std::vector<ModeToggleCombination>& pairs, MsgSwitchesChanged& record,
                      const std::function<bool()>& keepsDevice)
{
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        const bool pressed = event.m_nState != 0;
        bool completes = false;
        // Every pair sees every event, releases included and even while toggling is locked, so
        // that its state keeps up: update is the first operand, and |= does not short-circuit.
        for (ModeToggleCombination& pair : pairs)
            completes |= pair.update(event.m_nIndex, pressed) && pressed && pair.isComplete();
        const bool single = pressed &&
                            std::find(singles.begin(), singles.end(), event.m_nIndex) != singles.end() &&
                            controller.getDeviceMode() == ControllerBase::eModeApplication;
        // The index moves on only past entries that stay; after a removal the next entry sits at
        // i.
        if ((!completes && !single) || keepsDevice())
        {
            ++i;
            continue;
        }
        // The single switch's press stays for the client that gets the focus; a pair's completing press
        // belongs to the toggle.
        if (completes)
            record.removeEntry(i);
        else
            ++i;
        // Runs once per event, even when one press completes several pairs.
        controller.toggleMode();
    }
}

SleepClient::SleepClient(ControllerBase* controller, Interfaces::LEDs& leds,
                         BulkDisplayImplementation& displays, const std::vector<std::uint32_t>& pictures)
    : SERVER::SleepModeClient(controller), m_rLEDs(leds), m_rDisplays(displays)
{
    for (std::uint32_t id : pictures)
    {
        m_vecPictures.push_back(std::make_unique<UIA::Picture>());
        // The position in the list is the display number that enterSleepMode draws to.
        Display::DataDefs::loadPNG(*m_vecPictures.back(), id);
    }
}

// Defined here because the header only forward-declares UIA::Picture, and destroying the
// unique_ptrs needs the complete type.
SleepClient::~SleepClient() = default;

void SleepClient::enterSleepMode()
{
    if (!isDevicePresent())
        return;
    for (std::uint32_t led = 0; led < m_rLEDs.getLEDCount(); ++led)
        m_rLEDs.setLEDLevelByte(led, 0);
    // One update after the loop carries all the zero levels together.
    m_rLEDs.updateLEDs(false);
    m_rDisplays.dimDisplays(s_nSleepBacklight);
    for (std::size_t display = 0; display < m_vecPictures.size(); ++display)
    {
        // A display whose picture is empty is only dimmed.
        if (m_vecPictures[display]->getWidth() > 0)
            m_rDisplays.drawDisplay(std::uint32_t(display), *m_vecPictures[display], 0, nullptr);
    }
}

void SleepClient::leaveSleepMode()
{
    // Only the displays are turned back on here; the LED levels stay at 0 until something else
    // sets them.
    if (isDevicePresent())
        m_rDisplays.turnOnDisplays();
}

} // namespace VX::HWL2::SERVER::DisplayDecks
