/*
 * Supplies a controller and an internal client that record what the server code does to them, so
 * that a test can read it back. Setters fix in advance how the controller answers, for instance
 * whether a connection succeeds; its overridden hooks then append to lists under one mutex, and
 * the getters hand out copies. registerInternalClientsFor installs the built-in clients chosen by
 * flags and keeps raw pointers to the test-specific parts. The client stores the bytes of each
 * message and can hold the delivering thread inside onMessage until release is called.
 */
#include "vx/hbv1/testing/TestServerController.h"

#include "vx/gp/FourCC.h"
#include "vx/hubvane/MappingClient.h"
#include "vx/hubvane/SleepModeClient.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/USBMidiBuffer.h"
#include "vx/hwl2/testing/FakeController.h"
#include "vx/hwl2/testing/TestMapHandler.h"

namespace VX::HBV1::TESTING
{

using HWL2::SERVER::InstanceModeClient;
using HWL2::SERVER::MappingClient;
using HWL2::SERVER::SleepModeClient;

namespace
{

std::string codeText(std::uint32_t code)
{
    std::string text;
    // Starts at the third byte, so the top byte of the code is ignored, and zero bytes are
    // skipped: 0x00647344 gives "dsD".
    for (int shift = 16; shift >= 0; shift -= 8)
    {
        const char c = char((code >> shift) & 0xFF);
        if (c != 0)
            text += c;
    }
    return text;
}

std::string modeText(HWL2::SERVER::ControllerBase::eMode mode)
{
    std::string text;
    // Reads all four bytes from the highest down, then strips trailing spaces: 0x41505020 gives
    // "APP".
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char((std::uint32_t(mode) >> shift) & 0xFF);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

} // namespace

// The level list gets its size here and keeps it, so numLEDs is the bound that setLEDLevelByte
// checks against.
TestServerController::TestServerController(std::string deviceName, const HWL2::ControllerUIConfig& config)
    : ControllerBase(std::move(deviceName), config), m_vecLEDLevels(config.numLEDs, 0)
{
    setLEDCount(config.numLEDs);
    setMidiStateCounts(1, 1);
}

TestServerController::~TestServerController() = default;

HWL2::ControllerUIConfig TestServerController::getDefaultConfig()
{
    HWL2::ControllerUIConfig config;
    config.numLEDs = 8;
    config.numSwitches = 8;
    config.numPotis = 2;
    return config;
}

// The factory is only consulted while registerInternalClientsFor runs, so it has to be set before
// that to have an effect.
void TestServerController::setMapHandlerFactory(
    std::function<HWL2::MapHandler::tHandle<HWL2::MapHandler>(TestServerController&)> factory)
{
    m_fnMapHandlerFactory = std::move(factory);
}

void TestServerController::setConnectResult(bool connects, std::string serial)
{
    m_bConnects = connects;
    m_strConnectSerial = std::move(serial);
}

void TestServerController::setDisplayCount(std::uint32_t count)
{
    // The old display is destroyed when a new one is set, so a pointer taken earlier from
    // getLCDDisplayInterface must not be used afterwards.
    m_pDisplay = std::make_unique<HWL2::TESTING::FakeLCDDisplay>(count, HWL2::Display::eDataFormat(0));
}

std::vector<std::uint8_t> TestServerController::getLEDLevels() const
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    return m_vecLEDLevels;
}

std::vector<bool> TestServerController::getLEDUpdates() const
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    return m_vecLEDUpdates;
}

std::vector<std::uint64_t> TestServerController::getMidiRequests() const
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    return m_vecMidiRequests;
}

std::vector<std::string> TestServerController::getHooks() const
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    return m_vecHooks;
}

// The LED levels are left alone on purpose of the change test in setLEDLevelByte: they are current
// state, not a log, and zeroing them would make an unchanged level count as changed.
void TestServerController::clearRecords()
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    m_vecLEDUpdates.clear();
    m_vecMidiRequests.clear();
    m_vecMidiOutput.clear();
    m_vecHooks.clear();
}

void TestServerController::record(std::string hook)
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    m_vecHooks.push_back(std::move(hook));
}

