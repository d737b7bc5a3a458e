#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <map>
#include <memory>
#include <string>

namespace VX
{

/// The picture of the Deckora Trelkin M3: a fixed 337 × 725 "MainPanel" whose "PagePanel" holds the page
/// menu and the 20 controls, each a flat "AssignableButton" styled with its control id; where each sits
/// and how it looks is the skin's. The picture shows the selection itself ("selected" on the element)
/// and, with labels hidden, only the selected elements.
class DeckoraTrelkinM3Widget : public ControllerWidget, public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinM3Widget(Model* model);
    ~DeckoraTrelkinM3Widget() override;

    /// False: the element shows its selection itself.
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    /// True.
    bool wantsSelectionHandling(const std::string& name) const override;
    /// True.
    bool supportsLabelVisibility(const std::string& name) const override;
    /// "selected" = "true" on the control's element; nothing for a name without one.
    void selectAssignment(const std::string& name) override;
    /// "selected" = "false" on every element.
    void deselectAssignment() override;
    /// Every element shows with `show`; else only the selected ones.
    void setLabelVisibility(bool show) override;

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
    /// The elements by control id.
    std::map<std::string, std::shared_ptr<AssignableWidgetBase>> m_mapElements;
};

} // namespace VX
