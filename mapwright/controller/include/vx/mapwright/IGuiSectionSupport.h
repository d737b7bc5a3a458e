#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/SelfSelectionPicture.h"

namespace VX
{

/// A picture that files its elements per device section and page set and shows the selection itself:
/// the selected element carries "selected" = "true", the others "false", and the style sheet draws it.
class IGuiSectionSupport : public SelfSelectionPicture<ControllerWidget>, public IGuiPageSupport
{
public:
    explicit IGuiSectionSupport(Model* model) : SelfSelectionPicture(model) {}
    ~IGuiSectionSupport() override;

    /// "selected" = "true" on the first element of the name in the current section (keys ascending).
    void selectAssignment(const std::string& name) override;
    /// "selected" = "false" on every element of the current section.
    void deselectAssignment() override;
    /// Every element of the current section with a "selected" attribute: hidden when disabled, else shown
    /// when `show` or when it is not deselected.
    void setLabelVisibility(bool show) override;

protected:
    /// Files the menu for (section, set), replacing the one there, and makes it active or inactive.
    void filePageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet, unsigned section,
                      bool active);
    /// The elements filed under (current section, key) show the model's labels.
    void relabelPageEntries(unsigned key);
};

/// A picture of one device section: its page menus are filed under the model's current section.
class IGuiSingleSectionSupport : public IGuiSectionSupport
{
public:
    explicit IGuiSingleSectionSupport(Model* model) : IGuiSectionSupport(model) {}
    ~IGuiSingleSectionSupport() override;

    /// The menu filed for the set under the model's current section; null when none.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    /// Files the menu for (section, set), replacing the one there, and makes it active or inactive.
    void setPageMenu(const std::shared_ptr<TWL::ButtonMenu>& menu, unsigned pageSet, unsigned section,
                     bool active) override;
    /// The elements filed under (current section, key) show the model's labels.
    void updatePageEntries(unsigned key) override;
};

} // namespace VX
