#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace VX::GP::DETAIL
{

/// UTF-16 units to UTF-8, dropping what cannot be decoded: a lead surrogate followed by anything but a
/// trail surrogate is dropped with that unit, a lone trail surrogate and a lead in the last place are
/// dropped.
std::string utf16ToUtf8(const std::uint16_t* units, std::size_t count);

} // namespace VX::GP::DETAIL
