/*
 * Builds and reads the messages that open a connection: a request with a client's identity and
 * name, answered by a result and two port names, and the message that names the notification port.
 * In the connect messages the reply is laid over the request's own fields. A handler must
 * therefore read the role and the name before it sets a result or port names.
 */
#include "vx/hwl2/MsgDeviceConnect.h"

namespace VX::HWL2
{

namespace
{
constexpr std::size_t s_nResultOffset = 24;
constexpr std::size_t s_nNameLengthOffset = 28;
// Same offset as the name length: the port names of the reply overwrite the client name of the
// request.
constexpr std::size_t s_nInPortLengthOffset = 28;
constexpr std::size_t s_nInPortOffset = 32;
const char* const s_szNull = "<null>";
} // namespace

MsgDeviceConnectBase::MsgDeviceConnectBase(eMessageType type, std::uint32_t productId,
                                           std::uint32_t applicationCode, const std::u16string& name,
                                           eClientRole role)
{
    writeU32(16, productId);
    writeU32(20, applicationCode);
    writeU32(24, role);
    // The name area is zeroed with the record.
    const std::uint32_t length = StringField::writeUTF16(*this, s_nNameLengthOffset, name, s_nMaxNameUnits);
    // Follows the name because the payload size includes the units stored: a name of 3 units has
    // length 4 and gives 28.
    initHeader(type, 20 + 2 * length, s_nResultOffset, s_nReplySize);
}

std::u16string MsgDeviceConnectBase::getName() const
{
    return StringField::readUTF16(*this, s_nNameLengthOffset, s_nMaxNameUnits);
}

void MsgDeviceConnectBase::setResult(eResult result)
{
    writeU32(s_nResultOffset, result);
    // A reply area that is already set is kept. MessageReceivePort clears it before calling its
    // handler, so there the reply becomes the four result bytes.
    if (getReplyOffset() == 0 || getReplySize() == 0)
    {
        setReply(s_nResultOffset, 4);
    }
}

void MsgDeviceConnectBase::setInOutPortNames(const std::string& inPort, const std::string& outPort)
{
    // Both names are needed, so one missing name refuses the connection. With an in-port length of
    // 0, the out-port length lies at offset 32, so the two writes clear both lengths.
    if (inPort.empty() || outPort.empty())
    {
        writeU32(s_nResultOffset, s_nResultFalse);
        writeU32(s_nInPortLengthOffset, 0);
        writeU32(s_nInPortOffset, 0);
        setReply(s_nResultOffset, 16);
        return;
    }
    writeU32(s_nResultOffset, s_nResultTrue);
    const std::uint32_t inLength =
        StringField::writeASCII(*this, s_nInPortLengthOffset, inPort, s_nMaxInPortName);
    // The out-port name is cut further when both names together would not fit the reply.
    std::uint32_t outMax = s_nMaxPortNames - inLength;
    if (outMax > s_nMaxOutPortName)
    {
        outMax = s_nMaxOutPortName;
    }
    // The second field directly follows the first text without padding: an inLength of 3 puts its
    // length at offset 35. getOutPortName repeats this sum, so both must change together.
    const std::uint32_t outLength =
        StringField::writeASCII(*this, s_nInPortOffset + inLength, outPort, outMax);
    setReply(s_nResultOffset, inLength + outLength + 16);
}

std::string MsgDeviceConnectBase::getInPortName() const
{
    if (getResult() == 0)
    {
        return s_szNull;
    }
    return StringField::readASCII(*this, s_nInPortLengthOffset, s_nMaxInPortName);
}

std::string MsgDeviceConnectBase::getOutPortName() const
{
    if (getResult() == 0)
    {
        return s_szNull;
    }
    const std::uint32_t inLength = readU32(s_nInPortLengthOffset);
    // This length comes from the record, so it is bounded before it forms an offset and enters the
    // subtraction below.
    if (inLength > s_nMaxInPortName)
    {
        return {};
    }
    const std::size_t outOffset = s_nInPortOffset + inLength;
    if (readU32(outOffset) > s_nMaxPortNames - inLength)
    {
        return {};
    }
    return StringField::readASCII(*this, outOffset, s_nMaxOutPortName);
}

MsgConnectionEstablished::MsgConnectionEstablished(const std::string& notificationPortName)
{
    const std::uint32_t length = StringField::writeASCII(*this, StringField::s_nLengthOffset,
                                                         notificationPortName, StringField::s_nMaxUnits);
    // The result at offset 16 lies ahead of the name field, so the port name stays readable after
    // setResult.
    initHeader(eMsgConnectionEstablished, 16 + length, 16, 4);
}

std::string MsgConnectionEstablished::getPortName() const
{
    return StringField::readASCII(*this, StringField::s_nLengthOffset, StringField::s_nMaxUnits);
}

void MsgConnectionEstablished::setResult(bool ok)
{
    writeU32(16, ok ? s_nResultTrue : s_nResultFalse);
    setReply(16, 4);
}

} // namespace VX::HWL2
