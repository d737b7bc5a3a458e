// The service controller's state, properties, connection lifecycle and the sending to its clients.
#include "vx/hubvane/ControllerBase.h"

#include "ControllerMidiState.h"
#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ClientManager.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/server/Poti.h"
#include "vx/uia/AppModule.h"

#include <algorithm>
#include <cassert>

namespace VX::HWL2::SERVER
{

using DETAIL::s_szDeviceGroup;
using HBV1::DETAIL::trace;

// Holds the last known state of a controller's buttons, encoders, potis and touch strips, and
// links the device to its clients through the client manager. connect clears that state, opens the
// device, loads its data and preferences and then tells the clients; disconnect runs the way back.
// Control events pass through the on...Events methods to forwardEvents, which sends them to the
// client holding the focus. A focus key of 0 means that nobody holds it. stop must have run before
// destruction.
ControllerBase::ControllerBase(std::string deviceName, const ControllerUIConfig& config)
    : HWL2::ControllerBase(config), m_vecButtonStates(config.numSwitches, false),
      m_vecEncoderValues(config.numEncoders, DETAIL::s_nNoCounterValue),
      m_vecTouchValues(config.numTouchStrips, {0, 0}), m_strDeviceName(std::move(deviceName))
{
    m_vecPotis.reserve(config.numPotis);
    for (std::uint32_t i = 0; i < config.numPotis; ++i)
        m_vecPotis.push_back(std::make_unique<Poti>(i));
}

ControllerBase::~ControllerBase()
{
    assert(m_bStopped.load() && "a controller is deleted only through its handle, after stop()");
}

// The exchange lets just the first call do the work, so repeated or concurrent calls are harmless.
// Preferences are saved while traffic is still running, then it is stopped.
void ControllerBase::stop()
{
    if (m_bStopped.exchange(true))
        return;
    savePreferencesOnStop();
    stopTraffic();
}

void ControllerBase::savePreferencesOnStop()
{
    if (m_bSaveUserPreferencesOnStop)
        onSaveUserPreferences();
}

void ControllerBase::stopTraffic() {}

// Sleep clients count as application mode, and service mapping shares the mode of MIDI clients.
// For an unknown type the result is false and mode is not written.
bool ControllerBase::getModeOfClientType(std::uint32_t clientType, eMode& mode)
{
    switch (clientType)
    {
    case eClientRolePrimary:
    case eClientRoleSecondary:
    case eClientRoleSleep:
        mode = eModeApplication;
        return true;
    case eClientRoleMidi:
    case eClientRoleServiceMapping:
        mode = eModeMidi;
        return true;
    case eClientRoleInstance:
        mode = eModeInstance;
        return true;
    default:
        return false;
    }
}

const char* ControllerBase::getModeName(eMode mode)
{
    switch (mode)
    {
    case eModeApplication:
        return "Server mode";
    case eModeMidi:
        return "Mapping mode";
    default:
        return "Instance mode";
    }
}

unsigned ControllerBase::getMaxRequestSize() const
{
    return m_nMaxRequestSize.load();
}

// Lets the limit grow but never shrink, even with several threads. A failed exchange reloads
// current, so the loop ends as soon as another thread has stored something at least as large: with
// 4096 and 8192 racing, 8192 remains.
void ControllerBase::raiseMaxRequestSize(unsigned size)
{
    unsigned current = m_nMaxRequestSize.load();
    while (current < size && !m_nMaxRequestSize.compare_exchange_weak(current, size))
    {
    }
}

// Leaves type untouched when no client has the focus, so callers must check the result before
// using it.
bool ControllerBase::getFocusClientType(std::uint32_t& type) const
{
    if (m_nFocusKey.load() == 0)
        return false;
    type = m_nFocusType.load();
    return true;
}

std::string ControllerBase::getFocusClientName() const
{
    // The mutex keeps the key and the focus properties consistent while the string is copied out.
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    return m_nFocusKey.load() != 0 ? m_aFocusProperties.m_strName : std::string();
}

bool ControllerBase::getOpenMidiPortNames(IMIDIPorts::tNames& /*names*/) const
{
    return false;
}

bool ControllerBase::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    switch (id)
    {
    case PropertyId::s_nFocusClient:
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        // Without a focus client the property still exists: it reads as 0 and the call succeeds.
        value = m_nFocusKey.load() != 0 ? m_aFocusProperties.m_nClientId : 0;
        return true;
    }
    case PropertyId::s_nLEDOffLevel:
        value = m_nLEDOffLevel.load();
        return true;
    case PropertyId::s_nLEDOnLevel:
        value = m_nLEDOnLevel.load();
        return true;
    case PropertyId::s_nTransportProcessing:
        value = needsTransportProcessing() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

bool ControllerBase::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    switch (id)
    {
    case PropertyId::s_nFocusClient:
        trace(DETAIL::s_szClientGroup, GP::format("setFocusClient(0x%08X) from property", value));
        // The property value is a client id, as the getter returns it, not the 64-bit key used for
        // publishing.
        setFocusClientByID(value, true);
        return true;
    case PropertyId::s_nLEDOnLevel:
    case PropertyId::s_nLEDOffLevel:
    {
        std::atomic<std::uint32_t>& level = id == PropertyId::s_nLEDOnLevel ? m_nLEDOnLevel : m_nLEDOffLevel;
        // Levels are percentages capped at 100. Writing 150 when 100 is stored changes nothing, so
        // the LEDs are not reconfigured or sent again.
        const std::uint32_t limited = std::min<std::uint32_t>(value, 100);
        if (level.exchange(limited) != limited)
        {
            // The new brightness has to be configured before the LEDs are refreshed with it.
            configureLEDBrightness(true);
            updateLEDs(true);
        }
        return true;
    }
    default:
        return false;
    }
}

