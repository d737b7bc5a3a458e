#pragma once

#include "vx/mapwright/GrovellePictureParts.h"
#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IGuiTransportSupport.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class ButtonMenu;
class Stack;
} // namespace TWL

class IAssignable;

/// What the Grovelle controller MK1 and MK2 pictures share: the knob pages (set 0, "PageSelectionMenu")
/// relabel the screen elements, the pad-group pages (set 1) the pads. While the pad-group pages are on,
/// the group buttons stop being assignable and become the page selectors ("GroupButtonStack" top 1),
/// "GroupSelectionMenu" shows above the pads ("GroupSelectionMenuStack" top 1) and the pads' panel is
/// selected. The picture builds its panels and calls the `insert…` parts where they stand in it. The model
/// outlives the picture. Main thread only.
class GrovelleGroupPagePicture : public IGuiTransportSupport<ControllerWidget>, public IGuiPageSupport
{
public:
    using tElementMap = std::map<std::string, std::shared_ptr<IAssignable>>;

    ~GrovelleGroupPagePicture() override;

    /// Set 0: the screen elements show their labels. Set 1: the pads show their labels and the group page
    /// buttons follow the pages (enabled up to the page count, the selected page's button selected, the
    /// others deselected and disabled). Other sets: nothing.
    void updatePageEntries(unsigned pageSet) override;
    /// Set 1 switches the group mode (on: the group buttons leave the assignment selection); for every set
    /// the set's page menu shows or hides.
    void enablePageSet(unsigned pageSet, bool enabled) override;
    /// "PageSelectionMenu" for set 0, "GroupSelectionMenu" for any other set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

protected:
    /// `groupButtons`: the control ids of the group buttons A to H.
    GrovelleGroupPagePicture(Model* model, std::vector<std::string> groupButtons);

    /// "PageSelectionMenu" in `parent`, styled "GVXPageSelectionStyle", listing the knob pages.
    void insertKnobPageMenu(TWL::Widget& parent);
    /// "GroupButtonStack" in `parent` with its two empty layers, "AssignableGroupButtons" for the group
    /// buttons and "NotAssignableGroupButtons" for the page selectors.
    void insertGroupButtonStack(TWL::Widget& parent);
    /// Once the picture made `m_aGroupPageButtons`: a click selects the button's pad-group page, and the
    /// stack shows the layer of the model's group mode.
    void connectGroupPageButtons();
    /// The pads' panel: the group menu's stack first in it ("GroupSelectionMenu" styled `menuStyle`), the
    /// panel selected in group mode.
    void insertGroupMenu(const std::shared_ptr<TWL::Bar>& panel, const char* menuStyle);

    // Declared in the order of their making: the picture's parts go in the reverse order, the menus first.
    tElementMap m_mapKnobPageElements;
    tElementMap m_mapPadPageElements;
    std::shared_ptr<TWL::Stack> m_pGroupButtonStack;
    std::shared_ptr<TWL::Bar> m_pNotAssignableGroupBar;
    std::shared_ptr<TWL::Bar> m_pAssignableGroupBar;
    std::shared_ptr<TWL::Stack> m_pGroupMenuStack;
    DETAIL::GrovellePictureParts::tGroupPageButtons m_aGroupPageButtons;
    std::shared_ptr<TWL::Bar> m_pGroupPanel;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::ButtonMenu> m_pGroupMenu;
    Model* const m_pModel;

private:
    const std::vector<std::string> m_vecGroupButtons;
};

} // namespace VX
