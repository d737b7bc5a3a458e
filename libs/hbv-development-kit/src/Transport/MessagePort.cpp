#include "vx/hwl2/MessagePort.h"

#include "Transport/linux/RecordBuffer.h"
#include "vx/hwl2/IPCConnection.h"
#include "vx/hwl2/Message.h"

#include <algorithm>
#include <cstring>

namespace VX::HWL2
{

namespace
{
constexpr std::size_t s_nHeaderSize = Message::s_nHeaderSize;

/// Where the bytes of a record and its reply lie; false when they do not fit the record's memory.
bool locate(Message& message, std::size_t& length, std::uint8_t*& reply, std::size_t& replySize)
{
    const std::size_t capacity = message.getCapacity();
    length = message.getPayloadSize();
    if (length == 0 || capacity < s_nHeaderSize || length > capacity - s_nHeaderSize)
        return false;
    reply = nullptr;
    replySize = message.getReplySize();
    if (replySize == 0)
        return true;
    const std::size_t offset = message.getReplyOffset();
    if (offset >= capacity)
        return false;
    // A reply never lands beyond the record's memory, whatever the record asks for.
    replySize = std::min(replySize, capacity - offset);
    reply = message.data() + offset;
    return true;
}
} // namespace

bool MessageSendPort::sendMessage(Message& message)
{
    std::size_t length = 0, replySize = 0;
    std::uint8_t* reply = nullptr;
    if (!locate(message, length, reply, replySize))
        return false;
    return sendData(message.data() + s_nHeaderSize, length, reply, replySize);
}

bool MessageSendPort::sendMessageToConnectionPort(Message& message, const char* portName)
{
    std::size_t length = 0, replySize = 0;
    std::uint8_t* reply = nullptr;
    if (!locate(message, length, reply, replySize))
        return false;
    const std::string name = portName != nullptr ? portName : IPCConnection::s_strDefaultConnectionPort;
    return sendDataToPort(name, message.data() + s_nHeaderSize, length, reply, replySize);
}

IPCReceivePort::tCallback MessageReceivePort::makeCallback(std::shared_ptr<tState> state, unsigned capacity)
{
    return [state = std::move(state), capacity](const std::uint8_t* data, std::size_t length,
                                                const std::uint8_t*& reply, std::size_t& replyLength)
    {
        const std::size_t recordSize = std::size_t(capacity) + s_nHeaderSize;
        std::memcpy(state->pBuffer.get() + s_nHeaderSize, data, length);
        Message record(state->pBuffer.get(), recordSize);
        record.setPayloadSize(std::uint32_t(length));
        record.setReply(0, 0);
        if (state->fnHandler)
            state->fnHandler(0, record);
        const std::size_t offset = record.getReplyOffset();
        const std::size_t size = record.getReplySize();
        if (size != 0 && offset < recordSize && size <= recordSize - offset)
        {
            reply = state->pBuffer.get() + offset;
            replyLength = size;
        }
        return true;
    };
}

MessageReceivePort::MessageReceivePort(std::string name, unsigned size)
    : m_nCapacity(std::max(size, s_nMinCapacity)), m_pState(std::make_shared<tState>()),
      m_aPort(std::move(name), m_nCapacity, makeCallback(m_pState, m_nCapacity))
{
    // Zeroed pages, not a zero fill: a reply may reach beyond what its handler wrote and must read as
    // zeros there, but most handlers touch only the record's first page, and filling all of it cost the
    // service eight page faults before its main port opened.
    const std::size_t recordSize = std::size_t(m_nCapacity) + s_nHeaderSize;
    m_pState->pBuffer = std::unique_ptr<std::uint8_t[], tRecordRelease>(
        DETAIL::allocateZeroedRecord(recordSize), tRecordRelease{recordSize});
    Message record(m_pState->pBuffer.get(), recordSize);
    record.setPayloadSize(4);
    record.setReply(16, 0);
}

void MessageReceivePort::tRecordRelease::operator()(std::uint8_t* buffer) const
{
    DETAIL::releaseZeroedRecord(buffer, nSize);
}

void MessageReceivePort::receiveEvents(tHandler handler)
{
    m_pState->fnHandler = std::move(handler);
    if (isCreated())
        m_aPort.startReceiveLoop();
}

} // namespace VX::HWL2
