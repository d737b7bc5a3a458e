/*
 * Turns the current template into the keyboard's configuration reports and sends the ones that
 * changed. Messages about the device, focus, pages and template switches arrive in onMessage(),
 * while the server calls setKeyboardMode(), synchronise() and the reconfigure methods directly.
 * They meet at m_aCache, the last bytes sent of each report, which m_mtxConfiguration protects.
 * takeDevice() must run before the first configuration, since the firmware version it reads
 * selects between two sets of reports. In MIDI mode the configuration goes out before the mode
 * report.
 */
#include "vx/hubvane/SonavexTrelkinMappingClient.h"

#include "SonavexTrelkinReports.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hwl2/AssignmentMapColl.h"
#include "vx/hwl2/ConfigurationLock.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MsgControlEvents.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2::SERVER
{

namespace TrelkinClientDetail
{
namespace
{

using Bytes = std::vector<std::uint8_t>;
namespace Reports = TrelkinReports;

constexpr char s_szGroup[] = "HWL.Server.Client.SonavexTrelkin";
constexpr std::uint32_t s_nPropPage = makeFourCC("CPag");
constexpr std::uint32_t s_nPropRootKey = makeFourCC("RKey");
constexpr std::uint32_t s_nPropKeys = makeFourCC("Keys");
constexpr std::uint32_t s_nPreviousTemplateSwitch = 1;
constexpr std::uint32_t s_nNextTemplateSwitch = 3;
constexpr std::uint8_t s_nMidiModeByte = 0xD9;
constexpr std::uint32_t s_nMaxVelocityCurve = 7;
/// Firmware generations: version 2 of the knob display from 9, knob pages and templates from 48, the
/// sustain pedal from 71 (with device revision 3 and 88 keys).
constexpr std::uint32_t s_nKnobDisplayV2Firmware = 9;
constexpr std::uint32_t s_nPagesFirmware = 48;
constexpr std::uint32_t s_nSustainFirmware = 71;
constexpr std::size_t s_nFootRecordBytes = 8;

Bytes filled(std::size_t size)
{
    // 0xFF marks a cache entry as not sent yet, so that the first real report differs from it.
    return Bytes(size, 0xFF);
}

bool equalRange(const Bytes& a, const Bytes& b, std::size_t offset, std::size_t size)
{
    // A range that either array does not fully hold counts as different, so the comparison does
    // not read past an end.
    return a.size() >= offset + size && b.size() >= offset + size &&
           std::equal(a.begin() + offset, a.begin() + offset + size, b.begin() + offset);
}

/// Copies `size` bytes of `source` from `from` into `target` at `to`.
void place(Bytes& target, std::size_t to, const std::uint8_t* source, std::size_t size)
{
    // A block that does not fit is left out whole, and the target keeps its bytes.
    if (target.size() >= to + size)
        std::memcpy(target.data() + to, source, size);
}

} // namespace
} // namespace TrelkinClientDetail

namespace TCD = TrelkinClientDetail;

SonavexTrelkin::MappingClient::MapHandler::~MapHandler() = default;

SonavexTrelkin::MappingClient::tSendCache::tSendCache()
{
    reset();
}

void SonavexTrelkin::MappingClient::tSendCache::reset()
{
    m_vecKeyZones = TCD::filled(TCD::Reports::s_nKeyZoneSize);
    m_vecPedals = TCD::filled(TCD::Reports::s_nPedalsSize);
    m_vecControllers = TCD::filled(TCD::Reports::s_nControllersSize);
    m_vecKnobDisplay = TCD::filled(TCD::Reports::s_nKnobDisplayV2Size);
    m_vecButtons = TCD::filled(TCD::Reports::s_nButtonsSize);
    m_vecTemplate = TCD::filled(TCD::Reports::s_nTemplateSize);
    m_vecSustain = TCD::filled(TCD::Reports::s_nRecordSize);
    m_vecPages.assign(TCD::Reports::s_nMaxPages, TCD::filled(TCD::Reports::s_nKnobPageSize));
}

SonavexTrelkin::MappingClient::MappingClient(SonavexTrelkin& controller)
    : SERVER::MappingClient(VX::HWL2::MapHandler::make<MapHandler>(&controller, 0)),
      m_rController(controller), m_rHandler(static_cast<Sonavex::Trelkin::MapHandler&>(getMapHandler()))
{
}

SonavexTrelkin::MappingClient::~MappingClient() = default;

void SonavexTrelkin::MappingClient::onMessage(Message& message)
{
    if (!message.hasType())
        return;
    switch (message.getCode())
    {
    case eMsgDeviceState:
    {
        // The handler's file work waits for another program's configuration lock only briefly.
        ConfigurationLock::tWaitLimit limit;
        const bool present = message.readU32(16) == s_nResultTrue;
        m_bDevicePresent.store(present);
        if (present)
        {
            // After postConnect() the server has already taken the device through
            // takeConnectedDevice(). Taking it again would clear the cache and send the full
            // configuration a second time, so the mark is used up here instead.
            if (!m_bDeviceTaken.exchange(false))
                takeDevice();
            m_rHandler.onDeviceEvent(true);
            // Without focus the mode is left alone until the focus message arrives.
            if (m_bFocused.load())
                startMidiMode();
        }
        else
        {
            m_bDeviceTaken.store(false);
            m_rHandler.onDeviceEvent(false);
        }
        break;
    }
    case eMsgFocusState:
    {
        ConfigurationLock::tWaitLimit limit;
        const bool focused = message.readU32(16) == s_nResultTrue;
        m_bFocused.store(focused);
        m_rHandler.onFocusEvent(focused);
        // Focus is remembered even without a device; the device state message above starts MIDI
        // mode later.
        if (!m_bDevicePresent.load())
            break;
        if (focused)
            startMidiMode();
        else
            setKeyboardMode(ControllerBase::eModeApplication);
        break;
    }
    case eMsgUIntPropertyChanged:
    {
        const std::uint32_t id = message.readU32(16);
        if (id == TCD::s_nPropRootKey)
            m_rHandler.onUIntPropertyChanged(id, message.readU32(20));
        else if (id == TCD::s_nPropPage)
        {
            // The handler must learn of the page first, since sendConfiguration() reads the
            // current page from it.
            m_rHandler.onUIntPropertyChanged(id, message.readU32(20));
            sendConfiguration();
        }
        break;
    }
    case MsgSwitchesChanged::s_nCode:
    {
        const MsgSwitchesChanged record(message);
        for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
        {
            const SwitchEvent event = record.getEntry(i);
            const bool pressed = event.m_nState != 0;
            // The handler is given presses and releases alike, but only a press of switch 1 or 3
            // that it accepts sends the configuration.
            if (m_rHandler.handleNavigationSwitch(event.m_nIndex, pressed) && pressed &&
                (event.m_nIndex == TCD::s_nPreviousTemplateSwitch ||
                 event.m_nIndex == TCD::s_nNextTemplateSwitch))
                sendConfiguration();
        }
        break;
    }
    default:
        // The keyboard makes the MIDI of its knobs, pedals and touch strips itself.
        break;
    }
}

// Starts from an empty cache, as the new keyboard may hold anything. A value that cannot be read
// becomes 0: firmware 0 then selects the older reports, and revision or key count 0 rules out the
// sustain report.
void SonavexTrelkin::MappingClient::takeDevice()
{
    forgetSentState();
    std::uint32_t value = 0;
    m_nFirmware.store(m_rController.getFirmwareVersion(value) ? value : 0);
    value = 0;
    m_nRevision.store(m_rController.getDeviceRevision(value) ? value : 0);
    value = 0;
    m_nKeys.store(m_rController.getUIntProperty(TCD::s_nPropKeys, value) ? value : 0);
}

void SonavexTrelkin::MappingClient::takeConnectedDevice()
{
    takeDevice();
    m_bDeviceTaken.store(true);
}

// Clears the mode along with the cache; a remembered mode would make setKeyboardMode() return
// early and send nothing.
void SonavexTrelkin::MappingClient::forgetSentState()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfiguration);
    m_aCache.reset();
    m_nKeyboardMode.store(s_nUnknownMode);
}

