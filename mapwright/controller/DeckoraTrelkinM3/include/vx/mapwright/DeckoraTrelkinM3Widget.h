#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/GeneratedSelectionPicture.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>
#include <string>

namespace VX
{

/// The picture of the Deckora Trelkin M3: a fixed 337 × 725 "MainPanel" whose "PagePanel" holds the page
/// menu and the 20 controls, each a flat "AssignableButton" styled with its control id; where each sits
/// and how it looks is the skin's. The picture shows the selection itself ("selected" on the element)
/// and, with labels hidden, only the selected elements.
class DeckoraTrelkinM3Widget : public GeneratedSelectionPicture<ControllerWidget>,
                               public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinM3Widget(Model* model);
    ~DeckoraTrelkinM3Widget() override;

    /// The page entries only, of which the M3 has none: its elements are relabelled by the main window
    /// (`updateAssignmentLabels`).
    void updatePageEntries(unsigned pageSet) override;
    /// The one page menu, whatever the set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

private:
    void createMainPanel();

    Model* m_pModel;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
};

} // namespace VX
