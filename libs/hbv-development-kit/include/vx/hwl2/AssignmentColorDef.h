#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// Colour settings of assignments: the legacy palettes by which colour values of older template files
/// are turned into colour names.
struct AssignmentColorDef
{
    enum eLegacyPaletteType : std::uint32_t
    {
        eLegacyPalette0 = 0,
        eLegacyPalette1 = 1,
        eLegacyPalette2 = 2,
        eLegacyPalette3 = 3,
        eLegacyPalette4 = 4,
        eLegacyPalette5 = 5,
    };
};

} // namespace VX::HWL2
