#include "vx/hwl2/ColorDB.h"

namespace VX::HWL2
{

const std::string& ColorRGBTuple::getColorName(eColorName value)
{
    static const std::string s_strUndefined = "<Undefined>";
    static const std::array<std::string, s_nColorCount> s_arrNames = []
    {
        std::array<std::string, s_nColorCount> names;
        for (std::size_t i = 0; i < s_nColorCount; ++i)
            names[i] = std::string(s_arrColorNames[i]);
        return names;
    }();
    const auto index = static_cast<std::size_t>(value);
    return index < s_nColorCount ? s_arrNames[index] : s_strUndefined;
}

bool ColorRGBTuple::findColorName(std::string_view name, eColorName& value)
{
    for (std::size_t i = 0; i < s_nColorCount; ++i)
    {
        if (s_arrColorNames[i] == name)
        {
            value = eColorName(i);
            return true;
        }
    }
    return false;
}

namespace
{
/// One colour of a palette that differs from the palette it is written after.
struct tColorChange
{
    eColorName eName;
    ColorRGBTuple aColor;
};

/// `palette` with the colours `changes` names replaced.
template <std::size_t N>
constexpr ColorPalette withChanges(ColorPalette palette, const tColorChange (&changes)[N])
{
    for (const tColorChange& change : changes)
        palette[change.eName] = change.aColor;
    return palette;
}

// Each palette lists its colours in eColorName order as {lit, dimmed, screen}.
constexpr ColorPalette s_aPalette1{{
    {0xFF7F0000, 0xFF0C0000, 0xFFFF0000}, // Red
    {0xFF7F0500, 0xFF0C0100, 0xFFFF6E41}, // Orange
    {0xFF7F0D00, 0xFF0B0300, 0xFFFF9A12}, // Light Orange
    {0xFF7F2A00, 0xFF0C0600, 0xFFFFD700}, // Warm Yellow
    {0xFF5A4B00, 0xFF090800, 0xFFFFFF00}, // Yellow
    {0xFF2B6800, 0xFF020600, 0xFFACFF2F}, // Lime
    {0xFF007F03, 0xFF000600, 0xFF00FF00}, // Green
    {0xFF007F12, 0xFF000802, 0xFF00FFAC}, // Mint
    {0xFF006252, 0xFF000706, 0xFF00FFFF}, // Cyan
    {0xFF00197F, 0xFF000207, 0xFF00CAFF}, // Turquoise
    {0xFF00007F, 0xFF000005, 0xFF0030FF}, // Blue
    {0xFF080A7F, 0xFF020109, 0xFF4232D2}, // Plum
    {0xFF11007F, 0xFF010005, 0xFF7430D3}, // Violet
    {0xFF1E007F, 0xFF020004, 0xFFD232F5}, // Purple
    {0xFF64005C, 0xFF060004, 0xFFFF00FF}, // Magenta
    {0xFF73000E, 0xFF070001, 0xFFFF0088}, // Fuchsia
    {0xFF000000, 0xFF000000, 0xFF000000}, // Black
    {0xFF232828, 0xFF0B0E0B, 0xFF5A5A5A}, // Grey
    {0xFF7F7F7F, 0xFF0B0B0B, 0xFFFFFFFF}, // White
}};
/// Palette 2: palette 1 but for the lit orange, light orange, warm yellow and plum.
constexpr tColorChange s_arrPalette2Changes[] = {
    {eColorOrange, {0xFF7F0700, 0xFF0C0100, 0xFFFF6E41}},
    {eColorLightOrange, {0xFF7F1000, 0xFF0B0300, 0xFFFF9A12}},
    {eColorWarmYellow, {0xFF7F3A00, 0xFF0C0600, 0xFFFFD700}},
    {eColorPlum, {0xFF0A007F, 0xFF020109, 0xFF4232D2}},
};
constexpr ColorPalette s_aPalette6{{
    {0xFF7F0000, 0xFF100000, 0xFFFF0000}, // Red
    {0xFF7F0A00, 0xFF100200, 0xFFFF1010}, // Orange
    {0xFF7F1800, 0xFF100400, 0xFFFC7800}, // Light Orange
    {0xFF7F3000, 0xFF100800, 0xFFFFB800}, // Warm Yellow
    {0xFF7F5A00, 0xFF0F0E00, 0xFFFFFF00}, // Yellow
    {0xFF4A7F00, 0xFF081000, 0xFF90FF00}, // Lime
    {0xFF007F00, 0xFF001000, 0xFF28FF28}, // Green
    {0xFF007F26, 0xFF001008, 0xFF00D080}, // Mint
    {0xFF007F78, 0xFF00100E, 0xFF00B8E8}, // Cyan
    {0xFF00347F, 0xFF000810, 0xFF0078FF}, // Turquoise
    {0xFF00007F, 0xFF000010, 0xFF0048FF}, // Blue
    {0xFF0E007F, 0xFF020010, 0xFF8000FF}, // Plum
    {0xFF1E007F, 0xFF040010, 0xFFA000C8}, // Violet
    {0xFF44007F, 0xFF0A000A, 0xFFF000C8}, // Purple
    {0xFF7F0036, 0xFF100005, 0xFFFF0078}, // Magenta
    {0xFF7F000C, 0xFF100002, 0xFFF80840}, // Fuchsia
    {0xFF000000, 0xFF000000, 0xFF000000}, // Black
    {0xFF232828, 0xFF0B0E0B, 0xFF5A5A5A}, // Grey
    {0xFF6B7F30, 0xFF0E1005, 0xFFFFFFFF}, // White
}};
/// Palette 7: palette 6 but for the lit white.
constexpr tColorChange s_arrPalette7Changes[] = {{eColorWhite, {0xFF7C7F22, 0xFF0E1005, 0xFFFFFFFF}}};
} // namespace

const std::array<ColorPalette, ColorDB::s_nPaletteCount> ColorDB::s_arrDeviceToColors = {{
    // Palette 0
    ColorPalette{{
        {0xFF7F0000, 0xFF190000, 0xFFFF0000}, // Red
        {0xFF7F1E05, 0xFF190601, 0xFFFF6E41}, // Orange
        {0xFF7F3200, 0xFF190A00, 0xFFFF9A12}, // Light Orange
        {0xFF7F5A00, 0xFF191200, 0xFFFFD700}, // Warm Yellow
        {0xFF7F7F00, 0xFF191900, 0xFFFFFF00}, // Yellow
        {0xFF407F00, 0xFF0D1900, 0xFFACFF2F}, // Lime
        {0xFF007F00, 0xFF001900, 0xFF00FF00}, // Green
        {0xFF007F28, 0xFF001908, 0xFF00FFAC}, // Mint
        {0xFF007F7F, 0xFF001919, 0xFF00FFFF}, // Cyan
        {0xFF00287F, 0xFF000819, 0xFF00CAFF}, // Turquoise
        {0xFF00007F, 0xFF000019, 0xFF0030FF}, // Blue
        {0xFF0F007F, 0xFF030019, 0xFF4232D2}, // Plum
        {0xFF28007F, 0xFF080019, 0xFF7430D3}, // Violet
        {0xFF40007F, 0xFF0D0019, 0xFFD232F5}, // Purple
        {0xFF7F007F, 0xFF190019, 0xFFFF00FF}, // Magenta
        {0xFF7F0028, 0xFF190008, 0xFFFF0088}, // Fuchsia
        {0xFF000000, 0xFF000000, 0xFF000000}, // Black
        {0xFF404040, 0xFF0D0D0D, 0xFF5A5A5A}, // Grey
        {0xFF7F7F7F, 0xFF191919, 0xFFFFFFFF}, // White
    }},
    s_aPalette1,
    withChanges(s_aPalette1, s_arrPalette2Changes),
    // Palette 3
    ColorPalette{{
        {0xFF7F0000, 0xFF200000, 0xFFFF0000}, // Red
        {0xFF7F0C00, 0xFF200800, 0xFFFF6E41}, // Orange
        {0xFF7F3000, 0xFF201000, 0xFFFF9A12}, // Light Orange
        {0xFF7F4A00, 0xFF201800, 0xFFFFD700}, // Warm Yellow
        {0xFF7F6E00, 0xFF202000, 0xFFFFFF00}, // Yellow
        {0xFF267F00, 0xFF102000, 0xFFACFF2F}, // Lime
        {0xFF007F00, 0xFF002000, 0xFF00FF00}, // Green
        {0xFF007F20, 0xFF002010, 0xFF00FFAC}, // Mint
        {0xFF007F78, 0xFF00201C, 0xFF00FFFF}, // Cyan
        {0xFF003C7F, 0xFF001020, 0xFF00CAFF}, // Turquoise
        {0xFF00007F, 0xFF000020, 0xFF0030FF}, // Blue
        {0xFF26007F, 0xFF0C0020, 0xFF4232D2}, // Plum
        {0xFF56007F, 0xFF160020, 0xFF7430D3}, // Violet
        {0xFF7F003E, 0xFF200014, 0xFFD232F5}, // Purple
        {0xFF7F001E, 0xFF20000A, 0xFFFF00FF}, // Magenta
        {0xFF7F000A, 0xFF200004, 0xFFFF0088}, // Fuchsia
        {0xFF000000, 0xFF000000, 0xFF000000}, // Black
        {0xFF232828, 0xFF0B0E0B, 0xFF5A5A5A}, // Grey
        {0xFF7F7F7F, 0xFF0B0B0B, 0xFFFFFFFF}, // White
    }},
    // Palette 4
    ColorPalette{{
        {0xFF7F0000, 0xFF200000, 0xFFFF130F}, // Red
        {0xFF7F0C00, 0xFF200800, 0xFFFF3C14}, // Orange
        {0xFF7F3000, 0xFF201000, 0xFFFF7800}, // Light Orange
        {0xFF7F4A00, 0xFF201800, 0xFFFFB900}, // Warm Yellow
        {0xFF7F6E00, 0xFF202000, 0xFFFFFF00}, // Yellow
        {0xFF267F00, 0xFF102000, 0xFF92FF00}, // Lime
        {0xFF007F00, 0xFF002000, 0xFF26FF26}, // Green
        {0xFF007F20, 0xFF002010, 0xFF00D181}, // Mint
        {0xFF007F78, 0xFF00201C, 0xFF00B4E9}, // Cyan
        {0xFF003C7F, 0xFF001020, 0xFF0078FF}, // Turquoise
        {0xFF00007F, 0xFF000020, 0xFF0048FF}, // Blue
        {0xFF26007F, 0xFF0C0020, 0xFF8200FF}, // Plum
        {0xFF56007F, 0xFF160020, 0xFFA200C8}, // Violet
        {0xFF7F003E, 0xFF200014, 0xFFF500C8}, // Purple
        {0xFF7F001E, 0xFF20000A, 0xFFFF0078}, // Magenta
        {0xFF7F000A, 0xFF200004, 0xFFF7073E}, // Fuchsia
        {0xFF000000, 0xFF000000, 0xFF000000}, // Black
        {0xFF232828, 0xFF0B0E0B, 0xFF5A5A5A}, // Grey
        {0xFF7F7F7F, 0xFF0B0B0B, 0xFFFFFFFF}, // White
    }},
    // Palette 5
    ColorPalette{{
        {0xFF7F0100, 0xFF200100, 0xFFFF4844}, // Red
        {0xFF7F0C00, 0xFF200600, 0xFFFF652E}, // Orange
        {0xFF7F2800, 0xFF2C0E00, 0xFFFC8D0D}, // Light Orange
        {0xFF7F4000, 0xFF281400, 0xFFFFD900}, // Warm Yellow
        {0xFF7F6B00, 0xFF221E00, 0xFFFFFF00}, // Yellow
        {0xFF267F00, 0xFF102000, 0xFF99FF00}, // Lime
        {0xFF007F00, 0xFF002000, 0xFF40FF40}, // Green
        {0xFF007F20, 0xFF002009, 0xFF00D78E}, // Mint
        {0xFF007F76, 0xFF00201A, 0xFF00E8E9}, // Cyan
        {0xFF00477F, 0xFF000E22, 0xFF00C9FF}, // Turquoise
        {0xFF0F0F7F, 0xFF020220, 0xFF3A88FF}, // Blue
        {0xFF32007F, 0xFF0D0020, 0xFF7763FF}, // Plum
        {0xFF5F007F, 0xFF170020, 0xFFAE5EFF}, // Violet
        {0xFF7F003E, 0xFF200014, 0xFFDB4EFF}, // Purple
        {0xFF7F0012, 0xFF220008, 0xFFFF33EE}, // Magenta
        {0xFF7F0007, 0xFF200002, 0xFFFF5187}, // Fuchsia
        {0xFF000000, 0xFF000000, 0xFF000000}, // Black
        {0xFF232828, 0xFF0B0E0B, 0xFF5A5A5A}, // Grey
        {0xFF7F7F7F, 0xFF0B0B0B, 0xFFFFFFFF}, // White
    }},
    s_aPalette6,
    withChanges(s_aPalette6, s_arrPalette7Changes),
}};

} // namespace VX::HWL2
