#include "vx/hubvane/GrovelleControllerMK2.h"

#include "ChangedLEDReports.h"
#include "GrooveBoxSleepModeClients.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <cmath>
#include <mutex>

namespace VX::HWL2::SERVER
{

namespace GrovelleMK2Detail
{
namespace
{

constexpr char s_szName[] = "Grovelle Controller MK2";
constexpr char s_szPortName[] = "Grovelle MK2 Virtual";
constexpr char s_szLEDGroup[] = "-HWL.Server.LEDs.GrovelleMK2";
constexpr char s_szButtonGroup[] = "-HWL.Server.Event.Button";

constexpr std::uint8_t s_nSwitchReportId = 0x01;
constexpr std::uint32_t s_nSwitchReportSize = 24;
constexpr std::size_t s_nEncoderByte = 7;
constexpr std::size_t s_nERPByte = 8;
constexpr std::uint8_t s_nPadReportId = 0x20;
constexpr std::uint32_t s_nSwitchCount = 48;

constexpr std::uint8_t s_nFirstLEDReportId = 0x80;
/// Pads, then the group buttons and the first single LEDs, then the rest.
constexpr std::uint32_t s_arrReportLEDs[] = {48, 56, 31};
constexpr unsigned s_arrTransportLEDs[] = {96, 97, 98, 100, 102};

constexpr std::uint32_t s_nDisplayWidth = 256;
constexpr std::uint32_t s_nDisplayHeight = 64;
constexpr std::uint8_t s_nDisplayFormat = 1;
constexpr std::uint8_t s_nDisplayCount = 2;
constexpr std::uint32_t s_nInitialOffLevel = 20;
constexpr std::uint8_t s_nInitialBacklight = 80;

const GrovelleHIDController::tSwitchLayout s_aSwitchLayout{GrovelleControllerMK2::s_nShiftSwitch,
                                                           GrovelleControllerMK2::s_nControlSwitch,
                                                           GrovelleControllerMK2::s_nStepSwitch,
                                                           {32, 33, 34, 36, 38},
                                                           false};

std::uint8_t contrastByte(const HIDDisplayImplementation& display, std::uint32_t index)
{
    return std::uint8_t(std::lround(display.getDisplayContrast(index) * 100.0f));
}

} // namespace
} // namespace GrovelleMK2Detail

namespace GMK2D = GrovelleMK2Detail;

GrovelleControllerMK2::GrovelleControllerMK2(tMapHandlerMaker mapHandlerMaker,
                                             tInstanceClientMaker instanceClientMaker)
    : TableLEDsImpl(GMK2D::s_szName, GrovelleMK2::Controller::s_aConfig),
      HIDDisplayImplementation(GMK2D::s_nDisplayWidth, GMK2D::s_nDisplayHeight, GMK2D::s_nDisplayFormat,
                               GMK2D::s_nDisplayCount, *this),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_fnInstanceClientMaker(std::move(instanceClientMaker)),
      m_aUserData(s_nProductId, "GrovelleControllerMK2")
{
    setMaxLEDLevel(127);
    storeLEDLevels(getLEDOnLevel(), GMK2D::s_nInitialOffLevel);
    getPadControl().setNewFoilParams();
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(GMK2D::s_szPortName, true));
}

GrovelleControllerMK2::~GrovelleControllerMK2()
{
    shutdown();
    saveLEDLevelKeys(getDeviceName());
}

bool GrovelleControllerMK2::updateLEDs(bool force)
{
    if (!isConnected())
        return false;
    const bool changed = m_bLEDsChanged.exchange(false);
    if (!changed && !force)
        return true;
    const LEDBrightness brightness(getLEDOnLevel(), getLEDOffLevel(), getMaxLEDLevel());
    std::vector<std::uint8_t> bytes(getLEDCount(), 0);
    for (std::uint32_t i = 0; i < bytes.size(); ++i)
        bytes[i] = brightness.output(m_aLEDLevels.get(i));
    std::uint32_t first = 0;
    std::uint8_t id = GMK2D::s_nFirstLEDReportId;
    for (std::uint32_t count : GMK2D::s_arrReportLEDs)
    {
        ChangedLEDReports::send(*this, m_vecLEDReportCache, GMK2D::s_szLEDGroup, id++, bytes, first, count);
        first += count;
    }
    return true;
}

Interfaces::LCDDisplay* GrovelleControllerMK2::getLCDDisplayInterface()
{
    return static_cast<HIDDisplayImplementation*>(this);
}

void GrovelleControllerMK2::forgetValues()
{
    GrovelleHIDController::forgetValues();
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_aUserData.forget();
}

void GrovelleControllerMK2::turnAllDisplaysOff()
{
    ControllerBase::turnAllDisplaysOff();
    clearDisplays();
    turnOffDisplays();
}

void GrovelleControllerMK2::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    registerGrooveBoxClients(self, m_fnMapHandlerMaker, m_fnInstanceClientMaker,
                             std::make_unique<SleepModeClient>(this), false);
}

