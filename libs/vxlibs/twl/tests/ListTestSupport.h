#pragma once

#include "vx/twl/Button.h"
#include "vx/twl/Vector.h"
#include "vx/twl/testing/PaneTest.h"
#include "vx/uia/EventData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ListTestSupport
{

/// A pane for the lists and the widgets built on them: alignment passes until the layout has settled, key
/// presses through the pane, and the texts the list's button rows show.
class ListPaneTest : public VX::TWL::TEST::PaneTest
{
protected:
    using PaneTest::PaneTest;

    /// Enough passes for a list to build, load and lay out its rows.
    void settle()
    {
        for (int i = 0; i < 4; ++i)
            update();
    }

    /// A key press through the pane (to the focused widget), then the layout settles; whether it was taken.
    bool key(std::uint32_t code)
    {
        VX::UIA::KeyDownEventData data;
        data.key = code;
        const bool handled = m_aPane.onKey(VX::UIA::eEventKeyDown, &data);
        settle();
        return handled;
    }

    /// The texts of the row widgets the list shows now, first row first; the rows must be buttons.
    static std::vector<std::string> activeButtonTexts(const VX::TWL::VectorBase& list)
    {
        std::vector<std::string> texts;
        for (const auto& child : list.getWidgets()->getChildren())
            if (child->isActive())
                texts.push_back(static_cast<const VX::TWL::Button&>(*child).getText());
        return texts;
    }
};

} // namespace ListTestSupport
