#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace VX::UIA
{
class StringCropper;
namespace DETAIL
{
class FreeType;
}
} // namespace VX::UIA

/// What the display drawers of each Deckora Trelkin model with screens share: the labels of the touch
/// sensitivity settings, one font library (opened by the first drawer, closed by the last, counted in
/// `s_uInstanceCount`) and the cropper that cuts texts to their pixel width, ending them in one ".".
/// `s_mutexFT` guards the count, the library's set-up and release, font creation and every text drawn
/// with the library: two units of one model draw on two threads, and a FreeType library serves one
/// thread at a time.
namespace VX::HWL2::Deckora
{

#define VX_DECKORA_DISPLAY_STATICS(model)                                                                    \
    namespace model                                                                                          \
    {                                                                                                        \
    extern const std::string s_arrSensitivityModes[3];                                                       \
    extern UIA::DETAIL::FreeType s_libFreeType;                                                              \
    extern const UIA::StringCropper s_stringCropper;                                                         \
    extern std::uint32_t s_uInstanceCount;                                                                   \
    extern std::mutex s_mutexFT;                                                                             \
    }

VX_DECKORA_DISPLAY_STATICS(TrelkinV3)
VX_DECKORA_DISPLAY_STATICS(TrelkinR6)
VX_DECKORA_DISPLAY_STATICS(TrelkinR9)

#undef VX_DECKORA_DISPLAY_STATICS

/// The entry of `s_arrSensitivityModes` that shows a touch sensitivity (a fraction 0 to 1): the fraction
/// times two, rounded to nearest with halves to even, kept within 0 to 2 (also for values outside 0 to 1
/// and for a value that is not a number, which shows the first).
unsigned getSensitivityModeIndex(float sensitivity);

} // namespace VX::HWL2::Deckora
