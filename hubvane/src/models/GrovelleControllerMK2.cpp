/*
 * Runs a pad controller with two 256 by 64 displays on top of a shared groove-box base class,
 * which takes the model's report, LED, switch and display figures from one constant row. Input
 * reports are split by id: a switch report feeds the button, encoder and ERP handlers, a pad
 * report the pad handler. Backlight and contrasts go to the device under m_mtxDeviceData, while
 * LED levels go to preference keys. The nested sleep client darkens the device and draws a still
 * picture on each display.
 */
#include "vx/hubvane/GrovelleControllerMK2.h"

#include "../server/ControllerTrace.h"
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

constexpr char s_szPortName[] = "Grovelle MK2 Virtual";

// Offsets into the switch report's payload. The 48 switches take one bit each and so fill bytes 0
// to 5, ahead of both offsets.
constexpr std::size_t s_nEncoderByte = 7;
constexpr std::size_t s_nERPByte = 8;
constexpr std::uint32_t s_nSwitchCount = 48;

/// Pads, then the group buttons and the first single LEDs, then the rest.
constexpr std::uint32_t s_arrReportLEDs[] = {48, 56, 31};
constexpr unsigned s_arrTransportLEDs[] = {96, 97, 98, 100, 102};

// Applies until readDeviceData finds a stored level that is within range.
constexpr std::uint8_t s_nInitialBacklight = 80;
constexpr std::uint32_t s_nSleepBacklight = 5;

constexpr tGrooveBoxScreenRow s_aRow{"Grovelle Controller MK2",
                                     GrovelleMK2::Controller::s_aConfig,
                                     "-HWL.Server.LEDs.GrovelleMK2",
                                     0x80,
                                     Interfaces::DETAIL::span(s_arrReportLEDs),
                                     Interfaces::DETAIL::span(s_arrTransportLEDs),
                                     {GrovelleControllerMK2::s_nShiftSwitch,
                                      GrovelleControllerMK2::s_nControlSwitch,
                                      GrovelleControllerMK2::s_nStepSwitch,
                                      {32, 33, 34, 36, 38},
                                      false},
                                     0x01,
                                     24,
                                     256,
                                     64,
                                     1,
                                     2,
                                     20,
                                     false};

// Gives the contrast in rounded hundredths, so 0.256 becomes 26. The result has to fit a byte,
// which limits the contrast to 2.55.
std::uint8_t contrastByte(const HIDDisplayImplementation& display, std::uint32_t index)
{
    return std::uint8_t(std::lround(display.getDisplayContrast(index) * 100.0f));
}

} // namespace
} // namespace GrovelleMK2Detail

namespace GMK2D = GrovelleMK2Detail;

GrovelleControllerMK2::GrovelleControllerMK2(tMapHandlerMaker mapHandlerMaker,
                                             tInstanceClientMaker instanceClientMaker)
    : GrooveBoxScreenController(GMK2D::s_aRow, std::move(mapHandlerMaker), std::move(instanceClientMaker)),
      m_aUserData(s_nProductId, "GrovelleControllerMK2")
{
    // The base is already built with the row here, which matters because the load reads
    // m_rRow.nInitialOffLevel.
    onLoadUserPreferences();
    setVirtualMidiPort(std::make_unique<MIDIDevice>(GMK2D::s_szPortName, true));
}

GrovelleControllerMK2::~GrovelleControllerMK2() = default;

void GrovelleControllerMK2::savePreferencesOnStop()
{
    // The device name is the same key prefix that onLoadUserPreferences reads with, so the levels
    // are found again at the next start.
    saveLEDLevelKeys(getDeviceName());
    GrooveBoxScreenController::savePreferencesOnStop();
}

void GrovelleControllerMK2::forgetValues()
{
    GrovelleHIDController::forgetValues();
    // Guards m_aUserData against a readDeviceData or writeDeviceData running on another thread.
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    m_aUserData.forget();
}

void GrovelleControllerMK2::processInputReport(const HIDReport& report, const Timestamp& t)
{
    // The length is tested before the payload is touched, because the handlers below read at fixed
    // offsets without a length of their own.
    if (report.getReportId() == m_rRow.nSwitchReportId && report.getLength() >= m_rRow.nSwitchReportSize)
    {
        const std::uint8_t* data = report.getPayload();
        processButtons(data, t);
        processEncoders(data + GMK2D::s_nEncoderByte, t);
        processERPs(data + GMK2D::s_nERPByte, t);
    }
    else if (report.getReportId() == s_nPadReportId)
    {
        processPadReport(report, t);
    }
}

