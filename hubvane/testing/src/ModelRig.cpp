/*
 * Holds a controller together with its simulated device and event loop, with one rig for HID and
 * one for FX2 hardware. The shared base carries the life cycle: attach() wires the controller to
 * the fake client manager, connect() opens the handle that the derived rig's plug() stored, and
 * release() takes everything down in order. The derived rigs feed input in and filter the recorded
 * traffic. Calls that push input or change the connection run the loop before returning, so a test
 * can check the outcome at once.
 */
#include "vx/hbv1/testing/ModelRig.h"

#include "vx/hubvane/FX2Controller.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hwl2/USBDeviceDB.h"

namespace VX::HBV1::TESTING
{

using HWL2::TESTING::tFX2Call;

ModelRig::ModelRig() : m_pClients(std::make_shared<FakeClientManager>()) {}

// Does no teardown itself. release() needs shutdownController() of the derived rig, which is
// already gone at this point, so each derived destructor calls release().
ModelRig::~ModelRig() = default;

void ModelRig::release()
{
    // The built-in clients go first: their connections end before the controller does.
    m_pClients->clear();
    // Nothing is left to do after drop(), after an earlier release(), or when no controller was
    // attached.
    if (!m_pController)
        return;
    // The order matters: disconnect, shut down, then take away the manager pointer. A test may
    // hold another reference to the controller, which must not be left pointing at this rig's
    // clients.
    if (m_pController->isConnected())
        m_pController->disconnect();
    shutdownController(*m_pController);
    m_pController->setClientManager(nullptr);
    m_pController.reset();
}

void ModelRig::attach(std::shared_ptr<HWL2::SERVER::ControllerBase> controller)
{
    m_pController = std::move(controller);
    m_pController->init();
    // A raw pointer is passed, so m_pClients has to stay alive until release() clears it.
    m_pController->setClientManager(m_pClients.get());
    m_pController->registerInternalClientsFor(m_pController);
}

bool ModelRig::connect()
{
    // The return value is that of the connect call itself; work done by the loop afterwards does
    // not change it.
    const bool result = m_pController->connect(m_nHandle);
    runUntilIdle();
    return result;
}

void ModelRig::disconnect()
{
    m_pController->disconnect();
    runUntilIdle();
}

void ModelRig::drop()
{
    // Unlike release(), this gives up the controller without disconnecting or shutting it down.
    // The controller is destroyed here if the rig held the last reference; otherwise it lives on
    // with its manager pointer still set.
    m_pClients->clear();
    m_pController.reset();
}

void ModelRig::runUntilIdle()
{
    // Needed before each run, since a loop that has run dry stays stopped and poll() would do
    // nothing. Handlers that are ready run on the calling thread, without waiting for future
    // timers.
    m_aLoop.restart();
    m_aLoop.poll();
}

// --- HID ------------------------------------------------------------------------------------------------

HIDModelRig::~HIDModelRig()
{
    release();
}

void HIDModelRig::shutdownController(HWL2::SERVER::ControllerBase& controller)
{
    // shutdown() is reached through the concrete class, so a controller of another type passes
    // through without it.
    if (auto* hid = dynamic_cast<HWL2::SERVER::HIDController*>(&controller))
        hid->shutdown();
}

HWL2::USBDeviceOSHandle HIDModelRig::plug(std::uint16_t productId, const std::string& serial,
                                          std::uint16_t version)
{
    HWL2::TESTING::tVirtualDevice device;
    device.aInfo.nVendorId = HWL2::USBDeviceDB::getMakerVendorId();
    device.aInfo.nProductId = productId;
    device.aInfo.nVersion = version;
    device.aInfo.strSerialNumber = serial;
    // The rig remembers one handle. Plugging again redirects connect(), input and log queries to
    // the new device.
    m_nHandle = getBus().plugHID(device);
    return m_nHandle;
}

bool HIDModelRig::pushInput(std::vector<std::uint8_t> bytes)
{
    // The bytes are moved to the bus, and the loop then lets the controller handle the report. The
    // result tells whether the bus accepted it.
    const bool result = getBus().feedInputReport(m_nHandle, std::move(bytes));
    runUntilIdle();
    return result;
}

void HIDModelRig::setInputReport(std::uint8_t id, std::vector<std::uint8_t> bytes)
{
    getBus().setInputReport(m_nHandle, id, std::move(bytes));
}

void HIDModelRig::setFeatureReport(std::uint8_t id, std::vector<std::uint8_t> bytes)
{
    getBus().setFeatureReport(m_nHandle, id, std::move(bytes));
}

void HIDModelRig::setFailures(std::uint32_t failures)
{
    getBus().setFailures(m_nHandle, failures);
}

std::vector<std::vector<std::uint8_t>> HIDModelRig::getOutputReports(std::uint8_t id) const
{
    std::vector<std::vector<std::uint8_t>> reports;
    // The log mixes several kinds of write, so both kind and target are compared. The reports come
    // back in the order of the log.
    for (const auto& write : getBus().getWrites(m_nHandle))
    {
        if (write.nKind == HWL2::TESTING::tVirtualWrite::eOutputReport && write.nTarget == id)
            reports.push_back(write.collBytes);
    }
    return reports;
}

std::vector<std::uint8_t> HIDModelRig::getFeatureReportIds() const
{
    std::vector<std::uint8_t> ids;
    for (const auto& write : getBus().getWrites(m_nHandle))
    {
        // Repeated ids are kept, so the result shows how often and in which order feature reports
        // were written.
        if (write.nKind == HWL2::TESTING::tVirtualWrite::eFeatureReport)
            ids.push_back(write.nTarget);
    }
    return ids;
}

void HIDModelRig::clearWrites()
{
    getBus().clearWrites(m_nHandle);
}

// --- FX2 ------------------------------------------------------------------------------------------------

namespace
{
/// The simulated driver's devices are numbered apart from any HID handle.
constexpr HWL2::USBDeviceOSHandle s_nFirstFX2Handle = 0x4000;
} // namespace

FX2ModelRig::~FX2ModelRig()
{
    release();
}

void FX2ModelRig::shutdownController(HWL2::SERVER::ControllerBase& controller)
{
    // As on the HID side, a controller of a different class is left without a shutdown call.
    if (auto* fx2 = dynamic_cast<HWL2::SERVER::FX2Controller*>(&controller))
        fx2->shutdown();
}

HWL2::USBDeviceOSHandle FX2ModelRig::plug(std::uint16_t productId, const std::string& serial,
                                          const std::array<std::uint8_t, 8>& capabilities,
                                          std::uint16_t midiPorts, std::uint16_t revision)
{
    HWL2::TESTING::tSimulatedFX2Device device;
    device.nVendorId = HWL2::USBDeviceDB::getMakerVendorId();
    device.nProductId = productId;
    device.strSerialNumber = serial;
    device.nRevision = revision;
    device.nMidiPorts = midiPorts;
    device.aSpec = capabilities;
    // The first device gets 0x4000 and the next 0x4001. Later calls on this rig go to the newest
    // one.
    m_nHandle = m_nHandle == 0 ? s_nFirstFX2Handle : m_nHandle + 1;
    getDriver().addDevice(m_nHandle, device);
    return m_nHandle;
}

bool FX2ModelRig::push(HWL2::FX2::eAsyncCmd plain, HWL2::FX2::eAsyncCmd stamped,
                       const std::vector<std::uint8_t>& bytes)
{
    // The time-stamped stream is tried first, and the plain one just when that fails, so a
    // successful push is delivered once whichever form the controller listens to.
    const bool result = getDriver().completeStream(m_nHandle, stamped, bytes, 1, 0) ||
                        getDriver().completeStream(m_nHandle, plain, bytes, 1, 0);
    runUntilIdle();
    return result;
}

bool FX2ModelRig::setUserData(std::uint32_t firstBlock, const std::vector<std::uint8_t>& bytes)
{
    return getDriver().setUserData(m_nHandle, firstBlock, bytes);
}

bool FX2ModelRig::pushPads(const std::vector<std::uint8_t>& bytes, std::uint32_t offset)
{
    // The result is saved before the loop runs, because handlers may start a new transfer in the
    // meantime.
    const bool result = getDriver().completePads(m_nHandle, offset, bytes, 1, 0);
    runUntilIdle();
    return result;
}

bool FX2ModelRig::pushDigital(const std::vector<std::uint8_t>& bytes)
{
    return push(HWL2::FX2::eAsyncDigital, HWL2::FX2::eAsyncDigitalTS, bytes);
}

bool FX2ModelRig::pushAnalog(const std::vector<std::uint8_t>& bytes)
{
    return push(HWL2::FX2::eAsyncAnalog, HWL2::FX2::eAsyncAnalogTS, bytes);
}

bool FX2ModelRig::pushEncoders(const std::vector<std::uint8_t>& bytes)
{
    return push(HWL2::FX2::eAsyncERP, HWL2::FX2::eAsyncERPTS, bytes);
}

bool FX2ModelRig::pushMidi(const std::vector<std::uint8_t>& bytes, unsigned port)
{
    HWL2::TESTING::SimulatedFX2Driver::tMidiRecord record;
    record.aBuffer.portIndex = std::uint8_t(port);
    // The count is clamped to the buffer's capacity, and the copy below uses that clamped count.
    // Longer input is cut off there instead of running past the end of data.
    record.aBuffer.byteCount =
        std::uint32_t(std::min<std::size_t>(bytes.size(), HWL2::USBMidiBuffer::s_nCapacity));
    std::copy(bytes.begin(), bytes.begin() + record.aBuffer.byteCount, record.aBuffer.data);
    record.nSeconds = 1;
    const bool result = getDriver().completeMidi(m_nHandle, {record});
    runUntilIdle();
    return result;
}

std::vector<tFX2Call> FX2ModelRig::getCalls(tFX2Call::eKind kind) const
{
    std::vector<tFX2Call> calls;
    for (const tFX2Call& call : getDriver().getCalls(m_nHandle))
    {
        // Keeps one kind of call in log order; LCDRecorder relies on that order when it replays
        // display commands.
        if (call.nKind == kind)
            calls.push_back(call);
    }
    return calls;
}

void FX2ModelRig::clearCalls()
{
    getDriver().clearCalls(m_nHandle);
}

std::vector<std::uint8_t> FX2ModelRig::getUserData(std::uint32_t firstBlock, std::uint32_t blocks) const
{
    return getDriver().getUserData(m_nHandle, firstBlock, blocks);
}

} // namespace VX::HBV1::TESTING
