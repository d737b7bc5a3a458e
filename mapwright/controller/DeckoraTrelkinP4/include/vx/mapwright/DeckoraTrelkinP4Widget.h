#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>

namespace VX
{

namespace TWL
{
class Switcher;
}

/// The picture of one Deckora Trelkin P4 unit, built by hand: nested "SubPanel" bars under "MainPanel"
/// (menu, knobs, faders, two button rows, the 4 × 4 pads, the mutes), every control a button element
/// with an inner and an outer style class of its kind ("P4_knob", "P4_bar_knob", …). The hardware shift
/// button has no element: the switch "ShiftButton" flips page set 0 between its first two pages and
/// shows selected while the set is not on its first page.
class DeckoraTrelkinP4Widget : public ControllerWidget, public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinP4Widget(Model* model);
    ~DeckoraTrelkinP4Widget() override;

    /// Whatever the set: the shift switch shows selected exactly when page set 0 is not on page 0. The
    /// labels are the main window's (`updateAssignmentLabels`, just before).
    void updatePageEntries(unsigned pageSet) override;
    /// "PageSelectionMenu", whatever the set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    /// The shift switch's slot: page set 0 goes to page 1 from page 0, else to page 0.
    void onShiftButton();

private:
    void createUpperPanel();
    void createLowerPanel();

    Model* m_pModel;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    std::shared_ptr<TWL::Switcher> m_pShiftButton;
};

} // namespace VX