// Returns whether the stored level differs from the new one: setting 228 over 0 gives true,
// setting 228 again gives false. An index past the last LED changes nothing and gives false.
bool TestServerController::setLEDLevelByte(std::uint32_t led, std::uint8_t level)
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    if (led >= m_vecLEDLevels.size())
        return false;
    const bool bChanged = m_vecLEDLevels[led] != level;
    m_vecLEDLevels[led] = level;
    return bChanged;
}

bool TestServerController::updateLEDs(bool force)
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    // One entry is kept per call, so the list tells both how often an update was asked for and
    // whether each was forced.
    m_vecLEDUpdates.push_back(force);
    return true;
}

HWL2::Interfaces::LCDDisplay* TestServerController::getLCDDisplayInterface()
{
    return m_pDisplay.get();
}

bool TestServerController::getDeviceID(std::uint8_t& id) const
{
    if (!m_bHasDeviceID)
        return ControllerBase::getDeviceID(id);
    id = m_nDeviceID;
    return true;
}

void TestServerController::setDeviceID(std::uint8_t id)
{
    m_nDeviceID = id;
    record("setDeviceID");
}

// A stored version of 0 stands for none: it is still written to the output, but the result is
// false.
bool TestServerController::getFirmwareVersion(std::uint32_t& version) const
{
    version = m_nFirmwareVersion;
    return m_nFirmwareVersion != 0;
}

bool TestServerController::getDriverVersion(std::string& text) const
{
    text = m_strDriverVersion;
    return true;
}

bool TestServerController::getSerialNumber(std::string& text) const
{
    text = getSerialNumberText();
    return true;
}

bool TestServerController::isTransportLED(unsigned index) const
{
    return m_setTransportLEDs.count(index) != 0;
}

void TestServerController::registerInternalClientsFor(std::shared_ptr<HWL2::SERVER::ControllerBase> self)
{
    if (m_aBuiltIns.m_bMapping)
    {
        // A handler from the factory is passed on as it is; m_pTestMapHandler is set only when the
        // default handler is made.
        HWL2::MapHandler::tHandle<HWL2::MapHandler> handler;
        if (m_fnMapHandlerFactory)
            handler = m_fnMapHandlerFactory(*this);
        else
        {
            auto testHandler = VX::HWL2::MapHandler::make<HWL2::TESTING::TestMapHandler>(this);
            // The raw pointer is taken before the handle is moved, because ownership then passes
            // on to the mapping client. It is valid only as long as the handler lives there.
            m_pTestMapHandler = testHandler.get();
            handler = std::move(testHandler);
        }
        registerInternalClientFor(self, std::make_unique<MappingClient>(std::move(handler)),
                                  m_aBuiltIns.m_eMappingCommunication);
    }
    if (m_aBuiltIns.m_bSleep)
        registerInternalClientFor(self, std::make_unique<SleepModeClient>(this), eCommunicationDirect);
    if (m_aBuiltIns.m_bInstance)
    {
        auto thread = HWL2::ControllerUpdateThread::make<TestInstanceThread>(this);
        // As with the map handler, the pointer has to be read before the move gives the thread to
        // the instance client.
        m_pTestInstanceThread = thread.get();
        registerInternalClientFor(self, std::make_unique<InstanceModeClient>(this, std::move(thread)),
                                  eCommunicationQueued);
    }
    // Comes last so that the clients registered above are there to choose from.
    chooseNewFocusClient(getStartupMode(), true);
}

bool TestServerController::connectDevice(const HWL2::USBDeviceOSHandle&)
{
    record("connectDevice");
    // The attempt is recorded whether or not it succeeds, but the serial number is set only on
    // success, so a refused connection leaves the previous one in place.
    if (m_bConnects)
        setSerialNumberText(m_strConnectSerial);
    return m_bConnects;
}

void TestServerController::disconnectDevice()
{
    record("disconnectDevice");
}

void TestServerController::onMidiMessage(std::uint64_t key, HWL2::Message& message)
{
    {
        // The lock ends before the base class is called. The mutex is not recursive, so a
        // recording method reached from the base handling on this thread would deadlock if it were
        // still held.
        std::lock_guard<std::mutex> lock(m_mtxRecords);
        m_vecMidiRequests.push_back(key);
    }
    ControllerBase::onMidiMessage(key, message);
}