void SonavexTrelkin::MappingClient::startMidiMode()
{
    setKeyboardMode(ControllerBase::eModeMidi);
}

// Brings the keyboard into MIDI or application mode. MIDI mode sends the configuration first, so
// that the keyboard has it when it switches; other modes are ignored and leave the remembered mode
// unchanged. If the mode is already the current one, not even changes to the configuration are
// sent: that is the work of sendConfiguration().
void SonavexTrelkin::MappingClient::setKeyboardMode(std::uint32_t mode)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfiguration);
    if (m_nKeyboardMode.load() == mode)
        return;
    if (mode == ControllerBase::eModeMidi)
        sendConfigurationUnlocked();
    else if (mode != ControllerBase::eModeApplication)
        return;
    sendModeReport(mode);
}

void SonavexTrelkin::MappingClient::sendModeReport(std::uint32_t mode)
{
    send(TCD::Reports::s_nModeReport,
         {mode == ControllerBase::eModeMidi ? TCD::s_nMidiModeByte : std::uint8_t(0), 0});
    m_nKeyboardMode.store(mode);
}

void SonavexTrelkin::MappingClient::synchronise(bool sendToKeyboard)
{
    {
        // m_mtxHandler is released at the end of this block, before sendConfiguration() takes
        // m_mtxConfiguration, so the two are not held together here.
        std::lock_guard<std::mutex> lock(m_mtxHandler);
        m_rHandler.syncDefaultConfiguration();
    }
    if (sendToKeyboard)
        sendConfiguration();
}

