#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace VX::UIA
{
class AppModule;
} // namespace VX::UIA

namespace VX::HWL2::TESTING
{

/// Program resources made by a test: entries of `UIA::ResourceMap` that this object owns and removes
/// again, so the code under test finds them through `UIA::AppModule::getResource` as it finds the
/// bundle's. When no module is current it makes one for its life. Add the resources before the code
/// under test starts threads that read them: the resource map has no lock.
class TestResources
{
public:
    /// The picture-font sheet `addPictureFont` made: the glyphs of code points 0..255 side by side.
    struct tPictureFont
    {
        int glyphHeight = 0;            ///< rows 1 .. glyphHeight of the sheet (row 0 marks the starts)
        std::array<int, 256> widths{};  ///< width (advance) of each glyph
        std::array<int, 256> starts{};  ///< first sheet column of each glyph
        std::array<int, 256> inkRows{}; ///< glyph c is ink in its top inkRows[c] rows
        int sheetWidth = 0;
    };

    /// The colour of the marks in row 0 of a picture-font sheet.
    static constexpr std::uint32_t s_nGlyphMarker = 0xFFFF0000u;
    /// The ink of the glyphs (opaque black, as the sheets hold it) and the space around it (transparent).
    static constexpr std::uint32_t s_nGlyphInk = 0xFF000000u;
    static constexpr std::uint32_t s_nGlyphPaper = 0x00000000u;

    TestResources();
    ~TestResources();
    TestResources(const TestResources&) = delete;
    TestResources& operator=(const TestResources&) = delete;

    /// A "PNG " picture of `frames` frames of width x height stacked vertically (width x height × frames
    /// pixels), frame i filled with `frameColour(i)`.
    void addPNG(std::uint32_t id, int width, int height, unsigned frames = 1);
    /// The opaque colour of frame i: distinct for every frame, never black or white.
    static std::uint32_t frameColour(unsigned frame);

    /// The build's font resource `id` as "TTFd" (the font files the programs ship); false when the
    /// build has no font of that id or its file cannot be read.
    bool addFont(std::uint32_t id);
    /// The ids of the build's font resources.
    static std::vector<std::uint32_t> getFontIds();

    /// A proportional picture font "PFnt" as a PNG sheet: glyph c is 2 + c % 5 pixels wide; its last
    /// column and the rows below its ink are paper, the rest ink, with 1 + c % glyphHeight rows of ink.
    /// Row 0 marks each glyph's first column with `s_nGlyphMarker`.
    const tPictureFont& addPictureFont(std::uint32_t id, int glyphHeight = 8);

    /// Any resource: `type` is four characters ("PNG ", "TTFd", "PFnt").
    void add(const char (&type)[5], std::uint32_t id, std::vector<std::uint8_t> bytes);

private:
    struct tEntry;
    std::vector<std::unique_ptr<tEntry>> m_vecEntries;
    std::vector<std::unique_ptr<tPictureFont>> m_vecFonts;
    std::unique_ptr<UIA::AppModule> m_pModule;
};

} // namespace VX::HWL2::TESTING
