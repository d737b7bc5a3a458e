#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace VX::HWL2
{

/// The named colours of every LED palette, in palette order.
enum eColorName : std::int32_t
{
    eColorRed = 0,
    eColorOrange = 1,
    eColorLightOrange = 2,
    eColorWarmYellow = 3,
    eColorYellow = 4,
    eColorLime = 5,
    eColorGreen = 6,
    eColorMint = 7,
    eColorCyan = 8,
    eColorTurquoise = 9,
    eColorBlue = 10,
    eColorPlum = 11,
    eColorViolet = 12,
    eColorPurple = 13,
    eColorMagenta = 14,
    eColorFuchsia = 15,
    eColorBlack = 16,
    eColorGrey = 17,
    eColorWhite = 18,
};

constexpr std::size_t s_nColorCount = 19;

/// One colour of a palette as three 0xAARRGGBB words: a lit LED and a dimmed LED on the LED scale
/// (channels 0..127), and a swatch on screen (channels 0..255).
struct ColorRGBTuple
{
    std::uint32_t m_nLit = 0;
    std::uint32_t m_nDimmed = 0;
    std::uint32_t m_nScreen = 0;

    /// The name text of each colour ("Red" ... "White"), indexed by eColorName.
    static constexpr std::array<std::string_view, s_nColorCount> s_arrColorNames = {
        "Red",     "Orange",  "Light Orange", "Warm Yellow", "Yellow", "Lime",   "Green",
        "Mint",    "Cyan",    "Turquoise",    "Blue",        "Plum",   "Violet", "Purple",
        "Magenta", "Fuchsia", "Black",        "Grey",        "White"};

    /// The colour named `name`; false when no colour has that name.
    static bool findColorName(std::string_view name, eColorName& value);

    /// The name text of a colour; "<Undefined>" (one string for the life of the program) for a value
    /// without name.
    static const std::string& getColorName(eColorName value);

    static constexpr std::uint8_t red(std::uint32_t word) { return std::uint8_t(word >> 16); }
    static constexpr std::uint8_t green(std::uint32_t word) { return std::uint8_t(word >> 8); }
    static constexpr std::uint8_t blue(std::uint32_t word) { return std::uint8_t(word); }
};

/// The nineteen colours of one model family, indexed by eColorName.
using ColorPalette = std::array<ColorRGBTuple, s_nColorCount>;

/// The LED colour tables of all models: eight palettes, immutable.
struct ColorDB
{
    static constexpr std::size_t s_nPaletteCount = 8;
    static const std::array<ColorPalette, s_nPaletteCount> s_arrDeviceToColors;
};

} // namespace VX::HWL2