bool SonavexTrelkin::MappingClient::send(std::uint8_t id, const std::vector<std::uint8_t>& bytes)
{
    const HIDReport::tPtr report = HIDReport::createOwned(std::uint32_t(bytes.size()), id);
    if (!report)
        return false;
    std::memcpy(report->getPayload(), bytes.data(), bytes.size());
    return m_rController.sendHIDOutputReport(*report);
}

bool SonavexTrelkin::MappingClient::sendIfChanged(std::uint8_t id, const std::vector<std::uint8_t>& bytes,
                                                  std::vector<std::uint8_t>& cached)
{
    // The cache takes the bytes only after a successful send, so a failed report still differs and
    // is tried again at the next call. False means either unchanged or failed.
    if (bytes == cached || !send(id, bytes))
        return false;
    cached = bytes;
    return true;
}

void SonavexTrelkin::MappingClient::sendConfiguration()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfiguration);
    sendConfigurationUnlocked();
}

// Serves firmware before 48, which gets one knob display report for the current page instead of
// knob pages and a template. The caller holds m_mtxConfiguration.
void SonavexTrelkin::MappingClient::sendOlderConfiguration()
{
    const std::uint32_t firmware = m_nFirmware.load();
    {
        // The block ends the write lock before the read lock below is taken on the same handler.
        const MapHandler::tAutoLock lock(m_rHandler, MapHandler::eLockWrite);
        const auto* map = dynamic_cast<const Sonavex::Trelkin::Map*>(m_rHandler.getCurMapUnlocked());
        const AssignmentMapCollBase* pages = map != nullptr ? map->getPages(0, 0) : nullptr;
        if (const AssignmentMap* page = pages != nullptr ? pages->getCurrentPage() : nullptr)
            sendIfChanged(TCD::Reports::s_nKnobDisplayReport,
                          TCD::Reports::knobDisplay(*map, *page, firmware >= TCD::s_nKnobDisplayV2Firmware),
                          m_aCache.m_vecKnobDisplay);
    }
    const MapHandler::tAutoLock lock(m_rHandler, MapHandler::eLockRead);
    const auto* map = dynamic_cast<const Sonavex::Trelkin::Map*>(m_rHandler.getCurMapUnlocked());
    if (map == nullptr)
        return;
    const AssignmentMapCollBase* pages = map->getPages(0, 0);
    // The buttons report needs a current page, while pedals and key zones need only the map.
    if (const AssignmentMap* page = pages != nullptr ? pages->getCurrentPage() : nullptr)
        sendIfChanged(TCD::Reports::s_nButtonsReport, TCD::Reports::buttons(*map, page),
                      m_aCache.m_vecButtons);
    sendIfChanged(TCD::Reports::s_nPedalsReport, TCD::Reports::pedals(*map), m_aCache.m_vecPedals);
    sendIfChanged(TCD::Reports::s_nKeyZoneReport, TCD::Reports::keyZones(*map), m_aCache.m_vecKeyZones);
}

