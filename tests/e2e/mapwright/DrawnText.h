#pragma once

// What a label or button of the editor draws of a text, for the end-to-end tests that check a text shows
// whole.
#include "vx/twl/Margin.h"
#include "vx/twl/PanelDrawer.h"
#include "vx/uia/Font.h"

#include <string>

namespace EditorEndToEnd
{

/// The text a label or button draws of `text`: cut as its drawer cuts it to the room inside its margins
/// (unchanged unless the drawer crops on purpose). Known after a paint, which gives the drawer its font.
template <class T>
std::string drawnText(const T& control, const std::string& text)
{
    const VX::TWL::PanelDrawer& drawer = control.getDrawer();
    const VX::TWL::Margin& margin = control.getMargin();
    const VX::GP::Rect inner{margin.left, margin.top, control.getSize().x - margin.right,
                             control.getSize().y - margin.bottom};
    return drawer.getCroppedString(text, drawer.getMaxTextLength(inner, VX::TWL::eRotationNone));
}

/// Whether `text` fits whole in the room inside the control's margins: a drawer that does not crop clips a
/// longer text at the edge. False before a paint gives the drawer its font.
template <class T>
bool fitsWhole(const T& control, const std::string& text)
{
    const VX::TWL::PanelDrawer& drawer = control.getDrawer();
    const VX::UIA::Font* font = drawer.getFont(control);
    const VX::TWL::Margin& margin = control.getMargin();
    const VX::GP::Rect inner{margin.left, margin.top, control.getSize().x - margin.right,
                             control.getSize().y - margin.bottom};
    return font != nullptr &&
           font->getStringWidth(text.c_str()) <= drawer.getMaxTextLength(inner, VX::TWL::eRotationNone);
}

/// The control's own text as it draws it.
template <class T>
std::string drawnText(const T& control)
{
    return drawnText(control, control.getText());
}

} // namespace EditorEndToEnd
