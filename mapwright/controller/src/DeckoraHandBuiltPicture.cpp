#include "vx/mapwright/DeckoraHandBuiltPicture.h"

#include "vx/mapwright/Model.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Switcher.h"

namespace VX::DETAIL
{

std::shared_ptr<TWL::Bar> insertPanel(TWL::Widget& parent, const std::string& name,
                                      TWL::eWidgetAlignment alignment, const char* styleClass,
                                      ePanelSizing sizing)
{
    auto panel = std::make_shared<TWL::Bar>();
    parent.insertChild(panel, name);
    panel->style(alignment, styleClass);
    if (sizing == ePanelSizing::eBreadthMaxAndLengthByExtent)
        panel->styleBreathMaxAndLengthByExtent();
    else if (sizing == ePanelSizing::eLengthByExtent)
        panel->styleLengthByExtent();
    return panel;
}

std::shared_ptr<TWL::ButtonMenu> insertPageMenu(TWL::Widget& parent, const std::string& caption,
                                                const char* styleClass, std::function<void()> opening)
{
    auto menu = std::make_shared<TWL::ButtonMenu>();
    parent.insertChild(menu, "PageSelectionMenu");
    menu->style(caption, styleClass);
    menu->connect<TWL::ButtonMenu::eSignalOpening>(std::move(opening));
    return menu;
}

std::shared_ptr<TWL::Switcher> insertShiftSwitch(TWL::Widget& parent, const std::string& text,
                                                 const char* styleClass, std::function<void()> clicked)
{
    auto shift = std::make_shared<TWL::Switcher>();
    parent.insertChild(shift, "ShiftButton");
    shift->style(text, 0, 2, styleClass);
    shift->setEnabled(true);
    // The picture's rubber-band box lies over it: the box leaves presses on such widgets to them.
    shift->setAttribute("mouseInput", "true");
    shift->connect<TWL::Switcher::eSignalChanged>([clicked = std::move(clicked)](int) { clicked(); });
    return shift;
}

void flipShiftPage(Model* model)
{
    if (model == nullptr)
        return;
    model->selectPage(0, model->getSelectedPageIndex(0) == 0 ? 1 : 0);
}

bool isShiftPageSelected(const Model* model)
{
    return model != nullptr && model->getSelectedPageIndex(0) != 0;
}

} // namespace VX::DETAIL
