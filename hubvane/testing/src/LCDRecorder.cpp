#include "vx/hbv1/testing/LCDRecorder.h"

#include "vx/hbv1/testing/ModelRig.h"
#include "vx/hwl2/DisplayGenericHID.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/DisplayDecoding.h"
#include "vx/uia/Picture.h"

namespace VX::HBV1::TESTING
{

namespace
{
constexpr std::uint8_t s_nFirstPixelReport = 0xE0;
constexpr std::uint8_t s_nBulkOutPipe = 0x02;
constexpr std::uint8_t s_nVendorInterface = 3;
constexpr std::uint16_t s_nBulkPacketSize = 512;
} // namespace

LCDRecorder::LCDRecorder(const HIDModelRig& rig, unsigned width, unsigned height,
                         HWL2::Display::eDataFormat format, unsigned count)
    : m_rRig(rig), m_nFormat(format)
{
    for (unsigned i = 0; i < count; ++i)
    {
        m_vecPictures.push_back(std::make_unique<UIA::Picture>());
        m_vecPictures.back()->setSize(int(width), int(height));
    }
}

LCDRecorder::~LCDRecorder() = default;

HWL2::USBDeviceOSHandle LCDRecorder::plugBulkInterface(std::uint16_t productId, const std::string& serial)
{
    HWL2::TESTING::tVirtualDevice device;
    device.aInfo.nVendorId = HWL2::USBDeviceDB::getMakerVendorId();
    device.aInfo.nProductId = productId;
    device.aInfo.strSerialNumber = serial;
    HWL2::TESTING::tVirtualInterface vendor;
    vendor.nSubclass = HWL2::Display::GenericHID::s_nBulkSubclass;
    vendor.aInterface.nNumber = s_nVendorInterface;
    vendor.aInterface.collEndpoints = {{s_nBulkOutPipe, 2, false, s_nBulkPacketSize}};
    device.collInterfaces = {vendor};
    m_nBulkHandle = m_rRig.getBus().plugUSB(device);
    return m_nBulkHandle;
}

bool LCDRecorder::update()
{
    using HWL2::TESTING::tVirtualWrite;
    for (const auto& picture : m_vecPictures)
        picture->clear(0);
    m_nBulkTransfers = 0;
    bool ok = true;
    for (const tVirtualWrite& write : m_rRig.getBus().getWrites(m_rRig.getHandle()))
    {
        const unsigned display = unsigned(write.nTarget) - s_nFirstPixelReport;
        if (write.nKind != tVirtualWrite::eOutputReport || write.nTarget < s_nFirstPixelReport ||
            display >= m_vecPictures.size())
            continue;
        ok = HWL2::TESTING::applyPixelReport(*m_vecPictures[display], m_nFormat, write.collBytes.data(),
                                             write.collBytes.size()) &&
             ok;
    }
    if (m_nBulkHandle == 0)
        return ok;
    std::vector<UIA::Picture*> pictures;
    for (const auto& picture : m_vecPictures)
        pictures.push_back(picture.get());
    for (const tVirtualWrite& write : m_rRig.getBus().getWrites(m_nBulkHandle))
    {
        if (write.nKind != tVirtualWrite::eBulkTransfer || write.nTarget != s_nBulkOutPipe)
            continue;
        ++m_nBulkTransfers;
        ok = HWL2::TESTING::applyBulkTransfer(pictures.data(), pictures.size(), write.collBytes.data(),
                                              write.collBytes.size()) &&
             ok;
    }
    return ok;
}

const UIA::Picture& LCDRecorder::getPicture(unsigned display) const
{
    return *m_vecPictures.at(display);
}

} // namespace VX::HBV1::TESTING
