#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace VX::GP
{

/// A 16-byte universally unique identifier, bytes in text order. Default-constructed it is the nil UUID.
class UUID
{
public:
    using tBytes = std::array<std::uint8_t, 16>;

    UUID() = default;
    /// Parses as createFromString does; throws std::invalid_argument.
    explicit UUID(const std::string& text);

    /// Takes the ASCII hexadecimal digits of `text` (anything else is ignored); exactly 32 must remain,
    /// otherwise std::invalid_argument is thrown and the value is kept.
    void createFromString(const std::string& text);
    /// Replaces the value by a random version-4 UUID with the RFC 4122 variant.
    void generateRandom();
    /// The 8-4-4-4-12 form in lowercase hexadecimal.
    std::string toString() const;

    const tBytes& getBytes() const { return m_aBytes; }
    bool isNil() const;

    bool operator==(const UUID& other) const { return m_aBytes == other.m_aBytes; }
    bool operator!=(const UUID& other) const { return m_aBytes != other.m_aBytes; }

private:
    tBytes m_aBytes{};
};

} // namespace VX::GP
