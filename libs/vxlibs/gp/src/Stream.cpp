#include "vx/gp/Stream.h"

#include "vx/gp/StringUtil.h"

#include <algorithm>
#include <cstring>

namespace VX::GP
{
namespace
{

template <typename T>
T swapValue(T value)
{
    if constexpr (sizeof(T) == 1)
    {
        return value;
    }
    else
    {
        using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                     std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
        U raw;
        std::memcpy(&raw, &value, sizeof raw);
        raw = Endian::swap(raw);
        std::memcpy(&value, &raw, sizeof raw);
        return value;
    }
}

/// Units read per step of `readWString`: a count taken from damaged data costs at most one step of memory
/// beyond the data that is really there.
constexpr std::size_t s_nWStringChunkUnits = 32768;

} // namespace

template <typename T>
T Stream::readValue()
{
    T value{};
    if (!m_pStorage)
        return value;
    if (m_pStorage->read(&value, sizeof value) != sizeof value)
        return T{};
    return swaps() ? swapValue(value) : value;
}

template <typename T>
void Stream::writeValue(T value)
{
    if (!m_pStorage)
        return;
    if (swaps())
        value = swapValue(value);
    m_pStorage->write(&value, sizeof value);
}

std::int8_t Stream::readS8()
{
    return readValue<std::int8_t>();
}

std::uint8_t Stream::readU8()
{
    return readValue<std::uint8_t>();
}

std::uint16_t Stream::readU16()
{
    return readValue<std::uint16_t>();
}

std::uint32_t Stream::readU32()
{
    return readValue<std::uint32_t>();
}

std::int32_t Stream::readS32()
{
    return readValue<std::int32_t>();
}

std::uint64_t Stream::readU64()
{
    return readValue<std::uint64_t>();
}

bool Stream::readBoolean()
{
    return readValue<std::uint8_t>() != 0;
}

std::size_t Stream::readRaw(void* dst, std::size_t len)
{
    return m_pStorage ? m_pStorage->read(dst, len) : 0;
}

std::string Stream::readWString()
{
    const std::uint32_t count = readU32();
    if (count == 0 || !m_pStorage)
        return {};
    // Missing units stay zero and come out as U+0000; reading stops at the first short step, so a count
    // larger than the data allocates no more than one step past what was there.
    std::u16string units;
    std::size_t left = count;
    while (left > 0)
    {
        const std::size_t step = std::min(left, s_nWStringChunkUnits);
        const std::size_t have = units.size();
        units.resize(have + step, 0);
        const std::size_t got = m_pStorage->read(units.data() + have, step * 2);
        left -= step;
        if (got < step * 2)
            break;
    }
    if (swaps())
        for (auto& unit : units)
            unit = static_cast<char16_t>(Endian::swap(static_cast<std::uint16_t>(unit)));
    return StringUtil::fromUTF(units.data(), units.size());
}

void Stream::writeS8(std::int8_t value)
{
    writeValue(value);
}

void Stream::writeU16(std::uint16_t value)
{
    writeValue(value);
}

void Stream::writeU32(std::uint32_t value)
{
    writeValue(value);
}

void Stream::writeS32(std::int32_t value)
{
    writeValue(value);
}

void Stream::writeU64(std::uint64_t value)
{
    writeValue(value);
}

void Stream::writeBoolean(bool value)
{
    writeValue<std::uint8_t>(value ? 1 : 0);
}

std::size_t Stream::writeRaw(const void* src, std::size_t len)
{
    return m_pStorage ? m_pStorage->write(src, len) : 0;
}

} // namespace VX::GP
