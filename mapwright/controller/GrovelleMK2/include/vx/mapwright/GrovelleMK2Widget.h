#pragma once

#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IGuiTransportSupport.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Button;
class ButtonMenu;
class Stack;
} // namespace TWL

class IAssignable;

/// The picture of the Grovelle controller MK2: its front panel as nested bars, one element per assignable
/// control (69: buttons, the eight screen knobs, the dial and the sixteen pads), named as on the device,
/// laid out and drawn by the skin alone; every element's caption button carries a "GRV2_" class.
///
/// The knob pages (set 0, "PageSelectionMenu") switch the screen buttons and knobs. The pad-group pages
/// (set 1) switch the pads; while they are on, the group buttons stop being assignable and become the
/// page selectors "A" to "H" ("GroupButtonStack" top 1), "GroupSelectionMenu" shows above the pads and
/// "LowerRightGroupPanel" is selected. Six transport buttons follow the host's transport ("forController"
/// "GVCMK2"); "Grid" sits beside them without. The model outlives the picture. Main thread only.
class GrovelleMK2Widget : public IGuiTransportSupport<ControllerWidget>, public IGuiPageSupport
{
public:
    using tElementMap = std::map<std::string, std::shared_ptr<IAssignable>>;

    /// Builds the whole picture for a model that is not null.
    explicit GrovelleMK2Widget(Model* model);
    ~GrovelleMK2Widget() override;

    /// "GrovelleMK2Widget", the picture's type in the style sheets.
    static const std::string& getClassStatic();
    const std::string& getClass() const override;

    /// Set 0: the screen elements show their labels. Set 1: the pads show their labels and the page
    /// buttons follow the pages. Other sets: nothing.
    void updatePageEntries(unsigned pageSet) override;
    /// Set 1 switches the group mode (on: the group buttons leave the assignment selection); for every set
    /// the set's page menu shows or hides.
    void enablePageSet(unsigned pageSet, bool enabled) override;
    /// "PageSelectionMenu" for set 0, "GroupSelectionMenu" for any other set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    const tElementMap& getKnobPageElements() const { return m_mapKnobPageElements; }
    const tElementMap& getPadPageElements() const { return m_mapPadPageElements; }

private:
    void createNorthPanel();
    void createSouthWestPanel(const std::shared_ptr<TWL::Bar>& parent);
    void createGroupButtons(const std::shared_ptr<TWL::Bar>& parent);
    void createTransport(const std::shared_ptr<TWL::Bar>& parent);
    void createPadPanel(const std::shared_ptr<TWL::Bar>& parent);

    tElementMap m_mapKnobPageElements;
    tElementMap m_mapPadPageElements;
    std::shared_ptr<TWL::Stack> m_pGroupButtonStack;
    std::shared_ptr<TWL::Bar> m_pNotAssignableGroupButtons;
    std::shared_ptr<TWL::Bar> m_pAssignableGroupButtons;
    std::shared_ptr<TWL::Stack> m_pGroupSelectionMenuStack;
    std::array<std::shared_ptr<TWL::Button>, 8> m_aGroupPageButtons;
    std::shared_ptr<TWL::Bar> m_pLowerRightGroupPanel;
    std::shared_ptr<TWL::ButtonMenu> m_pPageSelectionMenu;
    std::shared_ptr<TWL::ButtonMenu> m_pGroupSelectionMenu;
    Model* m_pModel;
};

} // namespace VX
