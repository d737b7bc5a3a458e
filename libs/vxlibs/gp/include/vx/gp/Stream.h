#pragma once

#include "vx/gp/Endian.h"
#include "vx/gp/IStorage.h"

#include <cstdint>
#include <string>

namespace VX::GP
{

/// A typed reader and writer bound to one storage (not owned). Multi-byte values are little-endian unless
/// the byte order says otherwise. Typed reads and writes report nothing: a short transfer leaves the
/// storage in its error state, which the caller tests after a sequence of calls. A typed read that gets
/// fewer bytes than its size returns 0.
class Stream
{
public:
    Stream() = default;
    explicit Stream(IStorage* storage) : m_pStorage(storage) {}
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    virtual ~Stream() = default;

    void setStorage(IStorage* storage) { m_pStorage = storage; }
    IStorage* getStorage() const { return m_pStorage; }
    void setByteOrder(Endian::eByteOrder order) { m_eByteOrder = order; }
    Endian::eByteOrder getByteOrder() const { return m_eByteOrder; }

    std::int8_t readS8();
    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readS32();
    std::uint64_t readU64();
    bool readBoolean();
    std::size_t readRaw(void* dst, std::size_t len);
    /// A u32 count of UTF-16 units, then the units; returned as UTF-8.
    std::string readWString();

    void writeS8(std::int8_t value);
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    void writeS32(std::int32_t value);
    void writeU64(std::uint64_t value);
    void writeBoolean(bool value);
    std::size_t writeRaw(const void* src, std::size_t len);

private:
    bool swaps() const { return m_eByteOrder != Endian::eLittleEndian; }
    template <typename T>
    T readValue();
    template <typename T>
    void writeValue(T value);

    IStorage* m_pStorage = nullptr;
    Endian::eByteOrder m_eByteOrder = Endian::eLittleEndian;
};

} // namespace VX::GP
