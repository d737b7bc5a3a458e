#pragma once

#include "vx/twl/Widget.h"

#include <functional>
#include <memory>
#include <string>

namespace VX
{

class Model;

namespace TWL
{
class Bar;
class ButtonMenu;
class Switcher;
} // namespace TWL

namespace DETAIL
{

/// How a panel of a hand-built add-on picture sizes itself after styling.
enum class ePanelSizing
{
    eNone,
    eBreadthMaxAndLengthByExtent,
    eLengthByExtent,
};

/// A bar inserted into `parent` as `name`, styled with the alignment and class (null: none), then sized.
std::shared_ptr<TWL::Bar> insertPanel(TWL::Widget& parent, const std::string& name,
                                      TWL::eWidgetAlignment alignment, const char* styleClass,
                                      ePanelSizing sizing);

/// The page menu of page set 0 inserted into `parent` as "PageSelectionMenu" with the caption and class;
/// `opening` runs each time it is about to open.
std::shared_ptr<TWL::ButtonMenu> insertPageMenu(TWL::Widget& parent, const std::string& caption,
                                                const char* styleClass, std::function<void()> opening);

/// The shift switch "ShiftButton" (values 0 and 1) inserted into `parent`; `clicked` runs on every change
/// of its value, which it is not given.
std::shared_ptr<TWL::Switcher> insertShiftSwitch(TWL::Widget& parent, const std::string& text,
                                                 const char* styleClass, std::function<void()> clicked);

/// The shift switch's action: page set 0 goes to its second page from its first, else to its first.
void flipShiftPage(Model* model);

/// Whether page set 0 is not on its first page: what the shift switch shows as selected.
bool isShiftPageSelected(const Model* model);

} // namespace DETAIL
} // namespace VX
