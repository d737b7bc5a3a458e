#pragma once

#include "vx/hwl2/ColorDB.h"
#include "vx/mapwright/IWidgetCreator.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"

#include <functional>
#include <memory>
#include <string>

namespace VX
{

/// A labelled colour picker ("Label", "ColorEditMenu" of style class "ColorEditStyle"): the button shows
/// the colour's swatch and name, its menu a painted matrix of the palette's sixteen colours and one extra
/// cell (White, or Black) below them. A press in a cell chooses its colour and calls `m_onColorSelected`.
/// Used on the main thread.
class ColorValueEdit : public TWL::Bar, public IWidgetCreator
{
public:
    /// The size of the matrix, the pitch of its cells for presses and for painting, and a cell's size.
    static constexpr int kMatrixWidth = 107;
    static constexpr int kMatrixHeight = 217;
    static constexpr int kHitPitch = 27;
    static constexpr int kPaintPitch = 26;
    static constexpr int kCellSize = 23;
    static constexpr int kGridEdge = 3;
    static constexpr int kGridEnd = 103;
    static constexpr int kExtraTop = 107;
    static constexpr unsigned kGridColors = 16;
    static constexpr unsigned kLastColor = HWL2::eColorWhite;

    /// The button: its swatch shows the chosen colour unless the selection holds several.
    class tButtonMenuButton : public TWL::ButtonMenu
    {
    public:
        explicit tButtonMenuButton(ColorValueEdit& owner) : m_owner(owner) {}
        ~tButtonMenuButton() override;

        void onPaint(TWL::PaintContext& context) override;

        ColorValueEdit& m_owner;
        unsigned m_colorIndex = 0;
        bool m_severalValues = false;
    };

    /// The matrix placed into the menu's item, made from the owner's state when the menu opens.
    class tMenuButton : public TWL::Button
    {
    public:
        tMenuButton(const HWL2::ColorPalette* palette, unsigned selectedIndex, bool offerWhite,
                    bool offerBlack);
        ~tMenuButton() override;

        void onPaint(TWL::PaintContext& context) override;
        /// The extra cell's colour; false when neither White nor Black is offered.
        bool getExtraColor(unsigned& index) const;

        const HWL2::ColorPalette* m_palette;
        unsigned m_selectedIndex;
        bool m_offerWhite;
        bool m_offerBlack;
    };

    explicit ColorValueEdit(const std::string& title);
    ~ColorValueEdit() override;

    /// The menu's hook: turns its one item into the colour matrix.
    void onCustomizeMenuButton(TWL::Button& itemButton, unsigned long itemIndex);
    /// A press in the matrix, in the item button's coordinates.
    void onMousePressed(const TWL::ButtonImpl::tSignalData* data, const GP::Point& point);
    /// Shows a colour on the button without calling `m_onColorSelected`; "..." for several values; an
    /// index above 18 changes nothing.
    void showColor(unsigned index, bool severalValues);
    /// The colour a press in the matrix chooses; false for a press outside the cells.
    bool colorAt(const GP::Point& point, unsigned& index) const;

    std::function<void(unsigned)> m_onColorSelected;
    std::shared_ptr<tButtonMenuButton> m_colorButton;
    std::shared_ptr<tMenuButton> m_colorMatrix;
    const HWL2::ColorPalette* m_palette;
    unsigned m_colorIndex = 0;
    bool m_offerWhite = true;
    bool m_offerBlack = false;
};

} // namespace VX