bool ControllerBase::getFloatProperty(std::uint32_t, float&) const
{
    return false;
}

bool ControllerBase::setFloatProperty(std::uint32_t, float)
{
    return false;
}

// Accepts only application and MIDI mode; instance mode, unknown values and the current mode are
// ignored. The mode is not stored here: the change is made by choosing a focus client for it.
void ControllerBase::setDeviceMode(std::uint32_t mode)
{
    if ((mode != eModeApplication && mode != eModeMidi) || mode == m_eDeviceMode.load())
        return;
    chooseNewFocusClient(eMode(mode), true);
}

bool ControllerBase::subscribeToMidiEvents(std::uint32_t)
{
    return true;
}

// Drops the lowest byte of the module's version: 0x010203 is reported as 0x0102. A missing module,
// or a number below 256, gives version 0 and false.
bool ControllerBase::getServiceVersion(std::uint32_t& version) const
{
    const UIA::AppModule* module = UIA::AppModule::getCurrentModule();
    const unsigned int number = module != nullptr ? module->getVersion() : 0;
    version = number >> 8;
    return number >= 256;
}

bool ControllerBase::getDeviceRevision(std::uint32_t& revision) const
{
    revision = 0;
    return true;
}

bool ControllerBase::init()
{
    m_bInitialised = true;
    return true;
}

// Puts the stored state back to "nothing seen yet". Encoders and jog wheels get a marker that
// turns their next reading into a starting point without an event. Buttons count as released, so
// one held down during connecting is reported as pressed by the first decoded report.
void ControllerBase::forgetValues()
{
    std::fill(m_vecButtonStates.begin(), m_vecButtonStates.end(), false);
    std::fill(m_vecEncoderValues.begin(), m_vecEncoderValues.end(), DETAIL::s_nNoCounterValue);
    std::fill(m_vecJogwheelValues.begin(), m_vecJogwheelValues.end(), DETAIL::s_nNoCounterValue);
    std::fill(m_vecTouchValues.begin(), m_vecTouchValues.end(),
              std::pair<std::uint16_t, std::uint16_t>(0, 0));
    for (const auto& poti : m_vecPotis)
        poti->forgetValue();
    for (std::size_t i = 0; i < m_vecMidiStates.size(); ++i)
    {
        MidiState& state = *m_vecMidiStates[i];
        // States from this index on are the external ones, whose parser gets its ignore mask
        // again; internal ones keep the mask they have.
        if (i >= m_nInternalMidiStates)
            state.m_aParser.setIgnoreMask(MidiState::s_nExternalIgnoreMask);
        state.m_aParser.reset();
        state.clear();
    }
}

