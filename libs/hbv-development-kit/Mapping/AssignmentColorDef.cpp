/*
 * Supplies the legacy colour palettes and finds a colour's name from its ARGB value. The palettes
 * are built from one constant table on first use and shared by reference afterwards. Lookup rests
 * on position: a colour's index in its palette is its name's number, so table order and eColorName
 * must stay in step.
 */
#include "vx/hwl2/AssignmentColorDef.h"

#include <algorithm>
#include <iterator>
#include <map>

namespace VX::HWL2
{

namespace DETAIL
{

namespace
{

// The legacy palettes by position (= colour name, Red to Fuchsia), as 7-bit red, green and blue; every
// value gets alpha FF. Palettes 2 to 5 are one table.
struct tLegacyRow
{
    std::uint32_t nPalette0;
    std::uint32_t nPalette1;
    std::uint32_t nPalettes2To5;
};

// Rows may not be reordered, inserted or removed without changing eColorName to match, since
// getLegacyColorNameFromDB casts the row index to it.
constexpr tLegacyRow s_aLegacyRows[] = {
    {0x7F0000, 0x7F0000, 0x7F0000}, // Red
    {0x7F2300, 0x7F0700, 0x7F0C00}, // Orange
    {0x7F5000, 0x7F1000, 0x7F3000}, // Light Orange
    {0x7F6C00, 0x7F3A00, 0x7F4A00}, // Warm Yellow
    {0x7F7F00, 0x5A4B00, 0x7F6E00}, // Yellow
    {0x4E7F00, 0x2B6800, 0x267F00}, // Lime
    {0x007F00, 0x007F03, 0x007F00}, // Green
    {0x007F3C, 0x007F12, 0x007F20}, // Mint
    {0x007F78, 0x006252, 0x007F78}, // Cyan
    {0x005A7F, 0x00197F, 0x003C7F}, // Turquoise
    {0x00007F, 0x00007F, 0x00007F}, // Blue
    {0x30007F, 0x0A007F, 0x26007F}, // Plum
    {0x5A007F, 0x11007F, 0x56007F}, // Violet
    {0x7F007F, 0x1E007F, 0x7F003E}, // Purple
    {0x7F004B, 0x64005C, 0x7F001E}, // Magenta
    {0x7F001E, 0x73000E, 0x7F000A}, // Fuchsia
};

constexpr std::uint32_t kAlpha = 0xFF000000u;

// Extracts one palette from the table; the member pointer picks the column. Alpha is added here,
// so 0x7F2300 becomes 0xFF7F2300.
BrightColorPalette column(std::uint32_t tLegacyRow::*member)
{
    BrightColorPalette palette;
    for (const tLegacyRow& row : s_aLegacyRows)
        palette.push_back(kAlpha | row.*member);
    return palette;
}

using tLegacyPalettes = std::map<AssignmentColorDef::eLegacyPaletteType, BrightColorPalette>;

const tLegacyPalettes& legacyPalettes()
{
    // Built by the first call, once even if several threads arrive together. The map is const from
    // then on, so references to its palettes stay valid.
    static const tLegacyPalettes s_collLegacyPalettes = []
    {
        tLegacyPalettes palettes;
        palettes[AssignmentColorDef::eLegacyPalette0] = column(&tLegacyRow::nPalette0);
        palettes[AssignmentColorDef::eLegacyPalette1] = column(&tLegacyRow::nPalette1);
        for (auto type : {AssignmentColorDef::eLegacyPalette2, AssignmentColorDef::eLegacyPalette3,
                          AssignmentColorDef::eLegacyPalette4, AssignmentColorDef::eLegacyPalette5})
            palettes[type] = column(&tLegacyRow::nPalettes2To5);
        return palettes;
    }();
    return s_collLegacyPalettes;
}

const BrightColorPalette s_collEmpty;

} // namespace

const BrightColorPalette& getLegacyColorList(AssignmentColorDef::eLegacyPaletteType type)
{
    const tLegacyPalettes& palettes = legacyPalettes();
    const auto it = palettes.find(type);
    // An unknown type yields the shared empty palette, so callers can search the result without a
    // check.
    return it == palettes.end() ? s_collEmpty : it->second;
}

} // namespace DETAIL

// Needs an exact match including alpha, and leaves out untouched when it returns false. The type
// matters: 0xFF7F001E is row 15 (Fuchsia) in palette 0 but row 14 (Magenta) in palettes 2 to 5. No
// colour repeats within a palette, so the first match is the only one.
bool AssignmentColorDef::getLegacyColorNameFromDB(eLegacyPaletteType type, unsigned argb, eColorName& out)
{
    const DETAIL::BrightColorPalette& palette = DETAIL::getLegacyColorList(type);
    const auto it = std::find(palette.begin(), palette.end(), argb);
    if (it == palette.end())
        return false;
    out = static_cast<eColorName>(std::distance(palette.begin(), it));
    return true;
}

} // namespace VX::HWL2