// Compares each switch bit with the remembered state and collects the differences in one record,
// so all changes of a report share its timestamp. Switch 34, for example, is bit 2 of byte 4.
// Switches beyond the size of m_vecButtonStates are ignored.
void GrovelleControllerMK2::processButtons(const std::uint8_t* data, const Timestamp& t)
{
    ControlEventsRecord<MsgSwitchesChanged> record(t);
    const bool traced = HBV1::DETAIL::isTraced(DETAIL::s_szButtonEventGroup);
    const auto take = [&](std::uint32_t i)
    {
        const bool state = (data[i / 8] >> (i % 8)) & 1u;
        if (i >= m_vecButtonStates.size() || m_vecButtonStates[i] == state)
            return;
        m_vecButtonStates[i] = state;
        if (traced)
            HBV1::DETAIL::trace(DETAIL::s_szButtonEventGroup,
                                GP::format("%02d changed to %d", int(i), int(state)));
        record.addEntry(SwitchEvent{i, state ? 1u : 0u});
    };
    // A combination pressed in the same report is seen with Shift's state already taken.
    take(s_nShiftSwitch);
    // Shift comes round again here, but its stored state now matches the bit, so it gets no second
    // entry.
    for (std::uint32_t i = 0; i < GMK2D::s_nSwitchCount; ++i)
        take(i);
    if (record.getEntryCount() > 0)
        onSwitchEvents(record);
}

void GrovelleControllerMK2::readDeviceData()
{
    std::lock_guard<std::mutex> lock(m_mtxDeviceData);
    // The default is set first, so a failed read or a level above s_nMaxLevel leaves 80 and not
    // the level of an earlier device.
    m_nBacklight.store(GMK2D::s_nInitialBacklight);
    std::uint8_t backlight = 0;
    if (m_aUserData.read(*this, backlight) && backlight <= s_nMaxLevel)
        m_nBacklight.store(backlight);
}

void GrovelleControllerMK2::writeDeviceData()
{
    if (!isConnected())
        return;
    // m_mtxDeviceData is not recursive, so a caller must not already hold it.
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
    loadLEDLevelKeys(getDeviceName(), m_rRow.nInitialOffLevel);
}

void GrovelleControllerMK2::onSaveUserPreferences()
{
    saveLEDLevelKeys(getDeviceName());
}

std::unique_ptr<InternalClient> GrovelleControllerMK2::makeSleepClient()
{
    return std::make_unique<SleepModeClient>(this);
}

GrovelleControllerMK2::SleepModeClient::SleepModeClient(GrovelleControllerMK2* controller)
    : SERVER::SleepModeClient(controller), Grovelle::DisplayDrawer(GMK2D::s_aRow.nDisplayWidth),
      m_pMK2(controller)
{
}

GrovelleControllerMK2::SleepModeClient::~SleepModeClient() = default;

void GrovelleControllerMK2::SleepModeClient::enterSleepMode()
{
    if (!isDevicePresent())
        return;
    // A level of 5 is passed instead of the stored backlight; leaveSleepMode is the counterpart
    // that undoes this.
    m_pMK2->darkenForSleep(GMK2D::s_nSleepBacklight);
    const char* const* images[] = {GrooveBoxSleepImages::s_arrMK2Left.data(),
                                   GrooveBoxSleepImages::s_arrMK2Right.data()};
    // The images array has two entries, left then right, so the row's display count must not
    // exceed two.
    for (std::uint32_t display = 0; display < GMK2D::s_aRow.nDisplayCount; ++display)
    {
        UIA::Picture& picture = getCurrentPicture(display);
        // Wiping the picture first keeps earlier content from showing wherever the image leaves
        // pixels untouched.
        picture.clear(Grovelle::Graphics::s_nWhite);
        Grovelle::Graphics::putXPMToPicture(
            picture, const_cast<const char**>(images[display]), 'B',
            GP::Point{int(GMK2D::s_aRow.nDisplayWidth), int(GMK2D::s_aRow.nDisplayHeight)});
        m_pMK2->drawDisplay(display, picture, 0, nullptr);
    }
}

void GrovelleControllerMK2::SleepModeClient::leaveSleepMode()
{
    m_pMK2->wakeFromSleep(isDevicePresent());
}

} // namespace VX::HWL2::SERVER
