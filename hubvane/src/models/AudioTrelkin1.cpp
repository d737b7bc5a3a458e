/*
 * Drives a one-knob, four-switch controller whose direct-monitor setting, channel bits plus an on
 * bit, lives in the single value m_nDirectMonitor. The constructor loads that value from the
 * registry, property calls and a switch change it, and savePreferencesOnStop writes it back.
 * sendDirectMonitorState passes it to the device, after a property call and from postConnect. LED
 * levels travel separately, packed into bits by updateLEDs.
 */
#include "vx/hubvane/AudioTrelkin1.h"

#include "LEDUpdate.h"
#include "vx/gp/FourCC.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hwl2/FX2Device.h"
#include "vx/hwl2/MapHandler.h"

namespace VX::HWL2::SERVER
{

namespace
{

constexpr std::uint32_t s_nAT1MonitorActive = GP::makeFourCC("DiMA");
constexpr std::uint32_t s_nAT1MonitorChannels = GP::makeFourCC("DiMC");
// Two bits, so the usable channel settings are 1, 2 and 3; setUIntProperty does not take 0.
constexpr std::uint32_t s_nAT1ChannelBits = 0x03;
constexpr char s_szAT1MonitorKey[] = "DirectMonitor";

ControllerUIConfig audioTrelkin1Config()
{
    ControllerUIConfig config;
    config.numLEDs = AudioTrelkin1::s_nLEDCount;
    config.numSwitches = 4;
    config.numERPs = 1;
    return config;
}

} // namespace

AudioTrelkin1::AudioTrelkin1(tMapHandlerMaker mapHandlerMaker)
    : Interfaces::SimpleLEDsImplBase<FX2Controller>("Audio Trelkin 1", audioTrelkin1Config()),
      m_fnMapHandlerMaker(std::move(mapHandlerMaker))
{
    // The default 3 sets both channel bits. The mask drops stray bits of a stored value, so that
    // only channel bits and the on bit are kept.
    unsigned stored = 0;
    if (GP::Registry::get(s_szAT1MonitorKey, 3u, stored, GP::Registry::eGetUserThenSystem))
        m_nDirectMonitor.store(stored & (s_nAT1ChannelBits | s_nDirectMonitorOn));
}

AudioTrelkin1::~AudioTrelkin1() = default;

void AudioTrelkin1::savePreferencesOnStop()
{
    GP::Registry::set(s_szAT1MonitorKey, unsigned(m_nDirectMonitor.load()), GP::Registry::eSetUser);
    FX2Controller::savePreferencesOnStop();
}

bool AudioTrelkin1::updateLEDs(bool force)
{
    return LEDUpdate::ifChanged(*this, m_bLEDsChanged, force,
                                [&]
                                {
                                    std::uint8_t bytes[8] = {};
                                    // One bit per LED, set for a level other than 0: levels 127,
                                    // 0, 127, 0 give binary 0101, which is 5.
                                    for (std::uint32_t led = 0; led < s_nLEDCount; ++led)
                                        if (m_aLEDLevels.get(led) != 0)
                                            bytes[0] |= std::uint8_t(1u << led);
                                    getFX2Device().writeDigitalIO(bytes, sizeof bytes);
                                    return true;
                                });
}

bool AudioTrelkin1::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    if (id == s_nAT1MonitorActive)
    {
        value = (m_nDirectMonitor.load() & s_nDirectMonitorOn) != 0 ? 1 : 0;
        return true;
    }
    if (id == s_nAT1MonitorChannels)
    {
        // Without the on bit only the channel bits remain, since no other bits are ever stored.
        value = m_nDirectMonitor.load() & ~s_nDirectMonitorOn;
        return true;
    }
    return FX2Controller::getUIntProperty(id, value);
}

bool AudioTrelkin1::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    if (id == s_nAT1MonitorActive)
    {
        const std::uint32_t state = m_nDirectMonitor.load();
        // Only the on bit changes, so the channel choice survives switching off and on again.
        m_nDirectMonitor.store(value != 0 ? (state | s_nDirectMonitorOn) : (state & ~s_nDirectMonitorOn));
    }
    else if (id == s_nAT1MonitorChannels)
    {
        // Both channel bits clear is no setting: the current one stays.
        if ((value & s_nAT1ChannelBits) != 0)
            m_nDirectMonitor.store((m_nDirectMonitor.load() & ~s_nAT1ChannelBits) |
                                   (value & s_nAT1ChannelBits));
    }
    else
        return FX2Controller::setUIntProperty(id, value);
    // Reached for both monitor properties, even when a channel value of 0 was passed over and the
    // old state just goes out again.
    sendDirectMonitorState();
    return true;
}

void AudioTrelkin1::sendDirectMonitorState()
{
    // Without a connection the value is merely kept; postConnect calls this again later.
    if (isConnected())
        getFX2Device().setDirectMonitorState(m_nDirectMonitor.load());
}

void AudioTrelkin1::registerInternalClientsFor(std::shared_ptr<ControllerBase> self)
{
    // No sleep client: the service's MIDI mode runs the device whenever no application does.
    if (getClientManager() != nullptr && m_fnMapHandlerMaker)
    {
        // The handle may come back empty; then no mapping client is registered, but the focus
        // choice below still runs.
        if (MapHandler::tHandle<MapHandler> handler = m_fnMapHandlerMaker(this))
            registerInternalClientFor(self, std::make_unique<MappingClient>(std::move(handler)),
                                      eCommunicationDirect);
    }
    chooseNewFocusClient(eModeMidi, false);
}

void AudioTrelkin1::onSwitchEvents(MsgSwitchesChanged& record)
{
    if (!record.isConsistent())
        return;
    for (std::uint32_t i = 0; i < record.getEntryCount(); ++i)
    {
        const SwitchEvent event = record.getEntry(i);
        // Only the press toggles; a release carries state 0 and is passed over. The entry stays in
        // the record, so the base class sees this switch too.
        if (event.m_nIndex == s_nDirectMonitorSwitch && event.m_nState != 0)
            m_nDirectMonitor.store(m_nDirectMonitor.load() ^ s_nDirectMonitorOn);
    }
    FX2Controller::onSwitchEvents(record);
}

void AudioTrelkin1::initDeviceFeatures(FX2DeviceFeatures& features)
{
    features.nERPCount = 1;
    features.nDigitalInputCount = 4;
    features.nMidiPort1 = 1;
    features.nMidiPort2 = 1;
}

bool AudioTrelkin1::getERPBytePosition(int index, int& first, int& second)
{
    if (index != 0)
        return false;
    first = 0;
    second = 1;
    return true;
}

void AudioTrelkin1::postConnect()
{
    sendDirectMonitorState();
    FX2Controller::postConnect();
}

} // namespace VX::HWL2::SERVER
