#pragma once

#include "vx/mapwright/IListSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/SignalList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX::TWL
{
class ButtonMenu;
class Label;
class Switcher;
} // namespace VX::TWL

namespace VX
{

/// The panel of one page set: a header ("PagesHeader": heading and the enable switch), the page list and
/// a buttons bar ("PageButtons": the "Edit" menu and an option menu with its label). Its menus are filled
/// by the owner each time they open; which parts show is the owner's choice. The panel is always as tall
/// as its shown parts.
class IListSupport::tSimplePagePanel : public TWL::Bar, public IWidgetCreator
{
public:
    /// `optionName` names the option's label and menu ("ShiftMode": "ShiftModeLabel", "ShiftModeMenu"),
    /// `optionText` is the option menu's first caption.
    tSimplePagePanel(IListSupport* owner, const std::string& optionName, const std::string& optionText,
                     unsigned int pageSet);
    ~tSimplePagePanel() override;

    void onChildsAligned() override;
    /// The model turned the page set's pages on or off: the owner refreshes the panel.
    virtual void onPagesEnabledStateChanged();
    /// Takes the height of the shown parts; emits `sizeChangedSignal` when it changes.
    virtual void onRecalculateLayout();

    /// The main widget that built the panel; it outlives the panel.
    IListSupport* const owner;
    const std::uint32_t pageSet;
    std::shared_ptr<tPageList> pageList;
    std::shared_ptr<TWL::Bar> header;
    std::shared_ptr<TWL::Label> heading;
    std::shared_ptr<TWL::Bar> pageButtons;
    std::shared_ptr<TWL::ButtonMenu> editMenu;
    std::shared_ptr<TWL::Label> optionLabel;
    std::shared_ptr<TWL::ButtonMenu> optionMenu;
    std::shared_ptr<TWL::Switcher> enableSwitch;
    TWL::DETAIL::SignalList<void()> sizeChangedSignal;
};

} // namespace VX