// Returns true only with an open device, a serial number and a postConnect that left the connected
// flag set. Clients hear of the device after all of this, so no failed attempt is announced to
// them.
bool ControllerBase::connect(const USBDeviceOSHandle& handle)
{
    // Old values must go before the device opens; otherwise first readings would be compared with
    // those of the previous connection.
    preConnect();
    m_nDeviceHandle.store(handle);
    m_bConnected.store(connectDevice(handle));
    if (!m_bConnected.load())
    {
        trace(s_szDeviceGroup, "failed to connect to instance of " + m_strDeviceName);
        return false;
    }
    // A device without a serial number is refused, and the flag set just above is taken back.
    if (m_strSerialNumber.empty())
    {
        m_bConnected.store(false);
        return false;
    }
    readDeviceData();
    onLoadUserPreferences();
    postConnect();
    // The flag is read again because the steps since the first test, postConnect among them, may
    // have cleared it.
    if (!m_bConnected.load())
    {
        trace(s_szDeviceGroup, "failed to establish connection to " + m_strDeviceName);
        return false;
    }
    SimpleMessage<32> state(eMsgDeviceState, 8);
    state.writeU32(16, s_nResultTrue);
    publishToAll(state);
    trace(s_szDeviceGroup, m_strDeviceName + " (" + m_strSerialNumber + ") added");
    return true;
}

void ControllerBase::disconnect()
{
    // Cleared first, so that code testing the flag during the teardown already sees the device as
    // gone. Preferences are saved next, before the device is closed.
    m_bConnected.store(false);
    preDisconnect();
    disconnectDevice();
    postDisconnect();
    SimpleMessage<32> state(eMsgDeviceState, 8);
    state.writeU32(16, 0);
    publishToAll(state);
    if (m_eDeviceMode.load() == eModeInstance)
        toggleMode();
    trace(s_szDeviceGroup, m_strDeviceName + " (" + m_strSerialNumber + ") removed");
}

void ControllerBase::suspend() {}

// Tells the client that already holds the focus so once more; the focus itself does not change.
// The lock keeps it from changing between reading the key and sending.
void ControllerBase::resume()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    const std::uint64_t key = m_nFocusKey.load();
    if (key == 0)
        return;
    trace(DETAIL::s_szClientGroup, GP::format("setFocusClient: 0x%016X", key));
    SimpleMessage<32> focus(eMsgFocusState, 8);
    focus.writeU32(16, s_nResultTrue);
    publishToClient(key, focus);
}

// Works on LED levels: all are set to 0 even while disconnected, but they are sent only over a
// live connection.
void ControllerBase::turnAllDisplaysOff()
{
    for (std::uint32_t led = 0; led < getLEDCount(); ++led)
        setLEDLevelByte(led, 0);
    if (m_bConnected.load())
        updateLEDs(true);
}

void ControllerBase::setClientManager(ClientManager* manager)
{
    m_pClientManager.store(manager);
}

void ControllerBase::registerInternalClientsFor(std::shared_ptr<ControllerBase>) {}

MappingClient* ControllerBase::registerMappingClient(std::shared_ptr<ControllerBase> self,
                                                     tMapHandlerHandle<MapHandler> handler,
                                                     eCommunicationType communication)
{
    // Without a client manager a built-in client is dropped: no pointer to it may be kept.
    if (!handler || getClientManager() == nullptr)
        return nullptr;
    auto client = std::make_unique<MappingClient>(std::move(handler));
    // The raw pointer is taken before ownership moves into the connection. It does not keep the
    // client alive, so it must not be used once that connection has released it.
    MappingClient* mapping = client.get();
    registerInternalClientFor(std::move(self), std::move(client), communication);
    return mapping;
}

MappingClient* ControllerBase::registerMappingAndSleepClients(std::shared_ptr<ControllerBase> self,
                                                              MapHandler::tHandle<MapHandler> handler,
                                                              eCommunicationType mappingCommunication,
                                                              eMode focusMode)
{
    // self is copied here because it is needed again for the sleep client. The focus is chosen
    // last, when both clients have been registered and can be considered.
    MappingClient* mapping = registerMappingClient(self, std::move(handler), mappingCommunication);
    registerInternalClientFor(self, std::make_unique<SleepModeClient>(this), eCommunicationDirect);
    chooseNewFocusClient(focusMode, false);
    return mapping;
}

