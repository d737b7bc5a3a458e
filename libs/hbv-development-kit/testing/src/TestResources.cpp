/*
 * Supplies UIA::ResourceMap with resources made during a test: PNGs of plain coloured frames, font
 * files listed by the build, and a computed picture font. All of them go through add(), which
 * keeps the bytes in an entry of its own, because the resource map holds just a pointer to them.
 * The destructor takes the entries out again, so a TestResources object has to live as long as its
 * resources are used.
 */
#include "vx/hwl2/testing/TestResources.h"

#include "vx/gp/FourCC.h"
#include "vx/gp/testing/ReadFile.h"
#include "vx/uia/AppModule.h"
#include "vx/uia/Picture.h"
#include "vx/uia/testing/PngEncoder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace VX::HWL2::TESTING
{

struct TestResources::tEntry
{
    GP::FileTypeMacMagic type = 0;
    std::uint32_t id = 0;
    // The resource map points into this buffer, so it must not be changed or resized once the
    // entry is registered.
    std::vector<std::uint8_t> bytes;
};

namespace
{

/// The module that serves the resources when the test has none.
class ResourceTestModule : public UIA::AppModule
{
public:
    bool init() override { return true; }
    void deInit(bool) override {}
};

/// The build's font files by resource id, "id=path" entries separated by '|'.
std::map<std::uint32_t, std::string> buildFontFiles()
{
    // "7=/a.ttf|9=/b.ttf" gives two files, under 7 and 9. An entry without '=' is skipped, an id
    // listed twice keeps the later path, and an id that is not a number reads as 0.
    std::map<std::uint32_t, std::string> files;
    const std::string list = VX_HWL2_TESTING_FONTS;
    std::size_t begin = 0;
    while (begin < list.size())
    {
        std::size_t end = list.find('|', begin);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(begin, end - begin);
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos)
            files[std::uint32_t(std::strtoul(entry.substr(0, equals).c_str(), nullptr, 10))] =
                entry.substr(equals + 1);
        // Steps over the separator. After the last entry begin lies past the end, which ends the
        // loop.
        begin = end + 1;
    }
    return files;
}

} // namespace

TestResources::TestResources()
{
    if (UIA::AppModule::getCurrentModule() == nullptr)
        m_pModule = std::make_unique<ResourceTestModule>();
}

// The body runs before m_vecEntries is destroyed, so the resource map drops its pointers while the
// bytes still exist.
TestResources::~TestResources()
{
    for (const auto& entry : m_vecEntries)
    {
        // An entry that a later `add` of the same type and id replaced is not ours to remove.
        const UIA::ResourceMap::tEntry* found = UIA::ResourceMap::find(entry->type, entry->id);
        if (found != nullptr && found->data == entry->bytes.data())
            UIA::ResourceMap::remove(entry->type, entry->id);
    }
}

void TestResources::add(const char (&type)[5], std::uint32_t id, std::vector<std::uint8_t> bytes)
{
    auto entry = std::make_unique<tEntry>();
    entry->type = GP::makeFourCC(type);
    entry->id = id;
    entry->bytes = std::move(bytes);
    // Registered after the move, because the address handed over must be that of the entry's own
    // buffer.
    UIA::ResourceMap::add(entry->type, id, entry->bytes.data(), entry->bytes.size());
    m_vecEntries.push_back(std::move(entry));
}

// Gives a frame an opaque colour by which a test can recognise it. Frames 0 to 7 come from the
// table; frame 8 gives 0xFF000880. Just the low 16 bits of the number count, so frame 65544 has
// the colour of frame 8.
std::uint32_t TestResources::frameColour(unsigned frame)
{
    static constexpr std::uint32_t s_aFirst[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                                 0xFF00FFFFu, 0xFFFF00FFu, 0xFFFF8000u, 0xFF8000FFu};
    if (frame < std::size(s_aFirst))
        return s_aFirst[frame];
    // Low byte 0x80 sets these apart from the first eight; the frame number keeps them apart from
    // each other.
    return 0xFF000000u | ((frame & 0xFFFFu) << 8) | 0x80u;
}

// Stacks the frames from top to bottom in one picture: with a height of 10, frame 2 fills rows 20
// to 29.
void TestResources::addPNG(std::uint32_t id, int width, int height, unsigned frames)
{
    UIA::Picture picture;
    picture.setSize(width, height * int(frames), true);
    for (unsigned frame = 0; frame < frames; ++frame)
        picture.setAreaColor(GP::Rect{0, height * int(frame), width, height * int(frame + 1)},
                             frameColour(frame));
    add("PNG ", id, UIA::Testing::encodePng(picture));
}

// Lists what the build offers in ascending order, whether or not addFont() was called for it.
std::vector<std::uint32_t> TestResources::getFontIds()
{
    std::vector<std::uint32_t> ids;
    for (const auto& file : buildFontFiles())
        ids.push_back(file.first);
    return ids;
}

// Returns false, and registers nothing, when the build lists no such id or the file yields no
// bytes.
bool TestResources::addFont(std::uint32_t id)
{
    const auto files = buildFontFiles();
    const auto found = files.find(id);
    if (found == files.end())
        return false;
    const std::string text = VX::GP::Testing::readWholeFile(found->second);
    if (text.empty())
        return false;
    add("TTFd", id, std::vector<std::uint8_t>(text.begin(), text.end()));
    return true;
}

// Makes a font whose 256 glyphs differ in a computable way, and returns the numbers a test needs
// to check drawn text. For 'A' (65) and a height of 10 the width is 2, there are 6 ink rows and
// the start is 260, as 13 groups of five widths add up to 20 each. The sheet is 1022 wide.
const TestResources::tPictureFont& TestResources::addPictureFont(std::uint32_t id, int glyphHeight)
{
    auto font = std::make_unique<tPictureFont>();
    font->glyphHeight = glyphHeight;
    int x = 0;
    for (int c = 0; c < 256; ++c)
    {
        font->starts[std::size_t(c)] = x;
        font->widths[std::size_t(c)] = 2 + c % 5;
        // The test for a positive height also avoids a division by zero in the remainder.
        font->inkRows[std::size_t(c)] = glyphHeight > 0 ? 1 + c % glyphHeight : 0;
        x += font->widths[std::size_t(c)];
    }
    font->sheetWidth = x;

    UIA::Picture sheet;
    // One row more than the glyph height: row 0 holds the markers at which glyphs start, and the
    // ink begins at row 1.
    sheet.setSize(font->sheetWidth, glyphHeight + 1, true);
    sheet.clear(s_nGlyphPaper);
    for (std::size_t c = 0; c < 256; ++c)
    {
        sheet.setPixelUC(font->starts[c], 0, s_nGlyphMarker);
        // The ink stops one column short of the glyph's width, so neighbouring glyphs never touch;
        // a glyph of width 2 has one column of ink.
        sheet.setAreaColor(
            GP::Rect{font->starts[c], 1, font->starts[c] + font->widths[c] - 1, 1 + font->inkRows[c]},
            s_nGlyphInk);
    }
    add("PFnt", id, UIA::Testing::encodePng(sheet));
    m_vecFonts.push_back(std::move(font));
    // The font has its own allocation, so the reference stays valid when later fonts make the
    // vector grow.
    return *m_vecFonts.back();
}

} // namespace VX::HWL2::TESTING
