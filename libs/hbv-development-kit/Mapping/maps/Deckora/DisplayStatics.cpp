#include "vx/hwl2/maps/Deckora/DisplayStatics.h"

#include "vx/gp/StringCropper.h"
#include "vx/uia/FreeType.h"
#include "vx/uia/StringCropper.h"

#include <cmath>

namespace VX::HWL2::Deckora
{

// Per model, in this order: labels, font library (not opened yet), cropper; the count starts at 0
// without a construction step.
#define VX_DECKORA_DISPLAY_STATICS(model)                                                                    \
    namespace model                                                                                          \
    {                                                                                                        \
    const std::string s_arrSensitivityModes[3] = {"LOW", "MED", "HIGH"};                                     \
    UIA::DETAIL::FreeType s_libFreeType;                                                                     \
    const UIA::StringCropper s_stringCropper(GP::StringCropper::eCropAppend,                                 \
                                             GP::CharSequence<char>(".", 1));                                \
    std::uint32_t s_uInstanceCount = 0;                                                                      \
    std::mutex s_mutexFT;                                                                                    \
    }

VX_DECKORA_DISPLAY_STATICS(TrelkinV3)
VX_DECKORA_DISPLAY_STATICS(TrelkinR6)
VX_DECKORA_DISPLAY_STATICS(TrelkinR9)

#undef VX_DECKORA_DISPLAY_STATICS

unsigned getSensitivityModeIndex(float sensitivity)
{
    if (!(sensitivity > 0.0f))
        return 0;
    if (sensitivity >= 1.0f)
        return 2;
    // Ties go to the even neighbour in the default rounding mode: 0.25 shows "LOW", 0.75 "HIGH".
    return static_cast<unsigned>(std::nearbyint(sensitivity * 2.0f));
}

} // namespace VX::HWL2::Deckora
