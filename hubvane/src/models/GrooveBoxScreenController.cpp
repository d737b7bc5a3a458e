// The groove boxes with pads and two displays, one template over each model's row.
#include "vx/hubvane/GrooveBoxScreenController.h"

#include "ChangedLEDReports.h"
#include "LEDUpdate.h"
#include "vx/hubvane/GrovelleControllerMK2.h"
#include "vx/hubvane/GrovelleHalvar.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/LEDBrightness.h"
#include "vx/hubvane/PadControlImplementation.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDisplayDraw.h"

#include <algorithm>
#include <vector>

namespace VX::HWL2::SERVER
{

// Everything that differs between the models comes from the row: name, configuration, display
// geometry, report ids, switch layout and transport LEDs. The two makers are only stored here and
// are first used when the internal clients are registered.
template <class TInterface, class TDisplays>
GrooveBoxScreenController<TInterface, TDisplays>::GrooveBoxScreenController(
    const tGrooveBoxScreenRow& row, tMapHandlerMaker mapHandlerMaker,
    tInstanceClientMaker instanceClientMaker)
    : TInterface(row.szName, row.rConfig),
      TDisplays(row.nDisplayWidth, row.nDisplayHeight, row.nDisplayFormat, row.nDisplayCount, *this),
      m_rRow(row), m_fnMapHandlerMaker(std::move(mapHandlerMaker)),
      m_fnInstanceClientMaker(std::move(instanceClientMaker))
{
    this->setMaxLEDLevel(127);
    // Only the off level is taken from the row; the on level is written back as it stands.
    this->storeLEDLevels(this->getLEDOnLevel(), row.nInitialOffLevel);
    this->getPadControl().setNewFoilParams();
}

template <class TInterface, class TDisplays>
GrooveBoxScreenController<TInterface, TDisplays>::~GrooveBoxScreenController() = default;

template <class TInterface, class TDisplays>
bool GrooveBoxScreenController<TInterface, TDisplays>::updateLEDs(bool force)
{
    // The map's update thread and the focus changes on the main loop both update: the report cache is
    // theirs in turn.
    return LEDUpdate::ifChangedLocked(*this, this->m_bLEDsChanged, this->m_mtxLEDReports, force,
                                      [&]
                                      {
                                          // Taken once per update, so that all LEDs of one pass
                                          // are scaled by the same brightness.
                                          const LEDBrightness brightness = LEDUpdate::brightness(*this);
                                          std::vector<std::uint8_t> bytes(this->getLEDCount(), 0);
                                          for (std::uint32_t i = 0; i < bytes.size(); ++i)
                                              bytes[i] = brightness.output(this->m_aLEDLevels.get(i));
                                          // The LED bytes are cut into consecutive runs, one
                                          // report each, with ids counting up from the row's
                                          // first. With counts of 10 and 6 and a first id of 5,
                                          // report 5 would carry LEDs 0 to 9 and report 6 LEDs 10
                                          // to 15. The counts must not add up to more than
                                          // getLEDCount(), the size of the byte vector.
                                          std::uint32_t first = 0;
                                          std::uint8_t id = m_rRow.nFirstLEDReportId;
                                          for (std::uint32_t count : m_rRow.aReportLEDs)
                                          {
                                              // The cache is handed to each call along with the
                                              // full byte vector and the run's start, so it must
                                              // stay under the report lock that the surrounding
                                              // call takes.
                                              ChangedLEDReports::send(*this, this->m_vecLEDReportCache,
                                                                      m_rRow.szLEDGroup, id++, bytes, first,
                                                                      count);
                                              first += count;
                                          }
                                          return true;
                                      });
}

template <class TInterface, class TDisplays>
Interfaces::LCDDisplay* GrooveBoxScreenController<TInterface, TDisplays>::getLCDDisplayInterface()
{
    // The cast compiles only while the class has one unambiguous HIDDisplayImplementation base,
    // which any new TDisplays has to respect.
    return static_cast<HIDDisplayImplementation*>(this);
}

template <class TInterface, class TDisplays>
void GrooveBoxScreenController<TInterface, TDisplays>::turnAllDisplaysOff()
{
    // The pictures are cleared before the displays are switched off, so the wipe goes to displays
    // that are still on.
    ControllerBase::turnAllDisplaysOff();
    this->clearDisplays();
    this->turnOffDisplays();
}

template <class TInterface, class TDisplays>
void GrooveBoxScreenController<TInterface, TDisplays>::registerInternalClientsFor(
    std::shared_ptr<ControllerBase> self)
{
    // The sleep client is made on the spot, whereas the map handler and instance client are passed
    // as makers.
    this->registerGrooveBoxClients(self, m_fnMapHandlerMaker, m_fnInstanceClientMaker, makeSleepClient(),
                                   m_rRow.bInstanceFirst);
}

template <class TInterface, class TDisplays>
void GrooveBoxScreenController<TInterface, TDisplays>::onSwitchEvents(MsgSwitchesChanged& record)
{
    this->walkSwitchEvents(record, m_rRow.aSwitchLayout);
}

template <class TInterface, class TDisplays>
bool GrooveBoxScreenController<TInterface, TDisplays>::isTransportLED(unsigned index) const
{
    return std::find(m_rRow.aTransportLEDs.begin(), m_rRow.aTransportLEDs.end(), index) !=
           m_rRow.aTransportLEDs.end();
}

template <class TInterface, class TDisplays>
void GrooveBoxScreenController<TInterface, TDisplays>::readInputReports()
{
    // The timestamp is taken at the moment of polling and handed on with the report's id and size
    // from the row.
    this->pollInputReport(m_rRow.nSwitchReportId, m_rRow.nSwitchReportSize, Timestamp::now());
}

template <class TInterface, class TDisplays>
void GrooveBoxScreenController<TInterface, TDisplays>::darkenForSleep(std::uint32_t backlight)
{
    for (std::uint32_t led = 0; led < this->getLEDCount(); ++led)
        this->setLEDLevelByte(led, 0);
    // Sent before the displays are dimmed. The update is not forced, so the change flag decides
    // whether reports go out.
    updateLEDs(false);
    this->dimDisplays(backlight);
}

// The pads are reset even without a device, so that no pad state from before the sleep survives;
// only the displays need the hardware.
template <class TInterface, class TDisplays>
void GrooveBoxScreenController<TInterface, TDisplays>::wakeFromSleep(bool devicePresent)
{
    this->getPadControl().resetPadStates();
    if (devicePresent)
        this->turnOnDisplays();
}

template <class TInterface, class TDisplays>
bool GrooveBoxScreenController<TInterface, TDisplays>::onDisplayMessage(std::uint64_t key, Message& message)
{
    if (message.getCode() != eMsgDisplayDraw)
        return GrovelleHIDController::onDisplayMessage(key, message);
    // A draw message that arrives while disconnected is dropped, yet still answered with true like
    // one that was drawn.
    if (this->isConnected())
    {
        MsgDisplayDraw draw(message);
        this->onDrawDisplayMessage(draw);
    }
    return true;
}

// The member definitions live in this source, so a further pairing of interface and displays has
// to be instantiated here too, or its users fail to link.
template class GrooveBoxScreenController<GrovelleControllerMK2::tInterface, HIDDisplayImplementation>;
template class GrooveBoxScreenController<GrovelleHalvar::tInterface, BulkDisplayImplementation>;

} // namespace VX::HWL2::SERVER
