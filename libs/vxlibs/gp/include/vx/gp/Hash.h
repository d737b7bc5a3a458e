#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace VX::GP
{

/// Message digests of a byte range, as bytes or as lowercase hexadecimal text.
class HASH
{
public:
    // A fixed underlying type makes every int a valid value: a type number from outside that names no
    // digest is an ordinary case (empty result), not undefined behaviour when converted.
    enum eHashType : int
    {
        eHashNone = 0,
        eHashMD5 = 1,    ///< 16-byte digest
        eHashSHA1 = 2,   ///< 20-byte digest
        eHashSHA256 = 3, ///< 32-byte digest
    };

    /// The digest of [data, data + length); a null `data` hashes the empty range. Empty for a type that
    /// selects no digest.
    static std::vector<unsigned char> getHashBinary(const void* data, std::size_t length, eHashType type);
    /// The digest as lowercase hexadecimal, two characters per byte; empty for no digest.
    static std::string getHash(const void* data, std::size_t length, eHashType type);
    static std::string getHash(const std::string& text, eHashType type);
};

} // namespace VX::GP
