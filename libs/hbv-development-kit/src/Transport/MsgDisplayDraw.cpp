/*
 * Builds and reads a drawing record: a header, four 32-bit words from byte 16 (display index,
 * position, size, data length), then the picture bytes. The sender calls create and fills the
 * bytes through the returned pointer; setPictureDataSize can change the length later within the
 * storage. The receiving side reads rectangle and picture, then answers through setResult.
 */
#include "vx/hwl2/MsgDisplayDraw.h"

namespace VX::HWL2
{

MsgDisplayDraw::MsgDisplayDraw(std::size_t recordSize)
    : DETAIL::tHeapStorage(recordSize), Message(m_vecRecord.data(), m_vecRecord.size())
{
}

MsgDisplayDraw::MsgDisplayDraw(Message& record) : DETAIL::tHeapStorage(0), Message(record) {}

std::unique_ptr<MsgDisplayDraw> MsgDisplayDraw::create(std::uint32_t displayIndex, const GP::Rect& rect,
                                                       unsigned long dataSize, std::uint8_t*& data)
{
    std::unique_ptr<MsgDisplayDraw> record(new MsgDisplayDraw(std::size_t(dataSize) + s_nDataOffset + 4));
    const std::uint32_t width = std::uint32_t(rect.getWidth()) & 0xFFFFu;
    const std::uint32_t height = std::uint32_t(rect.getHeight()) & 0xFFFFu;
    const std::uint32_t left = std::uint32_t(rect.x1) & 0xFFFFu;
    const std::uint32_t top = std::uint32_t(rect.y1) & 0xFFFFu;
    record->initHeader(eMsgDisplayDraw, std::uint32_t(20 + dataSize), 16, 4);
    record->writeU32(16, displayIndex);
    record->writeU32(20, (left << 16) | top);
    record->writeU32(24, (width << 16) | height);
    record->writeU32(28, std::uint32_t(dataSize));
    // Points into the record's own storage, so it is valid only while the record lives.
    data = record->data() + s_nDataOffset;
    return record;
}

bool MsgDisplayDraw::setPictureDataSize(std::uint32_t size)
{
    // The first test keeps the unsigned subtraction from wrapping on a record shorter than the
    // data offset.
    if (getCapacity() < s_nDataOffset || getCapacity() - s_nDataOffset < size)
    {
        return false;
    }
    writeU32(28, size);
    setPayloadSize(size + 20);
    return true;
}

const std::uint8_t* MsgDisplayDraw::getPictureData() const
{
    // Summed in 64 bits, as a size near 2^32 would otherwise wrap and pass the check.
    const std::uint64_t end = std::uint64_t(s_nDataOffset) + getPictureDataSize();
    return end <= getPayloadEnd() ? data() + s_nDataOffset : nullptr;
}

GP::Rect MsgDisplayDraw::getUpdateRect() const
{
    // Position 0x000A0014 with size 0x00640032 gives x1 = 10, y1 = 20, x2 = 110, y2 = 70.
    const std::uint32_t position = readU32(20);
    const std::uint32_t size = readU32(24);
    GP::Rect rect;
    rect.x1 = std::int32_t(position >> 16);
    rect.y1 = std::int32_t(position & 0xFFFFu);
    rect.x2 = rect.x1 + std::int32_t(size >> 16);
    rect.y2 = rect.y1 + std::int32_t(size & 0xFFFFu);
    return rect;
}

void MsgDisplayDraw::setResult(bool drawn)
{
    // The result replaces the display index, which has to be read before this.
    writeU32(16, drawn ? s_nResultTrue : s_nResultFalse);
    setReply(16, 4);
}

} // namespace VX::HWL2
