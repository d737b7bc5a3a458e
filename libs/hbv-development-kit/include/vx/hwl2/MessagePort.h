#pragma once

#include "vx/hwl2/IPCPort.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace VX::HWL2
{

class Message;

/// A send port for whole protocol records: bytes 12 .. 12 + payload size - 1 travel, and a reply lands
/// in the record at its reply offset.
class MessageSendPort : public IPCSendPort
{
public:
    explicit MessageSendPort(std::string name) : IPCSendPort(std::move(name)) {}

    static std::shared_ptr<MessageSendPort> create(std::string name)
    {
        return std::make_shared<MessageSendPort>(std::move(name));
    }

    /// Sends the record; with a reply size it waits for a reply of at most that many bytes (and not
    /// beyond the record's memory) and copies it to the reply offset. False when the port is not open,
    /// the record's sizes do not fit its memory, or the send fails.
    bool sendMessage(Message& message);

    /// The same through a temporary port to `portName` (null: the default connection port).
    static bool sendMessageToConnectionPort(Message& message, const char* portName);
};

/// A receive port for whole records. Its buffer holds a complete record: a 12-byte header followed by
/// the bytes that arrived, so the handler sees them at offset 12 of a `Message`. A handler that answers
/// sets the record's reply offset and size; that slice goes back. Buffer and handler live apart from the
/// port object, held by the port's callback, so a handler that destroys its own port still finishes on
/// valid memory.
class MessageReceivePort final
{
public:
    using tHandler = std::function<bool(std::uint64_t connectionId, Message& message)>;

    /// Capacities up to 32767 bytes are raised to this.
    static constexpr unsigned s_nMinCapacity = 0x8000;

    explicit MessageReceivePort(std::string name, unsigned size = 0);

    MessageReceivePort(const MessageReceivePort&) = delete;
    MessageReceivePort& operator=(const MessageReceivePort&) = delete;

    const std::string& getName() const { return m_aPort.getName(); }
    bool create() { return m_aPort.create(); }
    bool isCreated() const { return m_aPort.isCreated(); }
    bool isNameHeldByAnotherUser() const { return m_aPort.isNameHeldByAnotherUser(); }
    IPCReceivePort::eCreateFailure getCreateFailure() const { return m_aPort.getCreateFailure(); }
    std::string describeCreateFailure() const { return m_aPort.describeCreateFailure(); }
    /// See `IPCReceivePort::setIdleConnectionsBounded`; set before `receiveEvents`.
    void setIdleConnectionsBounded(bool bBounded) { m_aPort.setIdleConnectionsBounded(bBounded); }
    /// Installs the handler and starts the receive loop if the port has been created.
    void receiveEvents(tHandler handler);
    void stopReceiveLoop() { m_aPort.stopReceiveLoop(); }
    bool isReceiving() const { return m_aPort.isReceiving(); }
    void close() { m_aPort.close(); }

    unsigned getBufferCapacity() const { return m_nCapacity; }

private:
    /// Gives the record buffer's pages back (`DETAIL::allocateZeroedRecord`).
    struct tRecordRelease
    {
        std::size_t nSize;
        void operator()(std::uint8_t* buffer) const;
    };

    struct tState
    {
        std::unique_ptr<std::uint8_t[], tRecordRelease> pBuffer;
        tHandler fnHandler;
    };

    /// The port's callback: the bytes go into the record after its header, and the handler sees it.
    static IPCReceivePort::tCallback makeCallback(std::shared_ptr<tState> state, unsigned capacity);

    const unsigned m_nCapacity;
    const std::shared_ptr<tState> m_pState;
    IPCReceivePort m_aPort;
};

} // namespace VX::HWL2
