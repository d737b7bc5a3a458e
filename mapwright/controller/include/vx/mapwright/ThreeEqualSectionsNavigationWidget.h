#pragma once

#include "vx/mapwright/INavigationWidget.h"

namespace VX
{

/// The strip of the deck editors: three equal parts (0 left, 1 middle, 2 right); a click or a drag with
/// the left button selects the part under the mouse. It is a stop of Tab: with the focus, Return and Space
/// switch to the next field (after the right one the left), Left and Right to the field beside the selected
/// one, Home and End to the first and the last. The style sheet draws the selection from the attributes
/// "isMiddle" and "isRight".
class ThreeEqualSectionsNavigationWidget : public INavigationWidget
{
public:
    /// Attribute "mouseInput" "true"; it can take the focus.
    ThreeEqualSectionsNavigationWidget();
    ~ThreeEqualSectionsNavigationWidget() override;

    /// Sets "isMiddle" and "isRight" for sections 0 to 2; other values change nothing.
    void drawSelectedSection(std::uint32_t section);
    /// The part under a widget-local point, x clamped into the strip: selected, shown and signalled when it
    /// is another one. A strip of width 0 does nothing.
    void setSelectionBoxForMousePoint(const GP::Point& point);

    void updateSelectedSectionGraphically() override;
    void onMouse(unsigned id, UIA::MouseEventData* data) override;
    bool onKey(unsigned id, UIA::KeyEventData* data) override;

private:
    /// Selects, shows and signals the field when it is another one.
    void chooseField(std::uint32_t section);

    bool m_bMousePressed = false;
};

} // namespace VX
