#include "DemoSections.h"
#include "DemoTextLayout.h"

#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/twl/TextEdit.h"

#include <memory>
#include <string>

namespace VX::TWL::Demo
{

namespace
{

/// A widget of the section at its rectangle (window coordinates), under a parent at parentRect.
void placeTextDemoWidget(Widget& widget, const GP::Rect& parentRect, const GP::Rect& rect)
{
    widget.setMinSize(GP::Point{});
    widget.setPos(GP::Point{rect.x1 - parentRect.x1, rect.y1 - parentRect.y1});
    widget.setSize(GP::Point{rect.getWidth(), rect.getHeight()});
}

} // namespace

void addTextEditsSection(Widget& root, const GP::Rect& rootRect)
{
    // The committed text shows on the label, and in its attribute "committed" that the sheet colours.
    auto edit = std::make_shared<TextEdit>();
    root.insertChild(edit, "textedit").style("", nullptr, false);
    placeTextDemoWidget(*edit, rootRect, s_rectTextEdit);
    auto committed = std::make_shared<Label>();
    root.insertChild(committed, "committed").style("Type, then Return", nullptr);
    placeTextDemoWidget(*committed, rootRect, s_rectCommitted);
    std::weak_ptr<Label> weakCommitted = committed;
    edit->connect<TextEdit::eSignalCommitted>(
        [weakCommitted](const std::string& text)
        {
            if (auto label = weakCommitted.lock())
            {
                label->setAttribute("committed", text);
                label->setText("Committed: " + text);
            }
        });

    // A button until it is double-clicked; its text input shows in the sheet's colour while editing.
    auto selectable = std::make_shared<SelectableTextEdit>();
    root.insertChild(selectable, "selectable").style("Double-click to edit", nullptr);
    placeTextDemoWidget(*selectable, rootRect, s_rectSelectable);
}

} // namespace VX::TWL::Demo
