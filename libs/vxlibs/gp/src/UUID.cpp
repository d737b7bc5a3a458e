/*
 * Reads, generates and prints 16-byte identifiers. Parsing goes by hex digits alone and generation
 * overwrites the bytes in place, while printing gives the usual lower-case form with dashes.
 */
#include "vx/gp/UUID.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>
#include <stdexcept>

namespace VX::GP
{
namespace
{

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

UUID::UUID(const std::string& text)
{
    createFromString(text);
}

void UUID::createFromString(const std::string& text)
{
    tBytes bytes{};
    std::size_t digits = 0;
    for (char c : text)
    {
        const int value = hexDigitValue(c);
        // Dashes, braces and spaces are skipped wherever they stand; only the number of hex digits
        // decides.
        if (value < 0)
            continue;
        // Two digits fill a byte, high half first: '4' then 'a' gives 0x40 | 0x0A = 0x4A. Digits
        // past the 32nd are counted but not stored, so the check below refuses them.
        if (digits < 32)
            bytes[digits / 2] =
                static_cast<std::uint8_t>(bytes[digits / 2] | (digits % 2 == 0 ? value << 4 : value));
        ++digits;
    }
    if (digits != 32)
        throw std::invalid_argument(
            "input string cannot be interpreted as UUID (must contain exactly 32 hex digits)");
    // Assigned only after the check, so a throw leaves the old value.
    m_aBytes = bytes;
}

void UUID::generateRandom()
{
    boost::uuids::random_generator generator;
    const boost::uuids::uuid fresh = generator();
    std::copy(fresh.begin(), fresh.end(), m_aBytes.begin());
    // Marks the value as version 4, and the next line sets the standard variant: a byte 0xFF
    // becomes 0x4F here and 0xBF there.
    m_aBytes[6] = static_cast<std::uint8_t>((m_aBytes[6] & 0x0F) | 0x40);
    m_aBytes[8] = static_cast<std::uint8_t>((m_aBytes[8] & 0x3F) | 0x80);
}

std::string UUID::toString() const
{
    static const char s_hexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < m_aBytes.size(); ++i)
    {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += s_hexDigits[m_aBytes[i] >> 4];
        text += s_hexDigits[m_aBytes[i] & 0x0F];
    }
    return text;
}

bool UUID::isNil() const
{
    return std::all_of(m_aBytes.begin(), m_aBytes.end(), [](std::uint8_t b) { return b == 0; });
}

} // namespace VX::GP
