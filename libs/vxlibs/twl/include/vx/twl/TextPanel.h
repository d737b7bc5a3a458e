#pragma once

#include "vx/twl/Canvas.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/twl/WidgetTemplate.h"

#include <string>

namespace VX::UIA
{
class Font;
} // namespace VX::UIA

namespace VX::TWL
{

namespace DETAIL
{

/// The size a text needs in a font, margins included: lines split at "\n" (k newlines make k + 1 lines),
/// the widest line across, one character height per line down; a rotated text swaps the two. Without a
/// font the lines are 0 wide and 10 high, as a font without a face measures.
GP::Point measureText(const UIA::Font* font, const std::string& text, eTextRotation rotation,
                      const Margin& margin);

} // namespace DETAIL

/// A control with one text: keeps it, owns the panel drawer that paints it, measures it with the widget's
/// font and margins, and can size the widget to it (`autoResizeToText`, set by the user after
/// construction). Its controls' `style` operations install the drawer's text-panel painting.
template <class T>
class TextPanel : public WidgetTemplate<T>
{
public:
    /// When true the panel sizes itself to its text at every `setText` and style change.
    bool autoResizeToText = false;

    const std::string& getText() const { return m_strText; }
    /// The same text again only resizes; a new one is also repainted.
    void setText(const std::string& text)
    {
        if (text != m_strText)
        {
            m_strText = text;
            this->setInvalid(0);
        }
        autoResize();
    }
    eTextRotation getTextRotation() const { return m_eTextRotation; }
    void setTextRotation(eTextRotation rotation)
    {
        if (rotation == m_eTextRotation)
            return;
        m_eTextRotation = rotation;
        this->setInvalid(0);
        autoResize();
    }

    /// Sizes the widget to its text, each side within its maximum (0: none); only inside a pane.
    void autoResize()
    {
        if (!autoResizeToText || this->getPane() == nullptr)
            return;
        int width = getWidthForText(m_strText);
        if (this->getMaxSize().x != 0 && width > this->getMaxSize().x)
            width = this->getMaxSize().x;
        this->setSize(GP::Point{width, this->getSize().y});
        int height = getHeightForText(m_strText);
        if (this->getMaxSize().y != 0 && height > this->getMaxSize().y)
            height = this->getMaxSize().y;
        this->setSize(GP::Point{this->getSize().x, height});
    }
    int getWidthForText(const std::string& text) const
    {
        return DETAIL::measureText(this->getFontProperty(), text, m_eTextRotation, this->getMargin()).x;
    }
    int getHeightForText(const std::string& text) const
    {
        return DETAIL::measureText(this->getFontProperty(), text, m_eTextRotation, this->getMargin()).y;
    }

    const PanelDrawer& getDrawer() const { return m_aDrawer; }
    PanelDrawer& getDrawer() { return m_aDrawer; }

    /// A new font or new margins resize an auto-resizing panel.
    void onStyleSheetChanged() override
    {
        Widget::onStyleSheetChanged();
        autoResize();
    }

protected:
    /// The paint function of the control's `style`: the text panel drawn by its own drawer.
    void installTextPanelPainting()
    {
        this->setPaintFunction([](const T& control, PaintContext& context)
                               { control.getDrawer().drawTextPanelItem(control, context); });
    }

private:
    std::string m_strText;
    PanelDrawer m_aDrawer;
    eTextRotation m_eTextRotation = eRotationNone;
};

} // namespace VX::TWL
