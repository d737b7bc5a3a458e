/*
 * Keeps a list of the messages a server is asked to announce, each reduced to its code, product id
 * and serial, and then lets the base server announce them as usual. Tests drain the list with
 * takeNotices; a mutex guards it, so announcing and draining may happen on different threads.
 */
#pragma once

// The IPC server of the device-manager tests, recording every arrival and removal it announces.
#include "vx/hbv1/IPCServer.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageTypes.h"

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace DeviceNotices
{

struct tNotice
{
    std::uint32_t nCode;
    std::uint32_t nProductId;
    std::string strSerial;

    bool operator==(const tNotice& other) const
    {
        return nCode == other.nCode && nProductId == other.nProductId && strSerial == other.strSerial;
    }
};

inline std::ostream& operator<<(std::ostream& out, const tNotice& notice)
{
    return out << (notice.nCode == VX::HWL2::eMsgDeviceArrived ? "DN+ " : "DN- ") << std::hex
               << notice.nProductId << " " << notice.strSerial;
}

/// The IPC server with every arrival and removal it is asked to announce recorded.
class NoticeRecordingServer : public VX::HBV1::IPCServer
{
public:
    using VX::HBV1::IPCServer::IPCServer;

    void notifySubscribers(VX::HWL2::Message& message) override
    {
        std::string serial;
        // The serial is read as 16-bit units from offset 28 up to a zero unit or the end of the
        // payload.
        for (std::size_t offset = 28; message.payloadCovers(offset + 2); offset += 2)
        {
            const char16_t unit = message.readU16(offset);
            if (unit == 0)
                break;
            // Only the low byte of a unit is kept, which is enough for ASCII serials.
            serial.push_back(char(unit));
        }
        {
            std::lock_guard<std::mutex> lock(m_mtx);
            m_collNotices.push_back({message.getCode(), message.readU32(20), serial});
        }
        // The lock has been released by now, so the base server's work never runs under it.
        VX::HBV1::IPCServer::notifySubscribers(message);
    }

    std::vector<tNotice> takeNotices()
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // The exchange leaves an empty list behind, so a notice is returned once.
        return std::exchange(m_collNotices, {});
    }

private:
    std::mutex m_mtx;
    std::vector<tNotice> m_collNotices;
};

} // namespace DeviceNotices
