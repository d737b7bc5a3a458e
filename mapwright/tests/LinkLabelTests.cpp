/*
 * Checks how a link label paints and reacts by comparing whole pane pictures, pixel for pixel,
 * with a widget that draws the expected text and underline by hand. The fixture puts the label at
 * a fixed place and size; a test sets its text or URL, moves or presses the mouse, and paints. The
 * expected picture comes from the same pane with the label switched off for one paint. Opened URLs
 * are read from the headless backend, cursor changes from a log.
 */
#include "StyledPaneSupport.h"
#include "vx/gp/StringCropper.h"
#include "vx/mapwright/LinkLabel.h"
#include "vx/twl/PaintContext.h"
#include "vx/uia/Font.h"
#include "vx/uia/Picture.h"
#include "vx/uia/StringCropper.h"
#include "vx/uia/testing/HeadlessBackend.h"
#include "vx/uia/testing/PixelProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace LinkLabelTests
{
namespace
{

using VX::LinkLabel;
using VX::GP::Point;
using VX::GP::Rect;
using VX::TWL::PaintContext;
using VX::UIA::Testing::countPixels;

constexpr std::uint32_t s_nBlue = 0xFF0000FF;
constexpr std::uint32_t s_nDimBlue = 0xA00000A0;
/// Where the label sits in the pane; its height.
constexpr Point s_ptLinkPos{10, 10};
constexpr int s_nLinkHeight = 20;

/// What a link label should look like, painted by hand at the same place.
class ExpectedLink : public VX::TWL::TEST::TestWidget
{
public:
    void onPaint(PaintContext& context) override { m_fnPaint(context); }
    std::function<void(PaintContext&)> m_fnPaint;
};

/// A link label in a 300 x 60 pane painted with the default font (DejaVu Sans), at a fixed size; a headless
/// window system records the URLs it opens, the pane the cursors it sets.
class LinkLabelTest : public StyleTestSupport::StyledPane
{
protected:
    void SetUp() override
    {
        StyleTestSupport::StyledPane::SetUp();
        // Canvas and pane have the same size, so a pane coordinate is also a pixel coordinate in
        // the picture, which underlinePixels() counts on.
        m_aCanvas.onSize(Point{300, 60});
        m_pPane->setSize(Point{300, 60});
        m_pPane->setupCursor([this](void*) { m_vecCursor.push_back("set"); },
                             [this] { m_vecCursor.push_back("reset"); });
        // The tests work out text and underline positions from the width given to place(), so the
        // label must not change its size with its text.
        m_pLink->autoResizeToText = false;
        m_pRoot->insertChild(m_pLink, "link");
        place(260);
        paint();
        // width() and expected() dereference this pointer without a check; the assertion below
        // keeps the test body from running if the label has no font after its first paint.
        m_pFont = m_pLink->getFontProperty();
        ASSERT_NE(m_pFont, nullptr);
    }
    void TearDown() override
    {
        // The fixture's own reference would otherwise last until its destructor, after the base
        // class has been torn down.
        m_pLink.reset();
        StyleTestSupport::StyledPane::TearDown();
    }

    void place(int width)
    {
        m_pLink->setPos(s_ptLinkPos);
        m_pLink->setSize(Point{width, s_nLinkHeight});
    }
    int width(const std::string& text) const { return m_pFont->getStringWidth(text.c_str()); }
    static std::vector<std::uint32_t> pixels(const VX::UIA::Picture& picture)
    {
        const std::uint32_t* data = picture.getPixels();
        return std::vector<std::uint32_t>(data, data + picture.getWidth() * picture.getHeight());
    }

    /// The pane painted with the label replaced by `text` drawn centred above its bottom two rows, in
    /// `colour`, underlined when asked as the link underlines.
    std::vector<std::uint32_t> expected(const std::string& text, std::uint32_t colour, bool underline)
    {
        auto reference = std::make_shared<ExpectedLink>();
        const Point size = m_pLink->getSize();
        const VX::UIA::Font* font = m_pFont;
        reference->m_fnPaint = [=](PaintContext& context)
        {
            context.drawText(text.c_str(), Rect{0, 0, size.x, size.y - 2}, *font, colour,
                             VX::TWL::eAlignCenter, VX::TWL::eRotationNone);
            if (underline)
            {
                const int textWidth = font->getStringWidth(text.c_str());
                // Ten pixels stay free on either side and the text is centred in the rest: in a
                // label 260 wide a text of 40 starts at (260 - 20 - 40) / 2 + 10 = 110, and the
                // line covers 41 pixels from there.
                context.drawLineH(Point{(size.x - 20 - textWidth) / 2 + 10, size.y - 2}, textWidth + 1,
                                  s_nBlue);
            }
        };
        // The label stays in the root, only inactive, for the reference paint. Tests that hover
        // first still expect the hovered look afterwards, so this swap must not end the hover.
        m_pLink->setActive(false);
        m_pRoot->insertChild(reference, "expected");
        reference->setPos(s_ptLinkPos);
        reference->setSize(size);
        std::vector<std::uint32_t> result = pixels(paint());
        m_pRoot->eraseChild(reference);
        m_pLink->setActive(true);
        return result;
    }
    /// The blue pixels on the underline's row, from x to x + length (pane coordinates: the row is the
    /// label's height - 2).
    std::size_t underlinePixels(int x1, int x2) const
    {
        const int y = s_ptLinkPos.y + s_nLinkHeight - 2;
        return countPixels(m_aCanvas.getPicture(), Rect{x1, y, x2, y + 1}, s_nBlue);
    }
    // At its first size the label covers x 10 to 270 and y 10 to 30, so (15, 15) is inside and (5,
    // 50) outside.
    void hover(bool over) { moveTo(over ? Point{s_ptLinkPos.x + 5, s_ptLinkPos.y + 5} : Point{5, 50}); }

    VX::UIA::Testing::ScopedHeadlessBackend m_aBackend;
    std::shared_ptr<LinkLabel> m_pLink = std::make_shared<LinkLabel>();
    const VX::UIA::Font* m_pFont = nullptr;
    std::vector<std::string> m_vecCursor;
};

TEST_F(LinkLabelTest, AtRestTheTextIsDimBlueWithoutUnderline)
{
    EXPECT_EQ(m_pLink->getText(), "") << "the caption stays empty";
    m_pLink->m_strURL = "https://velmora.example/help";
    m_pLink->m_strLinkText = "Help";
    const std::vector<std::uint32_t> want = expected("Help", s_nDimBlue, false);
    EXPECT_TRUE(pixels(paint()) == want);
    EXPECT_EQ(underlinePixels(0, 300), 0u);

    // Without a text the URL shows.
    m_pLink->m_strLinkText.clear();
    const std::vector<std::uint32_t> url = expected("https://velmora.example/help", s_nDimBlue, false);
    EXPECT_TRUE(pixels(paint()) == url);
    // Guards the check above: were both texts to paint alike, a match with the URL picture would
    // prove nothing.
    EXPECT_FALSE(url == want);
}

TEST_F(LinkLabelTest, HoveredTheTextIsBlueAndUnderlined)
{
    m_pLink->m_strURL = "https://velmora.example/help";
    m_pLink->m_strLinkText = "Help";
    hover(true);
    EXPECT_TRUE(m_pLink->m_bHovered);
    EXPECT_EQ(m_vecCursor, std::vector<std::string>{"set"});
    const std::vector<std::uint32_t> want = expected("Help", s_nBlue, true);
    EXPECT_TRUE(pixels(paint()) == want);

    const int textWidth = width("Help");
    // The same sum as in expected(), moved by the label's x in the pane. The first count shows
    // that the line has no gap over its textWidth + 1 pixels, the second that the row holds no
    // other blue.
    const int x = s_ptLinkPos.x + (260 - 20 - textWidth) / 2 + 10;
    EXPECT_EQ(underlinePixels(x, x + textWidth + 1), std::size_t(textWidth + 1));
    EXPECT_EQ(underlinePixels(0, 300), std::size_t(textWidth + 1)) << "nothing beyond it";

    hover(false);
    EXPECT_FALSE(m_pLink->m_bHovered);
    EXPECT_EQ(m_vecCursor, (std::vector<std::string>{"set", "reset"}));
    paint();
    EXPECT_EQ(underlinePixels(0, 300), 0u);
}

TEST_F(LinkLabelTest, ANarrowLabelCropsTheTextAndItsUnderline)
{
    const std::string text = "Velmora:Support:Downloads:Drivers";
    m_pLink->m_strLinkText = text;
    // One pixel too narrow: less the 20 for the sides, width(text) - 1 remains, the limit handed
    // to the cropper below.
    place(width(text) + 19);
    VX::UIA::StringCropper cropper;
    cropper.getCropper().setCropMode(VX::GP::StringCropper::eCropFolderName);
    const std::string cropped = cropper.cropString(text, *m_pFont, width(text) - 1);
    ASSERT_NE(cropped, text);

    hover(true);
    const std::vector<std::uint32_t> want = expected(cropped, s_nBlue, true);
    EXPECT_TRUE(pixels(paint()) == want);
    EXPECT_EQ(underlinePixels(0, 300), std::size_t(width(cropped) + 1));

    // Exactly text + 20 wide: nothing is cropped.
    place(width(text) + 20);
    const std::vector<std::uint32_t> whole = expected(text, s_nBlue, true);
    EXPECT_TRUE(pixels(paint()) == whole);
    EXPECT_EQ(underlinePixels(0, 300), std::size_t(width(text) + 1));
}

TEST_F(LinkLabelTest, APressOpensTheURLOnce)
{
    m_pLink->m_strLinkText = "Nowhere";
    press(Point{15, 15}, true);
    press(Point{15, 15}, false);
    EXPECT_TRUE(m_aBackend->getLaunchedURIs().empty()) << "no URL, nothing to open";

    m_pLink->m_strURL = "https://velmora.example/manual";
    press(Point{15, 15}, true);
    press(Point{15, 15}, false);
    EXPECT_EQ(m_aBackend->getLaunchedURIs(), std::vector<std::string>{"https://velmora.example/manual"});

    // Outside a pane the label ignores the mouse.
    m_pRoot->eraseChild(m_pLink);
    // Erased from the root, the label gets no events from the pane, so they are handed to it
    // directly; the one URL counted is still from the press before.
    VX::UIA::MouseEventData data;
    m_pLink->onMouse(VX::TWL::Widget::eMousePressed + 1, &data);
    m_pLink->onMouse(VX::TWL::Widget::eMouseEntered, &data);
    EXPECT_EQ(m_aBackend->getLaunchedURIs().size(), 1u);
    EXPECT_FALSE(m_pLink->m_bHovered);
}

} // namespace
} // namespace LinkLabelTests