void TestServerController::sendMidiEventsToDevice(HWL2::eMidiPortType portType,
                                                  const HWL2::USBMidiBuffer& buffer)
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    // The bytes are copied because the buffer belongs to the caller and the record has to outlast
    // the call.
    m_vecMidiOutput.push_back(
        {portType, buffer.portIndex, std::vector<std::uint8_t>(buffer.data, buffer.data + buffer.byteCount)});
}

std::vector<TestServerController::tMidiOutput> TestServerController::getMidiOutput() const
{
    std::lock_guard<std::mutex> lock(m_mtxRecords);
    return m_vecMidiOutput;
}

void TestServerController::onDeviceModeWillChange(eMode newMode)
{
    record("willChange:" + modeText(newMode));
}

void TestServerController::onDeviceModeChanged()
{
    // Recorded before the base call, so hooks which that call leads to appear after "modeChanged"
    // in the list.
    record("modeChanged");
    ControllerBase::onDeviceModeChanged();
}

void TestServerController::configureLEDBrightness(bool)
{
    record("brightness");
}

void TestServerController::onLoadUserPreferences()
{
    record("loadPrefs");
}

void TestServerController::onSaveUserPreferences()
{
    record("savePrefs");
}

void TestServerController::readDeviceData()
{
    record("readData");
}

void TestServerController::writeDeviceData()
{
    record("writeData");
}

bool TestServerController::onDeviceSpecificMessage(std::uint64_t, HWL2::Message& message)
{
    record("deviceSpecific:" + codeText(message.getCode()));
    return false;
}

void TestInstanceThread::drawDisplays(std::uint32_t)
{
    std::lock_guard<std::recursive_mutex> lock(getListMutex());
    clearFullRedraw();
    ++m_nDraws;
}

RecordingClient::RecordingClient(std::uint32_t clientType, std::string name, std::uint32_t midiPortMask)
    : InternalClient(GP::makeFourCC("Test"), clientType, midiPortMask, std::move(name))
{
}

// Stores the message first and only then blocks if asked to, so a test can already read the
// message while its delivery is held up.
void RecordingClient::onMessage(HWL2::Message& message)
{
    std::unique_lock<std::mutex> lock(m_mtx);
    m_vecMessages.emplace_back(
        message.data(),
        message.data() + std::min<std::size_t>(HWL2::Message::s_nHeaderSize + message.getPayloadSize(),
                                               message.getCapacity()));
    if (!m_bBlockNext)
        return;
    // Blocking works for one message only: the flag is cleared here, and later messages pass
    // unless block is called again.
    m_bBlockNext = false;
    m_bWaiting = true;
    // Waiting gives up the mutex, which lets getMessages, isBlocked and release run meanwhile. The
    // predicate keeps a spurious wake-up from ending the wait.
    m_cvRelease.wait(lock, [this] { return !m_bWaiting; });
}

std::vector<std::vector<std::uint8_t>> RecordingClient::getMessages() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecMessages;
}

std::vector<std::vector<std::uint8_t>> RecordingClient::getMessagesOf(std::uint32_t code) const
{
    std::vector<std::vector<std::uint8_t>> result;
    // Each message is a copy of its own, so the view can work on writable bytes and a match can be
    // moved into the result without touching the record.
    for (auto bytes : getMessages())
    {
        HWL2::Message view(bytes.data(), bytes.size());
        if (view.getCode() == code)
            result.push_back(std::move(bytes));
    }
    return result;
}

std::vector<std::uint32_t> RecordingClient::getWords(std::uint32_t code, std::size_t offset) const
{
    std::vector<std::uint32_t> words;
    for (auto bytes : getMessages())
    {
        HWL2::Message message(bytes.data(), bytes.size());
        if (message.getCode() == code)
            words.push_back(message.readU32(offset));
    }
    return words;
}

std::size_t RecordingClient::getMessageCount() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecMessages.size();
}

void RecordingClient::clear()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vecMessages.clear();
}

void RecordingClient::block()
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_bBlockNext = true;
}

// Clears the request as well as the wait, so calling it before a message has arrived cancels the
// block.
void RecordingClient::release()
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        m_bBlockNext = false;
        m_bWaiting = false;
    }
    m_cvRelease.notify_all();
}

// True only from the moment onMessage starts to wait until release; after block alone it is still
// false, so a test can poll it to learn that the message has arrived.
bool RecordingClient::isBlocked() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_bWaiting;
}

} // namespace VX::HBV1::TESTING