// Switches to MIDI mode only while the sleep client has the focus, so a client that is really in
// use is not displaced.
void ControllerBase::enterStartupMidiMode()
{
    std::uint32_t type = 0;
    if (getStartupMode() == eModeMidi && getDeviceMode() != eModeMidi && getFocusClientType(type) &&
        type == eClientRoleSleep)
        setDeviceMode(eModeMidi);
}

void ControllerBase::registerInternalClientFor(std::shared_ptr<ControllerBase> self,
                                               std::unique_ptr<InternalClient> client,
                                               eCommunicationType communicationType)
{
    ClientManager* manager = m_pClientManager.load();
    if (manager == nullptr || !client)
        return;
    // The properties must be read before the client is moved into the connection, which leaves
    // this pointer empty.
    const ClientProperties properties = client->getProperties();
    auto connection = std::make_shared<InternalConnection>(
        "internal", std::shared_ptr<InternalClient>(std::move(client)), int(communicationType));
    manager->connectControllerClient(std::move(self), properties, std::move(connection));
}

void ControllerBase::preConnect()
{
    forgetValues();
}

void ControllerBase::postConnect() {}

void ControllerBase::preDisconnect()
{
    onSaveUserPreferences();
}

void ControllerBase::postDisconnect() {}

void ControllerBase::onDeviceModeWillChange(eMode) {}

void ControllerBase::onDeviceModeChanged()
{
    updateLEDs(true);
}

void ControllerBase::onLoadUserPreferences() {}

void ControllerBase::onSaveUserPreferences() {}

void ControllerBase::readDeviceData() {}

void ControllerBase::writeDeviceData() {}

void ControllerBase::onPotiCalibrationEnded(unsigned)
{
    writeDeviceData();
}

void ControllerBase::configureLEDBrightness(bool) {}

bool ControllerBase::isTransportLED(unsigned) const
{
    return false;
}

// Stores capped levels without configuring or refreshing the LEDs, unlike setting the matching
// properties.
void ControllerBase::storeLEDLevels(std::uint32_t onLevel, std::uint32_t offLevel)
{
    m_nLEDOnLevel.store(std::min<std::uint32_t>(onLevel, 100));
    m_nLEDOffLevel.store(std::min<std::uint32_t>(offLevel, 100));
}

Poti* ControllerBase::getPoti(std::size_t index) const
{
    return index < m_vecPotis.size() ? m_vecPotis[index].get() : nullptr;
}

void ControllerBase::disableCenters(const unsigned* indices, std::size_t count)
{
    for (std::size_t k = 0; k < count; ++k)
    {
        // Indices beyond the existing potis yield null and are skipped, so a list may name more
        // than this controller has.
        if (Poti* poti = getPoti(indices[k]))
            poti->disableCenter(true);
    }
}

// Key 0 has to be stopped here: the manager call takes 0 as "all clients", as publishToAll uses
// it, so a message meant for one client would reach everyone.
void ControllerBase::publishToClient(std::uint64_t key, Message& message)
{
    ClientManager* manager = m_pClientManager.load();
    if (manager != nullptr && key != 0)
        manager->publishMessageForController(this, message, key, 0);
}

void ControllerBase::publishToAll(Message& message, std::uint64_t exceptKey)
{
    if (ClientManager* manager = m_pClientManager.load())
        manager->publishMessageForController(this, message, 0, exceptKey);
}

// Events are dropped when nobody has the focus or the sleep client has it; otherwise exactly one
// client receives the record.
void ControllerBase::forwardEvents(Message& record)
{
    const std::uint64_t key = m_nFocusKey.load();
    if (key == 0 || m_nFocusType.load() == eClientRoleSleep)
        return;
    publishToClient(key, record);
}

// Switch, poti, encoder and pad records each have a step of their own before forwarding, while jog
// wheel and touch records go to forwardEvents directly.
void ControllerBase::onSwitchEvents(MsgSwitchesChanged& record)
{
    forwardEvents(record);
}

void ControllerBase::onPotiEvents(MsgPotisChanged& record)
{
    forwardEvents(record);
}

void ControllerBase::onEncoderEvents(MsgEncodersChanged& record)
{
    forwardEvents(record);
}

void ControllerBase::onPadEvents(MsgPadsChanged& record)
{
    forwardEvents(record);
}

} // namespace VX::HWL2::SERVER
