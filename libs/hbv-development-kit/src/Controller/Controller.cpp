/*
 * Turns calls on a controller into request records, sends them over one shared connection and
 * passes the records that come back to a callback. Sends go through sendServerMessage, which holds
 * its own reference to the connection, so a drop on another thread cannot destroy it in the middle
 * of a send. Incoming records reach onServerMessage, which stores the focus or device state before
 * it tells the callback. The order matters at both ends: connect installs the callback before the
 * connection is established, and stop must run before the object is destroyed.
 */
#include "vx/hwl2/Controller.h"

#include "Transport/Trace.h"
#include "vx/gp/UtfConversion.h"
#include "vx/hwl2/CallbackGuard.h"
#include "vx/hwl2/ControllerCallback.h"
#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgControlEvents.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/MsgDisplayDraw.h"
#include "vx/hwl2/MsgMidi.h"

#include <cassert>
#include <cstring>

namespace VX::HWL2
{

namespace
{
// Either of these two trace codes switches on the event timing in onServerMessage; with another
// code no arrival time is taken.
constexpr std::uint32_t s_nTraceAll = makeFourCC("All ");
constexpr std::uint32_t s_nTraceIPC = makeFourCC("ipc ");

/// A small request record: code, payload size, reply slice, and up to two payload words at +16 and +20.
using Request = SimpleMessage<32>;

// Copies the bits instead of converting the number, so 0x3F800000 gives 1.0f. memcpy is used
// because reading the word through a float pointer would break the aliasing rules.
float asFloat(std::uint32_t word)
{
    float value = 0;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// The inverse of asFloat: 1.0f gives 0x3F800000, where a plain cast would give 1.
std::uint32_t asWord(float value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}
} // namespace

Controller::Controller(const ControllerUIConfig& config, std::uint32_t productId)
    : ControllerBase(config), m_nProductId(productId)
{
}

// Runs stop() while the object is still complete, so notifications that arrive until then still
// find the overrides of a derived class. A null handle is accepted.
void Controller::StopAndDelete::operator()(Controller* controller) const
{
    if (controller == nullptr)
        return;
    controller->stop();
    delete controller;
}

Controller::~Controller()
{
    // A notification thread still running here would be calling overrides of parts already destroyed.
    assert(m_bStopped.load() && "a controller is deleted only through its handle, after stop()");
}

void Controller::stop()
{
    // The exchange lets only the first caller run the shutdown. A later or concurrent caller
    // returns at once, without waiting for it to finish.
    if (m_bStopped.exchange(true))
        return;
    DETAIL::stopGuardedConnection(*m_pGuard, m_mtxConnection, m_pConnection);
}

// Clears the callback only if it is still the one given, so a late detach of an old callback
// leaves a newer one in place. The wait comes after the clearing, because a notification already
// running may have loaded the pointer before.
void Controller::detachCallback(const ControllerCallback* callback)
{
    // On a mismatch compare_exchange_strong overwrites its first argument, so it gets a local
    // copy. The cast only matches the pointer type; the callback itself is not changed.
    ControllerCallback* expected = const_cast<ControllerCallback*>(callback);
    if (callback != nullptr && m_pCallback.compare_exchange_strong(expected, nullptr))
        m_pGuard->waitForOthers();
}

// Returns a counted copy, possibly null, so the caller can use the connection after the lock is
// gone.
std::shared_ptr<Connection> Controller::getConnection() const
{
    std::lock_guard<std::mutex> lock(m_mtxConnection);
    return m_pConnection;
}

void Controller::releaseConnection()
{
    std::shared_ptr<Connection> released;
    {
        std::lock_guard<std::mutex> lock(m_mtxConnection);
        // The swap leaves the member null, so from here on getConnection returns null and new
        // sends fail.
        released.swap(m_pConnection);
    }
    // `released` may hold the last reference; the connection goes here, outside the lock.
}

bool Controller::sendServerMessage(Message& message) const
{
    // Held for the send: a drop found during it releases the controller's own reference.
    std::shared_ptr<Connection> connection = getConnection();
    // A missing connection, a disconnected one and a failed send all give false; the caller cannot
    // tell them apart.
    return connection && connection->isConnected() && connection->sendMessage(message);
}

// This is a snapshot: the connection may drop right after the answer, so a send must still check
// its own result.
bool Controller::hasConnection() const
{
    std::shared_ptr<Connection> connection = getConnection();
    return connection && connection->isConnected();
}

// ---- requests --------------------------------------------------------------------------------------

bool Controller::getUIntProperty(std::uint32_t id, std::uint32_t& value) const
{
    // The payload size is 4 bytes plus 4 for each word sent: 8 here for the id alone, 12 in the
    // setter with two words. The 4-byte reply slice starts at 20, right behind the id at 16.
    Request request(eMsgGetUIntProperty, 8, 20, 4);
    request.writeU32(16, id);
    if (!sendServerMessage(request))
        return false;
    // Written only after a successful send; on failure the caller's variable keeps its old
    // content.
    value = request.readU32(20);
    return true;
}

bool Controller::setUIntProperty(std::uint32_t id, std::uint32_t value)
{
    Request request(eMsgSetUIntProperty, 12);
    request.writeU32(16, id);
    request.writeU32(20, value);
    return sendServerMessage(request);
}

bool Controller::getFloatProperty(std::uint32_t id, float& value) const
{
    Request request(eMsgGetFloatProperty, 8, 20, 4);
    request.writeU32(16, id);
    if (!sendServerMessage(request))
        return false;
    value = asFloat(request.readU32(20));
    return true;
}

bool Controller::setFloatProperty(std::uint32_t id, float value)
{
    Request request(eMsgSetFloatProperty, 12);
    request.writeU32(16, id);
    // The value travels as its bit pattern in an ordinary word; getFloatProperty undoes this with
    // asFloat.
    request.writeU32(20, asWord(value));
    return sendServerMessage(request);
}

void Controller::setDeviceMode(std::uint32_t mode)
{
    Request request(eMsgSetDeviceMode, 12);
    request.writeU32(16, 0);
    request.writeU32(20, mode);
    sendServerMessage(request);
}

bool Controller::requestController(eControllerRequestType type)
{
    Request request(eMsgRequestController, 8);
    request.writeU32(16, type);
    return sendServerMessage(request);
}

void Controller::setInstanceName(const std::string& name)
{
    // An empty name sends nothing, so this call cannot clear a name set earlier.
    if (name.empty())
        return;
    MessageSetUTF16String request(eMsgSetInstanceName, VX::GP::utf_to_utf<char16_t>(name));
    sendServerMessage(request);
}

bool Controller::writeUserData()
{
    Request request(eMsgWriteUserData, 8);
    request.writeU32(16, 0);
    return sendServerMessage(request);
}

// Packs three parts back to back into one record: the window request, the rendered pixels and the
// end-of-update request. The picture goes out in a single send, and any step that fails gives
// false.
bool Controller::drawBulkDisplay(std::uint32_t display, std::uint8_t dataFormat, const UIA::Picture& picture,
                                 const GP::Rect& rect, const UIA::Picture* previous)
{
    // Negative corners are refused because the casts to unsigned below would turn -1 into
    // 4294967295.
    if (!hasConnection() || !hasFocus() || rect.isEmpty() || rect.x1 < 0 || rect.y1 < 0)
        return false;
    const auto width = std::uint32_t(rect.getWidth());
    const auto height = std::uint32_t(rect.getHeight());
    // Two bytes a pixel, so 480 x 272 gives 261120. The product is formed in 64 bits so that a
    // huge rectangle cannot wrap to a small size and pass the limit; below the limit the later
    // casts to 32 bits lose nothing.
    const std::uint64_t pixelBytes = std::uint64_t(width) * height * 2;
    // A display of 16-bit pixels is far below this; a larger rectangle is no display's.
    if (pixelBytes > (std::uint64_t(1) << 26))
        return false;
    std::uint8_t* data = nullptr;
    // The 80 extra bytes make room for the requests around the pixels: 261120 pixel bytes ask for
    // 261200. The renderer is given a smaller limit, 261176, as it shares the block with those
    // requests.
    auto record = MsgDisplayDraw::create(display, rect, (unsigned long)(pixelBytes + 80), data);
    const auto format = Display::eDataFormat(dataFormat);
    Display::Bulk::WriteWindowRequest(data, std::uint8_t(display), 0, std::uint32_t(rect.x1),
                                      std::uint32_t(rect.y1), width, height, format);
    auto* cursor = reinterpret_cast<unsigned int*>(data + Display::Bulk::WriteWindowRequest::s_nSize);
    if (!Display::Bulk::renderPixelData(picture, std::uint32_t(rect.x1), std::uint32_t(rect.y1), width,
                                        height, format, cursor, std::uint32_t(pixelBytes + 56), previous))
        return false;
    // The closing request starts where the cursor stands after rendering, so the size set below
    // follows the data really written and not the space reserved.
    auto* end = reinterpret_cast<std::uint8_t*>(cursor);
    Display::Bulk::EndOfUpdateRequest(end, std::uint8_t(display));
    end += Display::Bulk::EndOfUpdateRequest::s_nSize;
    if (!record->setPictureDataSize(std::uint32_t(end - data)) || !sendServerMessage(*record))
        return false;
    // A send that worked is not enough; the result held in the record after it decides.
    return record->getResult();
}

bool Controller::subscribeToMidiEvents(std::uint32_t mask)
{
    Request request(eMsgSubscribeMidi, 8);
    request.writeU32(16, mask);
    return sendServerMessage(request);
}

bool Controller::getMIDITransportEnabled() const
{
    Request request(eMsgGetMidiTransport, 4, 16, 4);
    // False can mean that the transport is off or that the question could not be sent.
    return sendServerMessage(request) && request.readU32(16) == s_nResultTrue;
}

bool Controller::setMIDITransportEnabled(bool enabled)
{
    Request request(eMsgSetMidiTransport, 8);
    request.writeU32(16, enabled ? s_nResultTrue : s_nResultFalse);
    const bool bSent = sendServerMessage(request);
    // The local flag follows only a successful send, so after a failure it keeps its previous
    // value.
    if (bSent)
        m_bTransportEnabled.store(enabled);
    return bSent;
}

namespace
{
// Asks for a single word. The request carries no words of its own, so the reply slice starts at
// 16, where an id would otherwise stand. On failure the value is left alone.
bool askWord(const Controller& controller, eMessageType code, std::uint32_t& value)
{
    Request request(code, 4, 16, 4);
    if (!controller.sendServerMessage(request))
        return false;
    value = request.readU32(16);
    return true;
}

// The text counterpart of askWord, with the same rule: the string changes only if the send
// succeeded.
bool askText(const Controller& controller, eMessageType code, std::string& text)
{
    MessageGetASCIIString request(code);
    if (!controller.sendServerMessage(request))
        return false;
    text = request.getString();
    return true;
}
} // namespace

bool Controller::getServiceVersion(std::uint32_t& version) const
{
    return askWord(*this, eMsgGetServiceVersion, version);
}

bool Controller::getDeviceRevision(std::uint32_t& revision) const
{
    return askWord(*this, eMsgGetDeviceRevision, revision);
}

bool Controller::getFirmwareVersion(std::uint32_t& version) const
{
    return askWord(*this, eMsgGetFirmwareVersion, version);
}

bool Controller::getDriverVersion(std::string& text) const
{
    return askText(*this, eMsgGetDriverVersion, text);
}

bool Controller::getSerialNumber(std::string& text) const
{
    return askText(*this, eMsgGetSerialNumber, text);
}

void Controller::sendMidiEvent(const Timestamp& t, eMidiPortType portType, const AB::Event& event)
{
    // Only short MIDI events pass. System exclusive events are dropped here and have to go through
    // sendMidiEvents or sendMIDISysEx.
    if (event.m_nType != AB::Event::eTypeMidi)
        return;
    const auto& midi = static_cast<const AB::MidiEvent&>(event);
    // A negative port index becomes 0, since a plain cast would turn -1 into 4294967295.
    MsgMidiSend1 request(t, portType, std::uint32_t(midi.m_nPortIndex < 0 ? 0 : midi.m_nPortIndex),
                         MIDI::Event::fromWord(midi.m_nMessage));
    sendServerMessage(request);
}

void Controller::sendMidiEvents(const Timestamp& t, eMidiPortType portType,
                                const std::list<std::shared_ptr<AB::Event>>& events)
{
    // The whole list goes out as one record. A null result means the list held nothing that could
    // be sent, or too much for one record.
    if (std::shared_ptr<MsgMidiBase> request = createMessageForMidiEvents(t, portType, events))
        sendServerMessage(*request);
}

bool Controller::sendMIDIEvent(const MIDI::Event& event, eMidiPortType portType, std::uint32_t portIndex)
{
    // The caller gives no time in this form, so the event is stamped with the moment of the call.
    MsgMidiSend1 request(Timestamp::now(), portType, portIndex, event);
    return sendServerMessage(request);
}

void Controller::sendMIDIEvents(const std::vector<MIDI::Event>& events, eMidiPortType portType,
                                std::uint32_t portIndex)
{
    if (events.empty())
        return;
    if (auto request = MsgMidiSendMultiple::createMsg(Timestamp::now(), portType, portIndex, events))
        sendServerMessage(*request);
}

void Controller::sendMIDISysEx(const MIDI::SysEx& sysex, eMidiPortType portType, std::uint32_t portIndex)
{
    if (auto request = MsgMidiSendMultiple::createMsg(Timestamp::now(), portType, portIndex, sysex))
        sendServerMessage(*request);
}

void Controller::queryPotiValues() {}

// The text is kept by the connection, so it has to be read before disconnect or a drop releases
// it. Without a connection the result is empty.
std::string Controller::getLastConnectionErrorAsUserMessage() const
{
    std::shared_ptr<Connection> connection = getConnection();
    return connection ? connection->getLastConnectionErrorAsString() : std::string();
}

// ---- connection ------------------------------------------------------------------------------------

bool Controller::connect(const std::string& name, std::uint32_t applicationCode, eClientRole role,
                         ControllerCallback* callback, std::shared_ptr<Connection> connection)
{
    // A live connection is never replaced; one that is present but no longer connected does not
    // stand in the way.
    if (hasConnection())
        return false;
    // Stored before the connection is established, because onServerMessage turns away records that
    // arrive while the callback is null.
    m_pCallback.store(callback);
    MsgDeviceConnectBase request(eMsgDeviceConnectInstance, m_nProductId, applicationCode,
                                 VX::GP::utf_to_utf<char16_t>(name), role);
    // Both handlers capture this, which is why stop() has to shut the guarded connection down
    // before the object is deleted.
    return DETAIL::establishGuardedConnection(
        m_pGuard, m_mtxConnection, m_pConnection, std::move(connection), request,
        [this](std::uint64_t id, Message& message) { return onServerMessage(id, message); },
        [this](std::uint64_t id) { onConnectionDropped(id); }, role == eClientRoleMidi);
}

void Controller::disconnect()
{
    // The callback hears of the loss first, while the state and the connection are still in place.
    if (ControllerCallback* callback = m_pCallback.load())
        callback->onDeviceEvent(false);
    // -1 differs from the 0 and 1 that a device-state record stores: without a connection,
    // presence is unknown.
    m_nDeviceState.store(-1);
    m_bFocus.store(false);
    SimpleMessage<16> request(eMsgDisconnect, 4);
    // Must come before releaseConnection, which leaves nothing to send through.
    sendServerMessage(request);
    releaseConnection();
}

// Resets the same state as disconnect but sends no request, as the connection is already lost, and
// does not call the callback. A send still running keeps the connection alive through its own
// reference.
void Controller::onConnectionDropped(std::uint64_t)
{
    DETAIL::traceLine("+HWL.Controller", "Connection dropped");
    m_nDeviceState.store(-1);
    m_bFocus.store(false);
    releaseConnection();
}

// ---- messages of the service -----------------------------------------------------------------------

void Controller::checkEventProcessingTime(const Timestamp& eventTime, const Timestamp& arrivalTime)
{
    // Read once, so the two parts add up to the total: an event at 0 ms that arrives at 3 ms and
    // is done at 5 ms gives 3, 2 and 5.
    const Timestamp now = Timestamp::now();
    const Timestamp total = now - eventTime;
    // 5,000,000 ticks count as 5.0. Only a smaller value than the threshold returns, so with a
    // threshold of 5 this event is traced.
    if (double(total.getTicks()) / 1e6 < getEventTimeThreshold())
        return;
    DETAIL::traceLine("+HWL.Controller",
                      "Trans.: " + (arrivalTime - eventTime).str(Timestamp::eFormatAuto, 2) +
                          ", Proc.: " + (now - arrivalTime).str(Timestamp::eFormatAuto, 2) +
                          ", Total: " + total.str(Timestamp::eFormatAuto, 2));
}

// Returns true if the record was handled. Control changes leave the switch by break to reach the
// timing check; the other known codes return directly.
bool Controller::onServerMessage(std::uint64_t, Message& message)
{
    // Loaded once, so the whole record goes to one callback even if detachCallback clears the
    // member meanwhile.
    ControllerCallback* callback = m_pCallback.load();
    // Without a callback nothing is handled, not even a ping, and the stored states stay as they
    // are.
    if (!message.hasType() || callback == nullptr)
        return false;
    const std::uint32_t traceCode = getTraceCode();
    const bool bTiming = traceCode == s_nTraceAll || traceCode == s_nTraceIPC;
    // Taken before the callback runs, so the time spent in it counts as processing and not as
    // transport.
    const Timestamp arrival = bTiming ? Timestamp::now() : Timestamp();

    bool bEvent = true;
    switch (message.getCode())
    {
    case eMsgPingAnswer:
        DETAIL::traceLine("+HWL.Controller",
                          "Ping took " +
                              (Timestamp::now() - message.getTimestamp()).str(Timestamp::eFormatAuto, 2));
        return true;
    case eMsgPing:
    {
        SimpleMessage<32> answer(eMsgPingAnswer, 12);
        answer.writeU32(16, message.readU32(16));
        answer.writeU32(20, message.readU32(20));
        sendServerMessage(answer);
        return true;
    }
    case eMsgFocusState:
        // Stored before the callback runs, so code called from onFocusEvent already finds the new
        // state.
        m_bFocus.store(message.readU32(16) == s_nResultTrue);
        callback->onFocusEvent(m_bFocus.load());
        return true;
    case eMsgDeviceState:
    {
        const bool bPresent = message.readU32(16) == s_nResultTrue;
        m_nDeviceState.store(bPresent ? 1 : 0);
        callback->onDeviceEvent(bPresent);
        return true;
    }
    case eMsgMidi:
    {
        MsgMidiBase record(message);
        callback->onMidiEvents(record);
        return true;
    }
    case eMsgUIntPropertyChanged:
        callback->onUIntPropertyChanged(message.readU32(16), message.readU32(20));
        return true;
    case eMsgFloatPropertyChanged:
        callback->onFloatPropertyChanged(message.readU32(16), asFloat(message.readU32(20)));
        return true;
    case eMsgPadsChanged:
    {
        MsgPadsChanged record(message);
        callback->onPadEvents(record);
        break;
    }
    case eMsgPotisChanged:
    {
        MsgPotisChanged record(message);
        callback->onPotiEvents(record);
        break;
    }
    case eMsgJogwheelsChanged:
    {
        MsgJogwheelsChanged record(message);
        callback->onJogwheelEvents(record);
        break;
    }
    case eMsgPedalsChanged:
    {
        MsgPedalsChanged record(message);
        callback->onPedalEvents(record);
        break;
    }
    case eMsgSwitchesChanged:
    {
        MsgSwitchesChanged record(message);
        callback->onSwitchEvents(record);
        break;
    }
    case eMsgTouchControlsChanged:
    {
        MsgTouchControlsChanged record(message);
        callback->onTouchEvents(record);
        break;
    }
    case eMsgEncodersChanged:
    {
        MsgEncodersChanged record(message);
        callback->onEncoderEvents(record);
        break;
    }
    default:
        bEvent = false;
        break;
    }
    if (bEvent)
    {
        if (bTiming)
            checkEventProcessingTime(message.getTimestamp(), arrival);
        return true;
    }
    // Debug codes carry '#' (0x23) in their upper 16 bits: 0x00230001 shifted right by 16 gives
    // 0x23.
    if ((message.getCode() >> 16) == '#')
        return onDebugMessage(message);
    return false;
}

} // namespace VX::HWL2
