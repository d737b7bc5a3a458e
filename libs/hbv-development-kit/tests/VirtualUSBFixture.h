#pragma once

#include "vx/hwl2/RunLoop.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/USBDeviceFactory.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace VirtualUSBTest
{

/// An event loop on the test's thread, announced as its run loop, and a virtual bus as the USB backend.
/// Events that plugging posts run when the test drains the loop.
class VirtualUSBFixture : public ::testing::Test
{
protected:
    VX::HWL2::TESTING::VirtualUSBBus& bus() { return m_aBackend.getBus(); }

    /// Runs every handler that is ready now.
    void drain()
    {
        m_aLoop.restart();
        m_aLoop.poll();
    }

    static VX::HWL2::TESTING::tVirtualDevice makerDevice(std::uint16_t productId, std::string serial)
    {
        VX::HWL2::TESTING::tVirtualDevice device;
        device.aInfo.nVendorId = VX::HWL2::USBDeviceDB::getMakerVendorId();
        device.aInfo.nProductId = productId;
        device.aInfo.nVersion = 0x0102;
        device.aInfo.strManufacturer = "Velmora";
        device.aInfo.strProductName = "Grovelle Controller MK2";
        device.aInfo.strSerialNumber = std::move(serial);
        return device;
    }

    boost::asio::io_context m_aLoop;
    VX::HWL2::RunLoop::tCurrentScope m_aScope{m_aLoop};
    VX::HWL2::TESTING::ScopedVirtualUSBBackend m_aBackend;
};

/// The callbacks a factory made, in order.
struct tFactoryEvent
{
    bool bAdded;
    VX::HWL2::USBDeviceOSHandle nHandle;
    VX::HWL2::eUSBDeviceType nFilterType;

    bool operator==(const tFactoryEvent& other) const
    {
        return bAdded == other.bAdded && nHandle == other.nHandle && nFilterType == other.nFilterType;
    }
};

inline void recordInto(VX::HWL2::USBDeviceFactory& factory, std::vector<tFactoryEvent>& events)
{
    factory.setCallbacks(
        [&events](const VX::HWL2::USBDeviceOSHandle& handle, const VX::HWL2::USBDeviceFilter& filter) {
            events.push_back({true, handle, filter.getType()});
        },
        [&events](const VX::HWL2::USBDeviceOSHandle& handle, const VX::HWL2::USBDeviceFilter& filter) {
            events.push_back({false, handle, filter.getType()});
        });
}

} // namespace VirtualUSBTest
