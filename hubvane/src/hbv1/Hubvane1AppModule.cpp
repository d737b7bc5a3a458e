#include "vx/hubvane/hbv1/Hubvane1AppModule.h"

#include "Trace.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/Format.h"
#include "vx/gp/Lib.h"
#include "vx/gp/Registry.h"
#include "vx/hubvane/hbv1/DeviceManager.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hubvane/hbv1/ModelControllers.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/server/MIDIDevice.h"

namespace VX::HBV1
{

namespace
{
/// Enabled when the service's trace is on and "TraceGroups" is absent.
constexpr const char* s_arrDefaultTraceGroups[] = {"IPC",
                                                   "HWL.USBDevice",
                                                   "HWL.FX2Device",
                                                   "HWL.Server.Device",
                                                   "HWL.Server.Client",
                                                   "HWL.Server.Event",
                                                   "HWL.Server.Data.ERP",
                                                   "HWL.Server.Calibration.Poti"};
/// How long the end waits for the MIDI clients to close after the devices unloaded (each unload waited
/// already, unless the MIDI server had stopped answering).
constexpr std::chrono::milliseconds s_tMidiSettleLimit{500};
} // namespace

void applyTraceSettings(std::optional<std::int32_t> enableTrace,
                        const std::optional<std::string>& traceGroups)
{
    if (!enableTrace || *enableTrace == 0)
        return;
    const std::int32_t mode = *enableTrace > 2 ? 2 : *enableTrace;
    GP::DebugTrace::setMode(GP::DebugTrace::eMode(mode));
    if (!traceGroups)
    {
        for (const char* group : s_arrDefaultTraceGroups)
            GP::DebugTrace::enableGroup(group);
        return;
    }
    std::size_t start = 0;
    while (start <= traceGroups->size())
    {
        std::size_t end = traceGroups->find(';', start);
        if (end == std::string::npos)
            end = traceGroups->size();
        if (end > start)
            GP::DebugTrace::enableGroup(traceGroups->substr(start, end - start).c_str());
        start = end + 1;
    }
}

Hubvane1AppModule::~Hubvane1AppModule()
{
    deInit(true);
}

bool Hubvane1AppModule::init()
{
    GP::Lib::doNotInitializeDeviceNotifications();
    GP::Lib::initLocale(nullptr, nullptr);
    if (!GP::Lib::init(GP::makeFourCC("HBVS"), "Hubvane", 0x02030000, 69))
        DETAIL::trace("+HWL.Server.Startup", "The foundation library did not start completely");
    m_bLibrariesUp = true;
    // All of the service's preferences live under this root.
    GP::Registry::init(s_szPreferenceRoot, s_szPreferenceRoot);

    std::optional<std::int32_t> enableTrace;
    int mode = 0;
    if (GP::Registry::get("EnableTrace", 0, mode, GP::Registry::eGetUserThenSystem))
        enableTrace = mode;
    std::optional<std::string> traceGroups;
    std::string groups;
    if (GP::Registry::get("TraceGroups", "", groups, GP::Registry::eGetUserThenSystem))
        traceGroups = groups;
    applyTraceSettings(enableTrace, traceGroups);

    // The maker's vendor id of this installation, before anything reads the device table.
    unsigned vendorId = HWL2::s_nMakerVendorIdDefault;
    if (GP::Registry::get("VendorID", vendorId, vendorId, GP::Registry::eGetUserThenSystem))
    {
        if (vendorId != 0 && vendorId <= 0xFFFF)
            HWL2::USBDeviceDB::setMakerVendorId(std::uint16_t(vendorId));
        else
            DETAIL::trace("HWL.Server.Startup", GP::format("Ignoring VendorID 0x%X", vendorId));
    }

    m_pDeviceManager = makeDeviceManager();
    m_pIPCServer = IPCServer::make(m_pDeviceManager);
    m_pDeviceManager->setClientManager(m_pIPCServer.get());
    m_pMainPort = std::make_shared<HWL2::MessageReceivePort>(s_szMainPortName);
    // Clients connect to the main port for one request each: a connection that sends nothing in time is
    // closed, so that idle ones cannot hold the slots the editor needs.
    m_pMainPort->setIdleConnectionsBounded(true);
    return true;
}

std::shared_ptr<DeviceManager> Hubvane1AppModule::makeDeviceManager()
{
    return std::make_shared<DeviceManager>(&makeModelController);
}

bool Hubvane1AppModule::openMainPort()
{
    if (m_pMainPort->isCreated())
        return true;
    if (m_pMainPort->create())
        return true;
    switch (m_pMainPort->getCreateFailure())
    {
    case HWL2::IPCReceivePort::eCreateFailureInUse:
        DETAIL::trace("+HWL.Server.Startup",
                      "Couldn't create connection port. Is the service already running?");
        break;
    case HWL2::IPCReceivePort::eCreateFailureOtherUser:
        // Without a runtime folder port names are shared between users: a name another user took is
        // no second instance of ours, and this one cannot serve at all.
        DETAIL::trace("+HWL.Server.Startup",
                      "Couldn't create connection port: a process of another user holds its name.");
        break;
    default:
        DETAIL::trace("+HWL.Server.Startup",
                      "Couldn't create connection port: " + m_pMainPort->describeCreateFailure() + ".");
        break;
    }
    return false;
}

bool Hubvane1AppModule::startService()
{
    if (!openMainPort())
        return false;
    // The port's name is ours: clients that connect now wait in its queue until the devices are loaded.
    m_pDeviceManager->loadDevices();
    std::weak_ptr<IPCServer> server = m_pIPCServer;
    m_pMainPort->receiveEvents(
        [server](std::uint64_t messageId, HWL2::Message& message)
        {
            auto held = server.lock();
            return held != nullptr && held->handleRequest(messageId, message, "IPC");
        });
    return true;
}

void Hubvane1AppModule::stopService()
{
    if (m_pMainPort)
    {
        m_pMainPort->stopReceiveLoop();
        m_pMainPort->close();
    }
    // No new clients come now; the present ones stop before the devices they talk to go.
    if (m_pIPCServer)
        m_pIPCServer->shutdown();
    if (m_pDeviceManager)
    {
        m_pDeviceManager->unloadDevices();
        m_pDeviceManager->setClientManager(nullptr);
    }
    // A MIDI server that does not answer holds the thread that closes the MIDI clients in its library: the
    // service ends without waiting for it, and the server drops the clients with the process. The line
    // says what is left; nothing is said when nothing is (no server, no client).
    using eSettle = HWL2::SERVER::MIDIDevice::eSettle;
    switch (HWL2::SERVER::MIDIDevice::settle(s_tMidiSettleLimit))
    {
    case eSettle::eSettled:
        break;
    case eSettle::eClientsLeft:
        DETAIL::trace("+Hubvane", "The MIDI clients are not closed yet: stopping without closing them.");
        break;
    case eSettle::eServerHoldsClients:
        DETAIL::trace("+Hubvane",
                      "The MIDI server does not answer: stopping without closing the MIDI clients.");
        break;
    case eSettle::eServerHoldsOpening:
        DETAIL::trace("+Hubvane",
                      "The MIDI server does not answer the opening of a MIDI client: stopping; no MIDI "
                      "client is left to close.");
        break;
    }
}

void Hubvane1AppModule::deInit(bool /*initResult*/)
{
    m_pMainPort.reset();
    if (m_pIPCServer)
        m_pIPCServer->shutdown();
    m_pIPCServer.reset();
    m_pDeviceManager.reset();
    if (!m_bLibrariesUp)
        return;
    m_bLibrariesUp = false;
    GP::Registry::deInit();
    GP::Lib::deInit();
}

} // namespace VX::HBV1
