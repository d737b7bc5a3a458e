/*
 * Rebuilds the pictures a device's displays would show by replaying the transfers logged by a rig.
 * A recorder made on a HID rig decodes pixel reports and, once plugBulkInterface() was called,
 * bulk transfers; one made on an FX2 rig decodes display calls for one of two panel kinds.
 * update() does the replay and reports whether the data it handled was well formed, and
 * getPicture() then gives the result. The rig is held by plain pointer and must outlive the
 * recorder's updates.
 */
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
constexpr unsigned s_nPanelWidth = 128;
constexpr unsigned s_nPanelPages = 8;
/// The panel's first column is column 4 of the chip.
constexpr unsigned s_nPanelColumnOffset = 4;
constexpr std::uint32_t s_nPanelCommand = 0;
constexpr std::uint32_t s_nPanelData = 1;
} // namespace

LCDRecorder::LCDRecorder(const HIDModelRig& rig, unsigned width, unsigned height,
                         HWL2::Display::eDataFormat format, unsigned count)
    : m_pRig(&rig), m_nFormat(format)
{
    for (unsigned i = 0; i < count; ++i)
    {
        m_vecPictures.push_back(std::make_unique<UIA::Picture>());
        m_vecPictures.back()->setSize(int(width), int(height));
    }
}

LCDRecorder::LCDRecorder(const FX2ModelRig& rig, eFX2Panel panel)
    : m_pFX2Rig(&rig), m_ePanel(panel), m_nFormat(HWL2::Display::eDataFormat(255))
{
    // This panel kind gets two pictures because updateFromST7529() hands over both. Otherwise
    // there is one of 128 x 64, from 8 pages of 8 rows. The pixel format set above is not read on
    // either FX2 path.
    const bool gray = panel == eST7529;
    for (unsigned i = 0; i < (gray ? 2u : 1u); ++i)
    {
        m_vecPictures.push_back(std::make_unique<UIA::Picture>());
        if (gray)
            m_vecPictures.back()->setSize(255, 64);
        else
            m_vecPictures.back()->setSize(int(s_nPanelWidth), int(s_nPanelPages * 8));
    }
}

LCDRecorder::~LCDRecorder() = default;

HWL2::USBDeviceOSHandle LCDRecorder::plugBulkInterface(std::uint16_t productId, const std::string& serial)
{
    // Without a HID rig there is no bus to plug into. The 0 returned is also the value update()
    // takes to mean that there is no bulk device.
    if (m_pRig == nullptr)
        return 0;
    HWL2::TESTING::tVirtualDevice device;
    device.aInfo.nVendorId = HWL2::USBDeviceDB::getMakerVendorId();
    device.aInfo.nProductId = productId;
    device.aInfo.strSerialNumber = serial;
    HWL2::TESTING::tVirtualInterface vendor;
    vendor.nSubclass = HWL2::Display::GenericHID::s_nBulkSubclass;
    vendor.aInterface.nNumber = s_nVendorInterface;
    vendor.aInterface.collEndpoints = {{s_nBulkOutPipe, 2, false, s_nBulkPacketSize}};
    device.collInterfaces = {vendor};
    // The vendor interface is a device of its own on the bus, so its writes are logged under a
    // separate handle from the HID reports.
    m_nBulkHandle = m_pRig->getBus().plugUSB(device);
    return m_nBulkHandle;
}

bool LCDRecorder::update()
{
    if (m_pFX2Rig != nullptr)
        return m_ePanel == eST7529 ? updateFromST7529() : updateFromFX2();
    using HWL2::TESTING::tVirtualWrite;
    // The whole log is replayed on every call, so the pictures start empty. After the rig's log
    // has been cleared, they show just what was written since.
    for (const auto& picture : m_vecPictures)
        picture->clear(0);
    m_nBulkTransfers = 0;
    bool ok = true;
    for (const tVirtualWrite& write : m_pRig->getBus().getWrites(m_pRig->getHandle()))
    {
        // Target 0xE1 gives display 1. A target below 0xE0 wraps to a huge unsigned value, and one
        // past the last picture is skipped as well.
        const unsigned display = unsigned(write.nTarget) - s_nFirstPixelReport;
        if (write.nKind != tVirtualWrite::eOutputReport || write.nTarget < s_nFirstPixelReport ||
            display >= m_vecPictures.size())
            continue;
        // The decoder stands to the left of && so that it still runs after an earlier failure; one
        // bad report makes the result false without hiding the later ones.
        ok = HWL2::TESTING::applyPixelReport(*m_vecPictures[display], m_nFormat, write.collBytes.data(),
                                             write.collBytes.size()) &&
             ok;
    }
    if (m_nBulkHandle == 0)
        return ok;
    std::vector<UIA::Picture*> pictures;
    for (const auto& picture : m_vecPictures)
        pictures.push_back(picture.get());
    for (const tVirtualWrite& write : m_pRig->getBus().getWrites(m_nBulkHandle))
    {
        if (write.nKind != tVirtualWrite::eBulkTransfer || write.nTarget != s_nBulkOutPipe)
            continue;
        // Counted before decoding, so a transfer that fails to decode is included.
        ++m_nBulkTransfers;
        ok = HWL2::TESTING::applyBulkTransfer(pictures.data(), pictures.size(), write.collBytes.data(),
                                              write.collBytes.size()) &&
             ok;
    }
    return ok;
}

