#pragma once

#include <cstddef>
#include <cstdint>

namespace VX::HWL2::DETAIL
{

/// `size` bytes that read as zeros, their pages taken from the system only when first touched; throws
/// std::bad_alloc when there is no memory. Released with `releaseZeroedRecord` and the same size.
std::uint8_t* allocateZeroedRecord(std::size_t size);
void releaseZeroedRecord(std::uint8_t* buffer, std::size_t size);

} // namespace VX::HWL2::DETAIL
