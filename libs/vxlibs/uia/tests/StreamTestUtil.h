#pragma once

#include "vx/gp/MemoryStream.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace VX::UIA::TEST
{

using Bytes = std::vector<std::uint8_t>;

/// A growable stream to write into; bytes() gives what was written.
class WriteStream
{
public:
    WriteStream() { m_aStream.init(GP::IStorage::eAccessReadWrite, std::size_t(256), std::size_t(4096)); }
    GP::Stream& stream() { return m_aStream; }
    Bytes bytes()
    {
        const auto written = std::size_t(m_aStream.getStorage()->getPos64());
        const std::uint8_t* data = m_aStream.getMemoryStorage().getBuffer();
        return Bytes(data, data + written);
    }

private:
    GP::MemoryStream m_aStream;
};

/// A read-only stream over a copy of some bytes.
class ReadStream
{
public:
    explicit ReadStream(Bytes data) : m_vecData(std::move(data))
    {
        m_aStream.init(GP::IStorage::eAccessRead, static_cast<void*>(m_vecData.data()), m_vecData.size());
    }
    GP::Stream& stream() { return m_aStream; }

private:
    Bytes m_vecData;
    GP::MemoryStream m_aStream;
};

} // namespace VX::UIA::TEST
