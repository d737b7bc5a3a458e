#pragma once

#include "vx/gp/Rect.h"
#include "vx/hwl2/Message.h"

#include <memory>

namespace VX::HWL2
{

/// 'dsD': draws display data into a rectangle of a device display. +16 display index, +20
/// left << 16 | top, +24 width << 16 | height (16 bits each), +28 data size, +32 the data (a sequence of
/// bulk display requests); payload 20 + data size, reply 16 / 4 with 'true' at +16 when drawn.
class MsgDisplayDraw : private DETAIL::tHeapStorage, public Message
{
public:
    static constexpr std::uint32_t s_nDataOffset = 32;

    /// A record with a data area of `dataSize` bytes, its header filled from the rectangle; `data`
    /// receives the address of the data area.
    static std::unique_ptr<MsgDisplayDraw> create(std::uint32_t displayIndex, const GP::Rect& rect,
                                                  unsigned long dataSize, std::uint8_t*& data);

    /// Sets the size of the data written and the payload size to match; false (nothing changed) when
    /// it exceeds the data area.
    bool setPictureDataSize(std::uint32_t size);

    std::uint32_t getDisplayIndex() const { return readU32(16); }
    std::uint32_t getPictureDataSize() const { return readU32(28); }
    /// The data of a received record, or null when its size does not fit the payload.
    const std::uint8_t* getPictureData() const;
    GP::Rect getUpdateRect() const;

    void setResult(bool drawn);
    bool getResult() const { return readU32(16) == s_nResultTrue; }

    MsgDisplayDraw(const MsgDisplayDraw&) = delete;
    MsgDisplayDraw& operator=(const MsgDisplayDraw&) = delete;

    /// A view of a received record.
    explicit MsgDisplayDraw(Message& record);

private:
    explicit MsgDisplayDraw(std::size_t recordSize);
};

} // namespace VX::HWL2
