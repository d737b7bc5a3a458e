#include "vx/hwl2/DisplayFamilies.h"

#include "vx/uia/FreeType.h"
#include "vx/uia/StringCropper.h"

// One source, so that the families' objects come into being in the order they are listed.

namespace VX::HWL2::Grovelle
{
std::mutex s_mutexFT;
UIA::DETAIL::FreeType s_libFreeType;
std::uint32_t s_uInstanceCount = 0;
} // namespace VX::HWL2::Grovelle

namespace VX::HWL2::GrovellePipsa
{
std::mutex s_mutexFT;
UIA::DETAIL::FreeType s_libFreeType;
std::uint32_t s_uInstanceCount = 0;
const UIA::StringCropper s_stringCropper(GP::StringCropper::eCropAppend, ".");
} // namespace VX::HWL2::GrovellePipsa

namespace VX::HWL2::GrovelleHalvar
{
std::mutex s_mutexFT;
UIA::DETAIL::FreeType s_libFreeType;
std::uint32_t s_uInstanceCount = 0;
const UIA::StringCropper s_stringCropper(GP::StringCropper::eCropAppend, ".");
} // namespace VX::HWL2::GrovelleHalvar