bool LCDRecorder::updateFromFX2()
{
    using HWL2::TESTING::tFX2Call;
    UIA::Picture& picture = *m_vecPictures.front();
    picture.clear(0);
    // The chip's memory: a byte per column and page, -1 where nothing was written.
    std::vector<int> memory(s_nPanelPages * 256, -1);
    // Page, column and inversion carry over from one call to the next, as the chip's registers do.
    unsigned page = 0, column = 0;
    bool inverted = false, ok = true;
    for (const tFX2Call& call : m_pFX2Rig->getCalls(tFX2Call::eShortDisplay))
    {
        // The first scalar tells commands from data, and the second must equal the number of bytes
        // sent. A call that breaks this is skipped and fails the update.
        if (call.collScalars.size() < 2 || call.collScalars[1] != call.collBytes.size())
        {
            ok = false;
            continue;
        }
        if (call.collScalars[0] == s_nPanelData)
        {
            for (std::uint8_t byte : call.collBytes)
            {
                // A page command can select up to page 15, but memory holds 8. Bytes outside it
                // are dropped while the column still advances.
                if (page < s_nPanelPages && column < 256)
                    memory[page * 256 + column] = byte;
                ++column;
            }
            continue;
        }
        if (call.collScalars[0] != s_nPanelCommand)
        {
            ok = false;
            continue;
        }
        for (std::size_t i = 0; i < call.collBytes.size(); ++i)
        {
            const std::uint8_t code = call.collBytes[i];
            // Tested first, and the value byte is stepped over, because a contrast value such as
            // 0xB0 would otherwise be taken for a page command.
            if (code == 0x81)
                ++i; // the contrast value follows
            else if ((code & 0xF0) == 0xB0)
                page = code & 0x0F;
            else if ((code & 0xF0) == 0x10)
                column = (column & 0x0F) | unsigned((code & 0x0F) << 4);
            else if ((code & 0xF0) == 0x00)
                column = (column & 0xF0) | (code & 0x0F);
            else if (code == 0xA6 || code == 0xA7)
                inverted = code == 0xA7;
        }
    }
    for (unsigned p = 0; p < s_nPanelPages; ++p)
        for (unsigned x = 0; x < s_nPanelWidth; ++x)
        {
            // Skipping unwritten cells leaves them at the cleared value 0, distinct from pixels
            // written dark, which become opaque black.
            const int byte = memory[p * 256 + x + s_nPanelColumnOffset];
            if (byte < 0)
                continue;
            for (unsigned bit = 0; bit < 8; ++bit)
            {
                // Bit 0 is the top row of a page: byte 0x01 on page 2 lights row 16. Inversion is
                // applied here with its final state, since it affects what is shown and not what
                // is stored.
                const bool lit = (((byte >> bit) & 1) != 0) != inverted;
                picture.setPixelUC(int(x), int(p * 8 + bit), lit ? 0xFFFFFFFF : 0xFF000000);
            }
        }
    return ok;
}

bool LCDRecorder::updateFromST7529()
{
    UIA::Picture* const pictures[2] = {m_vecPictures[0].get(), m_vecPictures[1].get()};
    return HWL2::TESTING::applyST7529Transfers(pictures,
                                               m_pFX2Rig->getCalls(HWL2::TESTING::tFX2Call::eLongDisplay));
}

const UIA::Picture& LCDRecorder::getPicture(unsigned display) const
{
    // An index past the last picture throws std::out_of_range.
    return *m_vecPictures.at(display);
}

} // namespace VX::HBV1::TESTING
