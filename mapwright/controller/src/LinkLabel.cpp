/*
 * Draws a text as a link and opens `m_strURL` when the left button is pressed on it. Entering and
 * leaving with the mouse set the hover flag and ask for a repaint, and painting reads that flag to
 * choose the colour and add the underline.
 */
#include "vx/mapwright/LinkLabel.h"

#include "vx/gp/StringCropper.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/Pane.h"
#include "vx/uia/EventData.h"
#include "vx/uia/External.h"
#include "vx/uia/Font.h"
#include "vx/uia/StringCropper.h"

namespace VX
{

namespace
{

constexpr unsigned s_nLinkLeftButton = 1;
/// Room left beside the text: half on each side.
constexpr int s_nLinkSideRoom = 20;

} // namespace

LinkLabel::LinkLabel()
{
    style("", nullptr);
    autoResizeToText = true;
}

LinkLabel::~LinkLabel() = default;

void LinkLabel::onMouse(unsigned id, UIA::MouseEventData*)
{
    // Without a pane there is no cursor to change, so the event is dropped.
    TWL::Pane* pane = getPane();
    if (pane == nullptr)
        return;
    switch (id)
    {
    // Press events are numbered from a base plus the button. An empty address makes the press do
    // nothing.
    case eMousePressed + s_nLinkLeftButton:
        if (!m_strURL.empty())
            UIA::External::openURL(m_strURL.c_str());
        break;
    case eMouseEntered:
        m_bHovered = true;
        pane->setCursor(TWL::eCursorOpenHand);
        setInvalid(0);
        break;
    case eMouseLeft:
        m_bHovered = false;
        pane->resetCursor();
        setInvalid(0);
        break;
    default:
        break;
    }
}

void LinkLabel::onPaint(TWL::PaintContext& context)
{
    bool found = false;
    const UIA::Font* font = getStyleProperty<const UIA::Font*>("font", nullptr, &found);
    // The style's font goes first, then the label's own font property; with neither, nothing is
    // painted.
    if (!found || font == nullptr)
        font = getFontProperty();
    if (font == nullptr)
        return;
    const int width = getSize().x;
    const int height = getSize().y;
    // The lowest two pixels are kept free for the underline.
    const GP::Rect area{0, 0, width, height - 2};

    std::string text = getShownText();
    int textWidth = font->getStringWidth(text.c_str());
    if (textWidth > width - s_nLinkSideRoom)
    {
        UIA::StringCropper cropper;
        cropper.getCropper().setCropMode(GP::StringCropper::eCropFolderName);
        text = cropper.cropString(text, *font, width - s_nLinkSideRoom);
        // Measured again, because the underline must match the cropped text and not the full one.
        textWidth = font->getStringWidth(text.c_str());
    }
    // A skin gives the link colours that read on its backgrounds ("link-color", "link-hover-color"); the
    // blues are for a light background.
    const std::uint32_t hovered = getStyleProperty<std::uint32_t>("link-hover-color", s_nHoveredColour);
    const std::uint32_t resting = getStyleProperty<std::uint32_t>("link-color", s_nRestingColour);
    context.drawText(text.c_str(), area, *font, m_bHovered ? hovered : resting, TWL::eAlignCenter,
                     TWL::eRotationNone);
    // The line starts where the centred text starts: a width of 120 and a text of 60 give (120 -
    // 20 - 60) / 2 + 10 = 30. The colour is the hover colour, the same as the text has at that
    // moment.
    if (m_bHovered)
        context.drawLineH(
            GP::Point{((width - s_nLinkSideRoom - textWidth) >> 1) + s_nLinkSideRoom / 2, height - 2},
            textWidth + 1, hovered);
}

} // namespace VX
