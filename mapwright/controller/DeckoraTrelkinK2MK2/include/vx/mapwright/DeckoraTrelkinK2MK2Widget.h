#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <map>
#include <memory>
#include <string>

namespace VX
{

/// The picture of one Deckora Trelkin K2 MK2 unit in the generated style: a fixed 327 × 799
/// "MainPanel" left out of the picture's arrangement, holding the page menu and the 48 controls as flat
/// "AssignableButton"s styled with their control-id names, all of them page controls ("page" "Page").
/// It keeps its own tables of the controls by name, which answer selection, label visibility and page
/// labels; its one page menu answers every page set.
class DeckoraTrelkinK2MK2Widget : public ControllerWidget, public IGuiPageSupport
{
public:
    explicit DeckoraTrelkinK2MK2Widget(Model* model);
    ~DeckoraTrelkinK2MK2Widget() override;

    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    bool wantsSelectionHandling(const std::string& name) const override;
    void selectAssignment(const std::string& name) override;
    void deselectAssignment() override;
    void setLabelVisibility(bool show) override;
    bool supportsLabelVisibility(const std::string& name) const override;
    /// Relabels every control for page set 0; nothing for the others.
    void updatePageEntries(unsigned pageSet) override;
    /// The one menu, whatever the page set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

private:
    void createMainPanel();

    std::map<std::string, std::shared_ptr<TWL::Bar>> m_mapWidgets;
    std::map<std::string, IAssignable*> m_mapAssignables;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

} // namespace VX
