#pragma once

#include "vx/hwl2/ColorDB.h"

#include <cstdint>
#include <vector>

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

    /// Looks a 0xAARRGGBB value up in the legacy palette of `type`: when an entry equals it, `out` is its
    /// position as a colour name and the result is true; otherwise `out` stays and the result is false.
    static bool getLegacyColorNameFromDB(eLegacyPaletteType type, unsigned argb, eColorName& out);
};

namespace DETAIL
{

/// A legacy palette: 0xAARRGGBB values whose positions are colour names.
using BrightColorPalette = std::vector<std::uint32_t>;

/// The palette of a type; the empty palette for a type without one.
const BrightColorPalette& getLegacyColorList(AssignmentColorDef::eLegacyPaletteType type);

} // namespace DETAIL

} // namespace VX::HWL2
