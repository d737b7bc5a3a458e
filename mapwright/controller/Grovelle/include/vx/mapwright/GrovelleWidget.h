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
namespace ButtonImpl
{
struct tSignalData;
}
} // namespace TWL

class IAssignable;

/// The picture of the Grovelle controller MK1: its front panel as nested bars, one element per assignable
/// control (54 buttons, 11 knobs), named as on the device, laid out and drawn by the skin alone.
///
/// Two page sets switch parts of it. The knob pages (set 0, "PageSelectionMenu", the arrow buttons, with
/// Shift the templates) switch the eight screen buttons and knobs. The pad-group pages (set 1) switch the
/// sixteen pads; while they are on, the group buttons A to H stop being assignable and become the page
/// selectors "ButtonA" to "ButtonH" ("GroupButtonStack" top 1), "GroupSelectionMenu" shows above the pads
/// ("GroupSelectionMenuStack" top 1) and "LowerRightGroupPanel" is selected. The seven transport buttons
/// sit in the transport panel ("forController" "GVCMK1"). The model outlives the picture. Main thread
/// only.
class GrovelleWidget : public IGuiTransportSupport<ControllerWidget>, public IGuiPageSupport
{
public:
    using tElementMap = std::map<std::string, std::shared_ptr<IAssignable>>;

    /// Builds the whole picture for a model that is not null.
    explicit GrovelleWidget(Model* model);
    ~GrovelleWidget() override;

    /// "GrovelleWidget", the picture's type in the style sheets.
    static const std::string& getClassStatic();
    const std::string& getClass() const override;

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

    /// The left arrow: the previous template with Shift, else the previous knob page.
    void selectPrev(const TWL::ButtonImpl::tSignalData* data);
    /// The right arrow: the next template with Shift, else the next knob page.
    void selectNext(const TWL::ButtonImpl::tSignalData* data);

    const tElementMap& getScreenElements() const { return m_mapScreenElements; }
    const tElementMap& getPadElements() const { return m_mapPadElements; }

private:
    void createUpperPanel();
    void createLowerPanel();
    void createLowerLeftPanel(const std::shared_ptr<TWL::Bar>& parent);
    void createGroupPanel(const std::shared_ptr<TWL::Bar>& parent);

    tElementMap m_mapScreenElements;
    tElementMap m_mapPadElements;
    std::shared_ptr<TWL::Stack> m_pGroupButtonStack;
    std::shared_ptr<TWL::Bar> m_pNotAssignableGroupBar;
    std::shared_ptr<TWL::Bar> m_pAssignableGroupBar;
    std::shared_ptr<TWL::Stack> m_pGroupMenuStack;
    std::array<std::shared_ptr<TWL::Button>, 8> m_aGroupPageButtons;
    std::shared_ptr<TWL::Bar> m_pGroupPanel;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::ButtonMenu> m_pGroupMenu;
    Model* m_pModel;
};

} // namespace VX
