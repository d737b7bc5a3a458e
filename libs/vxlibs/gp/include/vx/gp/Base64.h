#pragma once

#include <string>
#include <vector>

namespace VX::GP
{

/// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks) of the bytes.
std::string binaryToBase64(const std::vector<unsigned char>& data);

} // namespace VX::GP
