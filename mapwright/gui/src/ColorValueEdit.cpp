/*
 * Lets the user pick one palette colour through a labelled button whose menu holds a single item
 * covered by a colour matrix. The button paints a swatch of the current colour beside its name.
 * When the menu customizes its item, a fresh matrix is built from the edit's current state. A
 * press on the item is turned into a palette index, handed to the callback, and then shown on both
 * the button and the matrix. Painting and hit testing compute the layout separately, so the two
 * must agree on cell order and on the extra cell.
 */
#include "vx/mapwright/ColorValueEdit.h"

#include "vx/mapwright/ChoiceValueEdits.h"
#include "vx/mapwright/StyleAttribute.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"
#include "vx/twl/PaintContext.h"
#include "vx/twl/PopupMenu.h"

#include <array>
#include <string>

namespace VX
{

namespace
{

constexpr std::uint32_t s_nBlack = 0xFF000000;
constexpr std::uint32_t s_nGrey = 0xFF7F7F7F;
/// The frame of an unselected cell or swatch, and of the swatch while the menu is open.
constexpr std::uint32_t s_nSoftFrame = 0x55000000;
constexpr std::uint32_t s_nOpenFrame = 0xC0FFFFFF;
constexpr int s_nSwatchSize = 11;

/// The four corners of a rectangle with exclusive right and bottom edges.
std::array<GP::Point, 4> cornersOf(const GP::Rect& rect)
{
    // The last pixel inside an exclusive edge is one less: a swatch from x 7 to 18 has its right
    // corners at x 17.
    return {GP::Point{rect.x1, rect.y1}, GP::Point{rect.x2 - 1, rect.y1}, GP::Point{rect.x1, rect.y2 - 1},
            GP::Point{rect.x2 - 1, rect.y2 - 1}};
}

/// The painted pixel at a widget-local point; false outside the widget's visible part.
bool readPixel(const TWL::PaintContext& context, const GP::Point& point, std::uint32_t& colour)
{
    // The clip rectangle is compared in canvas coordinates, so the origin is added for the test,
    // while getPixel takes the local point.
    const GP::Point& origin = context.m_pCanvas->getOrigin();
    if (!context.m_pClipRect->contains(point.x + origin.x, point.y + origin.y))
        return false;
    colour = context.m_pCanvas->getPixel(point);
    return true;
}

std::uint32_t screenColor(const HWL2::ColorPalette& palette, unsigned index)
{
    return palette.at(index).m_nScreen;
}

} // namespace

// --- the button ---

ColorValueEdit::tButtonMenuButton::~tButtonMenuButton() = default;

void ColorValueEdit::tButtonMenuButton::onPaint(TWL::PaintContext& context)
{
    TWL::ButtonMenu::onPaint(context);
    // Several values have no single colour to show, and an index past the last colour must not
    // reach the palette lookup.
    if (m_severalValues || m_colorIndex > kLastColor)
        return;
    // Centres the swatch vertically and reuses the gap as left margin plus 2: a height of 21 gives
    // t = 5, so the swatch spans x 7 to 18 and y 5 to 16.
    const int t = (getSize().y - s_nSwatchSize) >> 1;
    const GP::Rect swatch{t + 2, t, t + 2 + s_nSwatchSize, t + s_nSwatchSize};
    const GP::Point corner{swatch.x1, swatch.y1};
    std::uint32_t background = 0;
    // Must be read before the fill covers this pixel; it later restores the corners.
    const bool readable = readPixel(context, corner, background);
    context.drawFillRect(swatch, screenColor(*m_owner.m_palette, m_colorIndex),
                         isSelected() ? s_nOpenFrame : s_nSoftFrame);
    // Read after the fill, so this is the frame colour as it came out over the background.
    std::uint32_t frame = 0;
    if (!readable || !readPixel(context, corner, frame))
        return;
    // Rounded corners: the background, and the frame half over it.
    for (const GP::Point& p : cornersOf(swatch))
    {
        context.setPixel(p, background);
        context.setPixel(p, (frame & 0x00FFFFFFu) | 0x7F000000u);
    }
}

// --- the matrix ---

ColorValueEdit::tMenuButton::tMenuButton(const HWL2::ColorPalette* palette, unsigned selectedIndex,
                                         bool offerWhite, bool offerBlack)
    : m_palette(palette), m_selectedIndex(selectedIndex), m_offerWhite(offerWhite), m_offerBlack(offerBlack)
{
    style("", nullptr);
}

ColorValueEdit::tMenuButton::~tMenuButton() = default;

// White wins when both extras are offered, since there is only one extra cell. Without an offer
// the index is left untouched. ColorValueEdit::colorAt must keep the same preference, or a press
// would choose another colour than the one painted.
bool ColorValueEdit::tMenuButton::getExtraColor(unsigned& index) const
{
    if (!m_offerWhite && !m_offerBlack)
        return false;
    index = m_offerWhite ? unsigned(HWL2::eColorWhite) : unsigned(HWL2::eColorBlack);
    return true;
}

void ColorValueEdit::tMenuButton::onPaint(TWL::PaintContext& context)
{
    TWL::Button::onPaint(context);
    auto paintCell = [&](unsigned index, const GP::Point& topLeft)
    {
        const GP::Rect cell{topLeft.x, topLeft.y, topLeft.x + kCellSize, topLeft.y + kCellSize};
        const std::uint32_t colour = screenColor(*m_palette, index);
        if (index != m_selectedIndex)
        {
            context.drawFillRect(cell, colour, s_nSoftFrame);
            return;
        }
        // The selected cell gets two nested black frames with grey outer corners; the inner one is
        // drawn with a fill of 0, whose alpha is zero, so that the colour stays visible.
        context.drawFillRect(cell, colour, s_nBlack);
        for (const GP::Point& p : cornersOf(cell))
            context.setPixel(p, s_nGrey);
        const GP::Rect inner{cell.x1 + 1, cell.y1 + 1, cell.x2 - 1, cell.y2 - 1};
        context.drawFillRect(inner, 0, s_nBlack);
    };
    // Four cells to a row: index 6 lands in column 2, row 1. colorAt reverses this with column + 4
    // * row.
    for (unsigned i = 0; i < kGridColors; ++i)
        paintCell(i, GP::Point{kGridEdge + kPaintPitch * int(i % 4), kGridEdge + kPaintPitch * int(i / 4)});
    unsigned extra = 0;
    if (getExtraColor(extra))
        paintCell(extra, GP::Point{kGridEdge, kExtraTop});
}

// --- the edit ---

ColorValueEdit::ColorValueEdit(const std::string& title)
    : m_colorButton(std::make_shared<tButtonMenuButton>(*this)),
      m_palette(&HWL2::ColorDB::s_arrDeviceToColors[0])
{
    style(TWL::eAlignLeftToRight, nullptr);
    styleBreadthMax();
    auto label = std::make_shared<TWL::Label>();
    insertChild(label, "Label");
    label->style(title, "LeftColumn");
    insertChild(m_colorButton, "ColorEditMenu");
    m_colorButton->style("", "ColorEditStyle");
    setFlex(m_colorButton);
    const std::shared_ptr<TWL::MenuBar>& menu = m_colorButton->getMenuBar();
    menu->customizeMenuButton = [this](TWL::Button& itemButton, unsigned long itemIndex)
    { onCustomizeMenuButton(itemButton, itemIndex); };
    // The item's own action does nothing; the choice is made in the press handler, which knows the
    // position.
    menu->addItem("ColorMatrix", &TWL::PopupMenu::doNothing);
}

ColorValueEdit::~ColorValueEdit() = default;

void ColorValueEdit::onCustomizeMenuButton(TWL::Button& itemButton, unsigned long /*itemIndex*/)
{
    itemButton.setText("");
    itemButton.connect<TWL::Button::eSignalPress>(
        [this](const TWL::ButtonImpl::tSignalData* data, const GP::Point& point)
        { onMousePressed(data, point); });
    if (!m_offerWhite && !m_offerBlack)
        setStyleAttribute(itemButton, "showExtraColor", "false");
    // The item may be customized again, so the earlier matrix is removed first. The new one takes
    // the palette, selection and offers as they are now.
    if (m_colorMatrix)
        itemButton.eraseChild(m_colorMatrix);
    m_colorMatrix = std::make_shared<tMenuButton>(m_palette, m_colorIndex, m_offerWhite, m_offerBlack);
    itemButton.insertChild(m_colorMatrix, "ColorMatrix");
    // Disabled, so that presses reach the item button.
    m_colorMatrix->setEnabled(false);
    m_colorMatrix->setPos(GP::Point{0, 0});
    m_colorMatrix->setSize(GP::Point{kMatrixWidth, kMatrixHeight});
}

// Maps a press, in the item button's coordinates, to a palette index. In the grid only the pitch
// counts, not the painted squares: hit column 2 in hit row 1 gives 2 + 4 * 1 = 6. The index is set
// only when the result is true.
bool ColorValueEdit::colorAt(const GP::Point& point, unsigned& index) const
{
    if (point.x < kGridEdge || point.x > kGridEnd)
        return false;
    if (point.y >= kGridEdge && point.y <= kGridEnd)
    {
        index = unsigned(point.x / kHitPitch + 4 * (point.y / kHitPitch));
        return true;
    }
    // The extra cell takes only presses on its painted square.
    const bool inExtra =
        point.x <= kGridEdge + kCellSize - 1 && point.y >= kExtraTop && point.y <= kExtraTop + kCellSize - 1;
    if (!inExtra)
        return false;
    if (m_offerWhite)
        index = HWL2::eColorWhite;
    else if (m_offerBlack)
        index = HWL2::eColorBlack;
    else
        return false;
    return true;
}

void ColorValueEdit::onMousePressed(const TWL::ButtonImpl::tSignalData* /*data*/, const GP::Point& point)
{
    unsigned index = 0;
    // Without a callback a press changes nothing, not even the shown colour.
    if (!m_onColorSelected || !colorAt(point, index))
        return;
    m_colorIndex = index;
    // A copy: the callback may replace itself.
    const std::function<void(unsigned)> callback = m_onColorSelected;
    callback(index);
    // Comes after the callback, so the button ends up with the pressed colour even if the callback
    // showed something else.
    showColor(index, false);
    if (m_colorMatrix)
    {
        m_colorMatrix->m_selectedIndex = index;
        m_colorMatrix->setInvalid(0);
    }
}

// Sets the edit's and the button's state together without calling the callback. An index past the
// last colour is ignored and the earlier display stays.
void ColorValueEdit::showColor(unsigned index, bool severalValues)
{
    if (index > kLastColor)
        return;
    m_colorIndex = index;
    m_colorButton->m_colorIndex = index;
    m_colorButton->m_severalValues = severalValues;
    // The leading spaces keep the name clear of the swatch painted at the left; with several
    // values no swatch is drawn.
    m_colorButton->setText(severalValues
                               ? std::string(kMultipleValueName)
                               : "     " + HWL2::ColorRGBTuple::getColorName(HWL2::eColorName(index)));
    m_colorButton->setInvalid(0);
}

} // namespace VX
