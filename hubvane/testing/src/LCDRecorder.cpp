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
constexpr unsigned s_nGrayPanelColumns = 85;
constexpr unsigned s_nGrayPanelLines = 64;

/// One ST7529 panel as its commands leave it: the memory of gray levels (-1 unwritten), the windows and
/// the write position.
struct tGrayPanel
{
    std::vector<int> collMemory = std::vector<int>(s_nGrayPanelColumns * 3 * s_nGrayPanelLines, -1);
    unsigned nLine0 = 0, nLine1 = s_nGrayPanelLines - 1, nColumn0 = 0, nColumn1 = s_nGrayPanelColumns - 1;
    unsigned nLine = 0, nColumn = 0;
    unsigned nScanMode = 1;
    bool bInverted = false;

    /// Three pixels of the current column; then the next column, the next line at the window's end.
    void put(const int (&levels)[3])
    {
        if (nLine < s_nGrayPanelLines && nColumn < s_nGrayPanelColumns)
            for (unsigned i = 0; i < 3; ++i)
                collMemory[nLine * s_nGrayPanelColumns * 3 + nColumn * 3 + i] = levels[i];
        if (++nColumn > nColumn1)
        {
            nColumn = nColumn0;
            if (++nLine > nLine1)
                nLine = nLine0;
        }
    }
    void write(const std::uint8_t* data, std::size_t size)
    {
        // 5-bit levels widened to 8 bits.
        auto widen = [](unsigned v) { return int((v << 3) | (v >> 2)); };
        if (nScanMode == 1)
            for (std::size_t i = 0; i + 1 < size; i += 2)
            {
                const unsigned a = data[i], b = data[i + 1];
                put({widen(a >> 3), widen(((a & 7) << 2) | (b >> 6)), widen(b & 0x1F)});
            }
        else
            for (std::size_t i = 0; i + 2 < size; i += 3)
                put({data[i], data[i + 1], data[i + 2]});
    }
};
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
    const bool gray = panel == eST7529;
    for (unsigned i = 0; i < (gray ? 2u : 1u); ++i)
    {
        m_vecPictures.push_back(std::make_unique<UIA::Picture>());
        if (gray)
            m_vecPictures.back()->setSize(int(s_nGrayPanelColumns * 3), int(s_nGrayPanelLines));
        else
            m_vecPictures.back()->setSize(int(s_nPanelWidth), int(s_nPanelPages * 8));
    }
}

LCDRecorder::~LCDRecorder() = default;

HWL2::USBDeviceOSHandle LCDRecorder::plugBulkInterface(std::uint16_t productId, const std::string& serial)
{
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
    m_nBulkHandle = m_pRig->getBus().plugUSB(device);
    return m_nBulkHandle;
}

bool LCDRecorder::update()
{
    if (m_pFX2Rig != nullptr)
        return m_ePanel == eST7529 ? updateFromST7529() : updateFromFX2();
    using HWL2::TESTING::tVirtualWrite;
    for (const auto& picture : m_vecPictures)
        picture->clear(0);
    m_nBulkTransfers = 0;
    bool ok = true;
    for (const tVirtualWrite& write : m_pRig->getBus().getWrites(m_pRig->getHandle()))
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
    for (const tVirtualWrite& write : m_pRig->getBus().getWrites(m_nBulkHandle))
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

bool LCDRecorder::updateFromFX2()
{
    using HWL2::TESTING::tFX2Call;
    UIA::Picture& picture = *m_vecPictures.front();
    picture.clear(0);
    // The chip's memory: a byte per column and page, -1 where nothing was written.
    std::vector<int> memory(s_nPanelPages * 256, -1);
    unsigned page = 0, column = 0;
    bool inverted = false, ok = true;
    for (const tFX2Call& call : m_pFX2Rig->getCalls(tFX2Call::eShortDisplay))
    {
        if (call.collScalars.size() < 2 || call.collScalars[1] != call.collBytes.size())
        {
            ok = false;
            continue;
        }
        if (call.collScalars[0] == s_nPanelData)
        {
            for (std::uint8_t byte : call.collBytes)
            {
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
            const int byte = memory[p * 256 + x + s_nPanelColumnOffset];
            if (byte < 0)
                continue;
            for (unsigned bit = 0; bit < 8; ++bit)
            {
                const bool lit = (((byte >> bit) & 1) != 0) != inverted;
                picture.setPixelUC(int(x), int(p * 8 + bit), lit ? 0xFFFFFFFF : 0xFF000000);
            }
        }
    return ok;
}

bool LCDRecorder::updateFromST7529()
{
    using HWL2::TESTING::tFX2Call;
    tGrayPanel panels[2];
    bool ok = true;
    for (const tFX2Call& call : m_pFX2Rig->getCalls(tFX2Call::eLongDisplay))
    {
        // The display select (0 or 2) and the byte count; the command byte leads the bytes.
        if (call.collScalars.size() < 2 || call.collScalars[1] != call.collBytes.size() ||
            call.collBytes.empty() || call.collScalars[0] > 2)
        {
            ok = false;
            continue;
        }
        tGrayPanel& panel = panels[call.collScalars[0] / 2];
        const std::uint8_t* p = call.collBytes.data() + 1;
        const std::size_t n = call.collBytes.size() - 1;
        switch (call.collBytes[0])
        {
        case 0x75:
            if (n >= 2)
            {
                panel.nLine0 = panel.nLine = p[0];
                panel.nLine1 = p[1];
            }
            break;
        case 0x15:
            if (n >= 2)
            {
                panel.nColumn0 = panel.nColumn = p[0];
                panel.nColumn1 = p[1];
            }
            break;
        case 0xBC:
            if (n >= 3)
                panel.nScanMode = p[2];
            break;
        case 0xA6:
        case 0xA7:
            panel.bInverted = call.collBytes[0] == 0xA7;
            break;
        case 0x5C:
            panel.write(p, n);
            break;
        default:
            break;
        }
    }
    for (unsigned d = 0; d < 2; ++d)
    {
        UIA::Picture& picture = *m_vecPictures[d];
        picture.clear(0);
        for (unsigned y = 0; y < s_nGrayPanelLines; ++y)
            for (unsigned x = 0; x < s_nGrayPanelColumns * 3; ++x)
            {
                int level = panels[d].collMemory[y * s_nGrayPanelColumns * 3 + x];
                if (level < 0)
                    continue;
                if (panels[d].bInverted)
                    level = 255 - level;
                const std::uint32_t v = std::uint32_t(level);
                picture.setPixelUC(int(x), int(y), 0xFF000000u | (v << 16) | (v << 8) | v);
            }
    }
    return ok;
}

const UIA::Picture& LCDRecorder::getPicture(unsigned display) const
{
    return *m_vecPictures.at(display);
}

} // namespace VX::HBV1::TESTING
