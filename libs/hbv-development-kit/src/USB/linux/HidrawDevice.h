#pragma once

#include "USB/linux/SystemBackend.h"
#include "vx/gp/UniqueFd.h"
#include "vx/hwl2/USBDeviceOSImpl.h"

#include <boost/asio/posix/stream_descriptor.hpp>

namespace VX::HWL2::USB::DETAIL
{

/// A HID device through its hidraw node: feature and input reports by ioctl, output reports by write(),
/// input reports read on the subscribing thread's loop.
class HidrawDevice : public HIDDevice::OSImpl
{
public:
    HidrawDevice(std::shared_ptr<SystemBackend> backend, HIDDevice& owner);
    ~HidrawDevice() override;

protected:
    std::int32_t openDevice(USBDeviceOSHandle handle) override;
    void closeDevice() override;
    std::uint32_t getMaxInputReportSize() override;
    bool startInputReads(boost::asio::io_context& loop, std::uint8_t* buffer, std::size_t size) override;
    void stopInputReads() override;
    std::int32_t readReport(eReportType type, std::uint8_t reportId, std::uint8_t* buffer,
                            std::size_t& count) override;
    std::int32_t writeReport(eReportType type, std::uint8_t reportId, const std::uint8_t* buffer,
                             std::size_t count) override;

private:
    void readNext();

    std::shared_ptr<SystemBackend> m_pBackend;
    GP::UniqueFd m_aFd;
    /// Whether the device numbers its reports, from its report descriptor (numbered when unreadable).
    bool m_bNumbered = true;
    std::unique_ptr<boost::asio::posix::stream_descriptor> m_pReader;
    std::uint8_t* m_pBuffer = nullptr;
    std::size_t m_nBufferSize = 0;
    /// Cleared when reading stops; a completion that finds it cleared touches nothing.
    std::shared_ptr<bool> m_pReading;
};

} // namespace VX::HWL2::USB::DETAIL
