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

/// The picture of one Deckora Trelkin K2 unit, built by hand under "LoopFXPage": the page menu, then the
/// FX, encoder and deck panels. Its 40 elements carry no style class (the skin finds them by widget name:
/// the knobs are all "LoopFXKnob", the encoders "LoopFXDial"); the encoders' pushes have no element. Its
/// page entries are the 40 elements; the switch "ShiftButton" flips page set 0 between its first two
/// pages and shows selected while the set is not on its first page.
class DeckoraTrelkinK2Widget : public ControllerWidget, public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinK2Widget(Model* model);
    ~DeckoraTrelkinK2Widget() override;

    /// Whatever the set: relabels the 40 elements, then shows the shift state.
    void updatePageEntries(unsigned pageSet) override;
    /// "PageSelectionMenu", whatever the set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    /// The shift switch's slot: page set 0 goes to page 1 from page 0, else to page 0.
    void onShiftButton();

private:
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::Switcher> m_pShiftButton;
    Model* m_pModel;
};

} // namespace VX