void GrovelleControllerMK2::onSwitchEvents(MsgSwitchesChanged& record)
{
    walkSwitchEvents(record, GMK2D::s_aSwitchLayout);
}

bool GrovelleControllerMK2::isTransportLED(unsigned index) const
{
    return std::find(std::begin(GMK2D::s_arrTransportLEDs), std::end(GMK2D::s_arrTransportLEDs), index) !=
           std::end(GMK2D::s_arrTransportLEDs);
}

void GrovelleControllerMK2::readInputReports()
{
    HIDReport report(GMK2D::s_nSwitchReportSize, GMK2D::s_nSwitchReportId);
    if (getHIDInputReport(report))
        processInputReport(report, Timestamp::now());
}

void GrovelleControllerMK2::processInputReport(const HIDReport& report, const Timestamp& t)
{
    if (report.getReportId() == GMK2D::s_nSwitchReportId && report.getLength() >= GMK2D::s_nSwitchReportSize)
    {
        const std::uint8_t* data = report.getPayload();
        processButtons(data, t);
        processEncoders(data + GMK2D::s_nEncoderByte, t);
        processERPs(data + GMK2D::s_nERPByte, t);
    }
    else if (report.getReportId() == GMK2D::s_nPadReportId)
    {
        processPadReport(report, t);
    }
}

void GrovelleControllerMK2::processButtons(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(GMK2D::s_szButtonGroup);
    const auto take = [&](std::uint32_t i)
    {
        const bool state = (data[i / 8] >> (i % 8)) & 1u;
        if (i >= m_vecButtonStates.size() || m_vecButtonStates[i] == state)
            return;
        m_vecButtonStates[i] = state;
        if (traced)
            HBV1::DETAIL::trace(GMK2D::s_szButtonGroup, GP::format("%02d changed to %d", int(i), int(state)));
        record.addEntry(SwitchEvent{i, state ? 1u : 0u});
    };
    // A combination pressed in the same report is seen with Shift's state already taken.
    take(s_nShiftSwitch);
    for (std::uint32_t i = 0; i < GMK2D::s_nSwitchCount; ++i)
        take(i);
    if (record.getEntryCount() > 0)
        onSwitchEvents(record);
}

void GrovelleControllerMK2::readDeviceData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_nBacklight.store(GMK2D::s_nInitialBacklight);
    std::uint8_t backlight = 0;
    if (m_aUserData.read(*this, backlight) && backlight <= s_nMaxLevel)
        m_nBacklight.store(backlight);
}

void GrovelleControllerMK2::writeDeviceData()
{
    if (!isConnected())
        return;
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_aUserData.write(*this, std::uint8_t(m_nBacklight.load()), GMK2D::contrastByte(*this, 0),
                      GMK2D::contrastByte(*this, 1));
}

void GrovelleControllerMK2::postConnect()
{
    initializeDisplays();
    clearDisplays();
    GrovelleHIDController::postConnect();
}

void GrovelleControllerMK2::onLoadUserPreferences()
{
    loadLEDLevelKeys(getDeviceName(), GMK2D::s_nInitialOffLevel);
}

void GrovelleControllerMK2::onSaveUserPreferences()
{
    saveLEDLevelKeys(getDeviceName());
}

bool GrovelleControllerMK2::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return GrovelleHIDController::onDisplayMessage(key, message);
    if (isConnected())
    {
        MsgDisplayDraw draw(message);
        onDrawDisplayMessage(draw);
    }
    return true;
}

GrovelleControllerMK2::SleepModeClient::SleepModeClient(GrovelleControllerMK2* controller)
    : SERVER::SleepModeClient(controller), Grovelle::DisplayDrawer(GMK2D::s_nDisplayWidth), m_pMK2(controller)
{
}

GrovelleControllerMK2::SleepModeClient::~SleepModeClient() = default;

void GrovelleControllerMK2::SleepModeClient::enterSleepMode()
{
    if (!isDevicePresent())
        return;
    for (std::uint32_t led = 0; led < m_pMK2->getLEDCount(); ++led)
        m_pMK2->setLEDLevelByte(led, 0);
    m_pMK2->updateLEDs(false);
    m_pMK2->dimDisplays(5);
    const char* const* images[] = {GrooveBoxSleepImages::s_arrMK2Left, GrooveBoxSleepImages::s_arrMK2Right};
    for (std::uint32_t display = 0; display < GMK2D::s_nDisplayCount; ++display)
    {
        UIA::Picture& picture = getCurrentPicture(display);
        picture.clear(Grovelle::Graphics::s_nWhite);
        Grovelle::Graphics::putXPMToPicture(
            picture, const_cast<const char**>(images[display]), 'B',
            GP::Point{int(GMK2D::s_nDisplayWidth), int(GMK2D::s_nDisplayHeight)});
        m_pMK2->drawDisplay(display, picture, 0, nullptr);
    }
}

void GrovelleControllerMK2::SleepModeClient::leaveSleepMode()
{
    m_pMK2->getPadControl().resetPadStates();
    if (isDevicePresent())
        m_pMK2->turnOnDisplays();
}

} // namespace VX::HWL2::SERVER