void SonavexTrelkin::MappingClient::sendConfigurationUnlocked()
{
    const std::uint32_t firmware = m_nFirmware.load();
    if (firmware < TCD::s_nPagesFirmware)
    {
        sendOlderConfiguration();
        return;
    }
    // Held until the end, so that all reports describe the same state of the map.
    const MapHandler::tAutoLock lock(m_rHandler, MapHandler::eLockWrite);
    const auto* map = dynamic_cast<const Sonavex::Trelkin::Map*>(m_rHandler.getCurMapUnlocked());
    if (map == nullptr)
        return;

    // A template with fewer pages than the keyboard knows goes first, so that no page report names a page
    // the template does not have.
    const TCD::Bytes templateReport = TCD::Reports::templateReport(*map);
    const bool templateChanged = templateReport != m_aCache.m_vecTemplate;
    // Byte 1 is compared as the page count. From 4 pages to 2 the template goes first, from 2 to 4
    // it follows the pages. After a reset the cached byte is 0xFF, so a first template with fewer
    // than 255 pages goes ahead of them.
    const bool templateFirst = templateChanged && templateReport[1] < m_aCache.m_vecTemplate[1];
    if (templateFirst)
        sendIfChanged(TCD::Reports::s_nTemplateReport, templateReport, m_aCache.m_vecTemplate);

    const AssignmentMapCollBase* pages = map->getPages(0, 0);
    // The cache has room for s_nMaxPages pages, so further pages are not sent. Without pages the
    // count is 0 and sendPage() is not called with the null pointer.
    const std::size_t count =
        pages != nullptr ? std::min(pages->getPageCount(), TCD::Reports::s_nMaxPages) : std::size_t(0);
    const std::size_t current = pages != nullptr ? pages->getCurrentPageIndex() : 0;
    auto sendPage = [&](std::size_t index)
    {
        TCD::Bytes report = TCD::Reports::knobPage(pages->getPageAtIndex(index), std::uint8_t(index));
        TCD::Bytes& cached = m_aCache.m_vecPages[index];
        // Only the bytes before the mask are compared, as the mask is worked out below from the
        // difference to the cache; a different mask alone must not send a page.
        if (TCD::equalRange(report, cached, 0, TCD::Reports::s_nPageMaskByte))
            return;
        TCD::Reports::markChangedKnobs(report, cached);
        // Only the current page may keep bit 7 of the mask: 0xFF becomes 0x7F on the others.
        if (index != current)
            report[TCD::Reports::s_nPageMaskByte] &= 0x7F;
        if (send(TCD::Reports::s_nKnobPageReport, report))
            cached = report;
    };
    // The current page goes last: the keyboard shows the page it received last.
    for (std::size_t index = 0; index < count; ++index)
    {
        if (index != current)
            sendPage(index);
    }
    if (current < count)
        sendPage(current);

    if (templateChanged && !templateFirst)
        sendIfChanged(TCD::Reports::s_nTemplateReport, templateReport, m_aCache.m_vecTemplate);
    sendIfChanged(TCD::Reports::s_nControllersReport, TCD::Reports::controllers(*map),
                  m_aCache.m_vecControllers);
    if (firmware >= TCD::s_nSustainFirmware && m_nRevision.load() > 2 && m_nKeys.load() == 88)
        sendIfChanged(TCD::Reports::s_nSustainReport, TCD::Reports::sustain(*map), m_aCache.m_vecSustain);
    sendIfChanged(TCD::Reports::s_nKeyZoneReport, TCD::Reports::keyZones(*map), m_aCache.m_vecKeyZones);
}

// Replaces the key zones by ones for this curve. The cache then holds these zones, so the next
// sendConfiguration() compares the template's own zones with them and sends those again if they
// differ. Curves above 7 are ignored.
void SonavexTrelkin::MappingClient::reconfigureKeybedVelocityCurve(std::uint32_t curve)
{
    if (curve > TCD::s_nMaxVelocityCurve)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfiguration);
    const TCD::Bytes report = TCD::Reports::velocityCurveZones(std::uint8_t(curve));
    if (report == m_aCache.m_vecKeyZones)
        return;
    HBV1::DETAIL::trace(TCD::s_szGroup, GP::format("new Keybed Velocity Curve %d", int(curve)));
    sendIfChanged(TCD::Reports::s_nKeyZoneReport, report, m_aCache.m_vecKeyZones);
}

