// Hands outside bytes to every legacy-driver model as what the driver answers its calls: the device
// information record, the capabilities (the counts of encoders, analog and digital inputs and outputs),
// the driver's version text, the flash user data, failing reads, and then blocks of the input streams sized
// by those counts. The model is connected anew over them; whatever they hold, it keeps running and what it
// sends its clients is well formed.
//
// Input: [model][8 capability bytes][MIDI ports word][revision word][version word][flags]
// [version text length][text] then, with flag 0x01, the 110-byte information record as it stands; then
// [user data length low][high][user data] and entries of [kind][length][bytes] for the streams.
#include "FuzzModels.h"

#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/FX2Driver.h"
#include "vx/hwl2/USBDeviceDB.h"
#include "vx/hwl2/testing/SimulatedFX2Driver.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

using VX::HBV1::FUZZ::ModelUnderFuzz;

enum eFlags : std::uint8_t
{
    fRawInfo = 0x01,
    fFailInfo = 0x02,
    fFailSpec = 0x04,
    fNoTimestampedStreams = 0x08,
    fNoMemoryMap = 0x10,
    fUserDataReadFails = 0x20,
};

constexpr std::size_t s_nFixedSize = 1 + 8 + 2 + 2 + 2 + 1 + 1;
constexpr std::size_t s_nUserDataSize = 256 * VX::HWL2::FX2::s_nUserBlockDataSize;

class tReader
{
public:
    tReader(const std::uint8_t* data, std::size_t size) : m_pData(data), m_nSize(size) {}

    std::uint8_t byte() { return m_nAt < m_nSize ? m_pData[m_nAt++] : 0; }
    std::uint16_t word()
    {
        const std::uint8_t low = byte();
        return std::uint16_t(low | (byte() << 8));
    }
    std::vector<std::uint8_t> bytes(std::size_t count)
    {
        count = std::min(count, m_nSize - m_nAt);
        std::vector<std::uint8_t> out(m_pData + m_nAt, m_pData + m_nAt + count);
        m_nAt += count;
        return out;
    }
    bool atEnd() const { return m_nAt >= m_nSize; }

private:
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nAt = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < s_nFixedSize)
        return 0;
    tReader in(data, size);
    const auto& fx2Models = VX::HBV1::FUZZ::getFuzzModelsOfKind(true);
    ModelUnderFuzz& model = ModelUnderFuzz::get(fx2Models[in.byte() % fx2Models.size()]);
    const ModelUnderFuzz::tUse use(model);
    auto& rig = *model.getFX2Rig();
    if (model.getController()->isConnected())
        rig.disconnect();

    VX::HWL2::TESTING::tSimulatedFX2Device device;
    device.nVendorId = VX::HWL2::USBDeviceDB::getMakerVendorId();
    device.nProductId = model.getModel().nProductId;
    device.strSerialNumber = "FUZZ-1";
    for (auto& count : device.aSpec)
        count = in.byte();
    device.nMidiPorts = in.word();
    device.nRevision = in.word();
    // A version word of 0 means "not read yet": the reader then waits and asks again, which is not what
    // this target is after.
    device.nVersion = std::max<std::uint16_t>(in.word(), 1);
    const std::uint8_t flags = in.byte();
    device.bFailInfo = (flags & fFailInfo) != 0;
    device.bFailSpec = (flags & fFailSpec) != 0;
    device.bTimestampedStreams = (flags & fNoTimestampedStreams) == 0;
    device.bMapsMemory = (flags & fNoMemoryMap) == 0;
    const std::vector<std::uint8_t> version = in.bytes(in.byte());
    device.strDriverVersion.assign(version.begin(), version.end());
    if ((flags & fRawInfo) != 0)
    {
        device.collRawInfo = in.bytes(VX::HWL2::FX2::s_nDeviceInfoSize);
        device.collRawInfo.resize(VX::HWL2::FX2::s_nDeviceInfoSize, 0);
        // The device class found the device by its product id; the ready word as above.
        device.collRawInfo[VX::HWL2::FX2::eInfoProductId] = std::uint8_t(device.nProductId);
        device.collRawInfo[VX::HWL2::FX2::eInfoProductId + 1] = std::uint8_t(device.nProductId >> 8);
        device.collRawInfo[VX::HWL2::FX2::eInfoVersion] |= 1;
    }
    auto& driver = rig.getDriver();
    driver.addDevice(rig.getHandle(), device);
    driver.setUserData(rig.getHandle(), 0, in.bytes(std::min<std::size_t>(in.word(), s_nUserDataSize)));
    driver.setUserDataReadFails(rig.getHandle(), (flags & fUserDataReadFails) != 0);

    if (rig.connect())
    {
        while (!in.atEnd())
        {
            const std::uint8_t kind = in.byte();
            VX::HBV1::FUZZ::pushToFX2(rig, kind, in.bytes(in.byte()));
        }
    }
    if (!VX::HBV1::FUZZ::isPublishedWellFormed(model))
        __builtin_trap();
    model.forget();
    return 0;
}
