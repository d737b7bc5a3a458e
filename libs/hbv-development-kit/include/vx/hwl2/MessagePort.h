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
/// the data area into which arriving bytes are copied, so the handler sees them at offset 12 of a
/// `Message`. A handler that answers sets the record's reply offset and size; that slice goes back.
class MessageReceivePort : public IPCReceivePort
{
public:
    using tHandler = std::function<bool(std::uint64_t connectionId, Message& message)>;

    /// Capacities up to 32767 bytes are raised to this.
    static constexpr unsigned s_nMinCapacity = 0x8000;

    explicit MessageReceivePort(std::string name, unsigned size = 0);
    ~MessageReceivePort() override;

    bool create() override;
    /// Installs the handler and starts the receive loop if the port has been created.
    void receiveEvents(tHandler handler);

    unsigned getBufferCapacity() const { return m_nCapacity; }

    bool callback(std::size_t length, const std::uint8_t*& reply, std::size_t& replyLength) override;

private:
    /// Buffer and handler live apart from the port, so a handler that destroys its own port still
    /// finishes on valid memory.
    struct tState
    {
        std::unique_ptr<std::uint8_t[]> pBuffer;
        tHandler fnHandler;
    };

    unsigned m_nCapacity;
    std::shared_ptr<tState> m_pState;
};

} // namespace VX::HWL2