// Writes the strips' settings over the bytes last sent, so that the other settings in the same
// report go out unchanged. Firmware before 48 carries the strips in the pedals report, later
// firmware in the controllers report, which is sent only while the handler has a map.
void SonavexTrelkin::MappingClient::reconfigureTouchstrips(
    const ::VX::HWL2::SonavexTrelkin::TouchstripConfiguration& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfiguration);
    auto apply = [&](std::uint8_t id, TCD::Bytes& cached)
    {
        TCD::Bytes report = cached;
        TCD::place(report, TCD::Reports::s_nTouchstripsOffset, config.m_aBytes.data(),
                   config.m_aBytes.size());
        if (TCD::equalRange(report, cached, TCD::Reports::s_nTouchstripsOffset,
                            TCD::Reports::s_nTouchstripsSize))
            return;
        HBV1::DETAIL::trace(TCD::s_szGroup, GP::format("new Touchstrip configuration (%d, %d)",
                                                       int(config.m_aBytes[10]), int(config.m_aBytes[30])));
        sendIfChanged(id, report, cached);
    };
    if (m_nFirmware.load() < TCD::s_nPagesFirmware)
    {
        apply(TCD::Reports::s_nPedalsReport, m_aCache.m_vecPedals);
        return;
    }
    const MapHandler::tAutoLock handlerLock(m_rHandler, MapHandler::eLockWrite);
    if (m_rHandler.getCurMapUnlocked() != nullptr)
        apply(TCD::Reports::s_nControllersReport, m_aCache.m_vecControllers);
}

// Takes three records of 8 bytes, foot switch tip at 0, ring at 8 and pedal at 16, and lays them
// over copies of the cached reports, which keeps the bytes around them.
void SonavexTrelkin::MappingClient::reconfigureFootControllers(
    const ::VX::HWL2::SonavexTrelkin::FootControllersConfiguration& config)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxConfiguration);
    const std::uint8_t* tip = config.m_aBytes.data();
    const std::uint8_t* ring = tip + TCD::s_nFootRecordBytes;
    const std::uint8_t* pedal = ring + TCD::s_nFootRecordBytes;
    // Older firmware splits the records: the pedal belongs to the pedals report, tip and ring to
    // the buttons report, and each report is sent only if its bytes changed.
    if (m_nFirmware.load() < TCD::s_nPagesFirmware)
    {
        TCD::Bytes pedals = m_aCache.m_vecPedals;
        TCD::place(pedals, 0, pedal, TCD::s_nFootRecordBytes);
        if (pedals != m_aCache.m_vecPedals)
        {
            HBV1::DETAIL::trace(TCD::s_szGroup, GP::format("new Pedal configuration (%d - %d)", int(pedal[0]),
                                                           int(pedal[1])));
            sendIfChanged(TCD::Reports::s_nPedalsReport, pedals, m_aCache.m_vecPedals);
        }
        TCD::Bytes buttons = m_aCache.m_vecButtons;
        TCD::place(buttons, TCD::Reports::s_nButtonsTipOffset, tip, TCD::s_nFootRecordBytes);
        TCD::place(buttons, TCD::Reports::s_nButtonsRingOffset, ring, TCD::s_nFootRecordBytes);
        if (buttons != m_aCache.m_vecButtons)
        {
            HBV1::DETAIL::trace(TCD::s_szGroup,
                                GP::format("new Footswitch configuration (%d - %d, %d - %d)", int(tip[0]),
                                           int(tip[1]), int(ring[0]), int(ring[1])));
            sendIfChanged(TCD::Reports::s_nButtonsReport, buttons, m_aCache.m_vecButtons);
        }
        return;
    }
    const MapHandler::tAutoLock handlerLock(m_rHandler, MapHandler::eLockWrite);
    if (m_rHandler.getCurMapUnlocked() == nullptr)
        return;
    // All three records go into one report here, which starts out as the last one sent; equal
    // bytes end the call without a send.
    TCD::Bytes report = m_aCache.m_vecControllers;
    TCD::place(report, 0, pedal, TCD::s_nFootRecordBytes);
    TCD::place(report, TCD::Reports::s_nTipOffset, tip, TCD::s_nFootRecordBytes);
    TCD::place(report, TCD::Reports::s_nRingOffset, ring, TCD::s_nFootRecordBytes);
    if (report == m_aCache.m_vecControllers)
        return;
    HBV1::DETAIL::trace(TCD::s_szGroup,
                        GP::format("reconfigure Pedal(%d - %d), FS Tip(%d - %d), FS Ring(%d - %d)",
                                   int(pedal[0]), int(pedal[1]), int(tip[0]), int(tip[1]), int(ring[0]),
                                   int(ring[1])));
    sendIfChanged(TCD::Reports::s_nControllersReport, report, m_aCache.m_vecControllers);
}

} // namespace VX::HWL2::SERVER
