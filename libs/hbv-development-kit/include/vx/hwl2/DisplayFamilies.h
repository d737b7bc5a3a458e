#pragma once

#include <cstdint>
#include <mutex>

namespace VX::UIA
{
class StringCropper;
namespace DETAIL
{
class FreeType;
} // namespace DETAIL
} // namespace VX::UIA

// The process-wide objects of the groove boxes' display families, shared by every drawer of a family: the
// FreeType library their fonts are made on (initialised while a drawer of the family lives), the mutex over
// it (also held while text is drawn with it) and the count of live drawers, and (Pipsa and Halvar) the
// cropper that cuts texts at the end and appends ".". Made before the program's entry point in this order and
// never changed afterwards, the croppers only read.

namespace VX::HWL2::Grovelle
{
extern std::mutex s_mutexFT;
extern UIA::DETAIL::FreeType s_libFreeType;
extern std::uint32_t s_uInstanceCount;
} // namespace VX::HWL2::Grovelle

namespace VX::HWL2::GrovellePipsa
{
extern std::mutex s_mutexFT;
extern UIA::DETAIL::FreeType s_libFreeType;
extern std::uint32_t s_uInstanceCount;
extern const UIA::StringCropper s_stringCropper;
} // namespace VX::HWL2::GrovellePipsa

namespace VX::HWL2::GrovelleHalvar
{
extern std::mutex s_mutexFT;
extern UIA::DETAIL::FreeType s_libFreeType;
extern std::uint32_t s_uInstanceCount;
extern const UIA::StringCropper s_stringCropper;
} // namespace VX::HWL2::GrovelleHalvar
