#pragma once

#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"

#include <string>

namespace VX::HWL2
{

/// Connect request ('DC', 'DI', 'Du') and, in the same record, the service's reply.
///
/// Request: +16 product id, +20 application code, +24 client role, +28 name length in UTF-16 units
/// (terminator included, at most 1024), +32 the name in a zeroed area of 2048 bytes; payload
/// 20 + 2 x length, reply 24 / 1032.
/// Reply: +24 result word, +28 in-port name length L1 (at most 512), +32 the ASCII in-port name,
/// +32 + L1 out-port name length L2 (at most 508), +36 + L1 the ASCII out-port name.
class MsgDeviceConnectBase : public FixedMessage<32 + 2048>
{
public:
    static constexpr std::uint32_t s_nMaxNameUnits = 1024;
    static constexpr std::uint32_t s_nReplySize = 1032;
    static constexpr std::uint32_t s_nMaxInPortName = 512;
    static constexpr std::uint32_t s_nMaxOutPortName = 508;
    /// L1 + L2 at most this, so that the reply fits the requester's 1032 bytes.
    static constexpr std::uint32_t s_nMaxPortNames = 1016;

    MsgDeviceConnectBase(eMessageType type, std::uint32_t productId, std::uint32_t applicationCode,
                         const std::u16string& name, eClientRole role);

    // Request fields, as the service reads them.
    std::uint32_t getProductId() const { return readU32(16); }
    std::uint32_t getApplicationCode() const { return readU32(20); }
    eClientRole getRole() const { return eClientRole(readU32(24)); }
    /// The name of the request, or empty when its length does not fit the record.
    std::u16string getName() const;

    // Reply.
    /// Writes the result word at +24; sets reply 24 / 4 when no reply was set yet.
    void setResult(eResult result);
    eResult getResult() const { return readU32(24); }
    /// Writes a successful reply with both port names (cut to their limits); when either name is
    /// empty the reply is a failure: result 0 and both lengths 0.
    void setInOutPortNames(const std::string& inPort, const std::string& outPort);
    /// The port names of the reply; "<null>" when the result word is 0, empty when the stored
    /// lengths do not fit the reply.
    std::string getInPortName() const;
    std::string getOutPortName() const;
};

/// '@C': the client tells the service the name of its notification port (an ASCII string field at
/// +24; payload 16 + length, reply 16 / 4 with 'true' or 0 at +16).
class MsgConnectionEstablished : public FixedMessage<28 + StringField::s_nMaxUnits>
{
public:
    explicit MsgConnectionEstablished(const std::string& notificationPortName);

    std::string getPortName() const;
    void setResult(bool ok);
    bool getResult() const { return readU32(16) == s_nResultTrue; }
};

} // namespace VX::HWL2
