/*
 * Small builders for the bars, labels and buttons of a controller picture, and the update of the
 * group page buttons. insertGroupPageButton puts a name label inside each button, and
 * updateGroupPageButtons later finds that label by its id, so both use the same constant.
 */
#include "vx/mapwright/GrovellePictureParts.h"

#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"
#include "vx/twl/Label.h"

#include <string>
#include <vector>

namespace VX::DETAIL::GrovellePictureParts
{

std::shared_ptr<TWL::Bar> insertBar(TWL::Widget& parent, const char* name, TWL::eWidgetAlignment alignment,
                                    const char* styleClass, eSizing sizing)
{
    auto bar = std::make_shared<TWL::Bar>();
    parent.insertChild(bar, name).style(alignment, styleClass);
    // With eNone neither size style is applied and the bar is left as it was inserted.
    if (sizing == eSizing::eBreadthMaxAndLength)
        bar->styleBreathMaxAndLengthByExtent();
    else if (sizing == eSizing::eBreadthMax)
        bar->styleBreadthMax();
    return bar;
}

void insertLabel(TWL::Widget& parent, const char* name, const char* text)
{
    parent.insertChild(std::make_shared<TWL::Label>(), name).style(text, nullptr);
}

std::shared_ptr<TWL::Button> insertButton(TWL::Widget& parent, const char* name, const char* text)
{
    auto button = std::make_shared<TWL::Button>();
    parent.insertChild(button, name).style(text, nullptr);
    return button;
}

namespace
{

// Shared by the builder and the update: an id that differed between them would leave the page
// names blank.
constexpr const char* s_szPageNameLabel = "PageName";

} // namespace

std::shared_ptr<TWL::Button> insertGroupPageButton(TWL::Widget& parent, const char* name, const char* text)
{
    std::shared_ptr<TWL::Button> button = insertButton(parent, name, text);
    auto label = std::make_shared<TWL::Label>();
    button->insertChild(label, s_szPageNameLabel).style("", nullptr);
    label->setNoAlign(true);
    // The name is a part of the button's face: a press on it is the button's.
    label->setHitTestFunction([](const GP::Point&) { return false; });
    return button;
}

// Each slot must hold a button, as it is dereferenced unchecked. With three pages and the second
// selected, A to C are enabled, B (index 1) is selected, and D to H are disabled with an empty
// name.
void updateGroupPageButtons(const Model& model, const tGroupPageButtons& buttons)
{
    std::vector<std::string> names;
    const unsigned long selected = model.getAllPageNames(IPagesSupport::eSetGroups, names);
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        TWL::Button& button = *buttons[i];
        if (i < names.size())
        {
            button.setEnabled(true);
            button.setSelected(i == selected);
        }
        else
        {
            // A button without a page also loses its selection, so none left from a longer page
            // list stays lit.
            button.setSelected(false);
            button.setEnabled(false);
        }
        // The label is searched among the children, as the array holds only the buttons. Both type
        // and id must match, so other children keep their text.
        for (const auto& child : button.getChildren())
            if (auto* label = dynamic_cast<TWL::Label*>(child.get());
                label != nullptr && child->getId().str() == s_szPageNameLabel)
                label->setText(i < names.size() ? names[i] : std::string());
    }
}

} // namespace VX::DETAIL::GrovellePictureParts
