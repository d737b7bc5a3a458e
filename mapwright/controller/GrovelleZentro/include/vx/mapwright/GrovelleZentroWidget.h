#pragma once

#include "vx/mapwright/IGuiPageSupport.h"
#include "vx/mapwright/IGuiTransportSupport.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace VX
{

class AssignableWidgetBase;
class IAssignable;

/// The picture of one Grovelle Zentro unit in the generated style: a 920 × 770 "MainPanel" holding its
/// 126 controls as flat "AssignableButton" elements styled with their control ids ("page" "<Page>"), the
/// transport row, and the page menus of the matrix, I/O and level, and touch-strip pages. It shows the
/// selection itself ("selected"). While a page set is on, the buttons that select its pages on the unit
/// leave the picture. Main thread only; the model outlives the picture.
class GrovelleZentroWidget : public IGuiTransportSupport<ControllerWidget>, public IGuiPageSupport
{
public:
    using tElements = std::map<std::string, std::shared_ptr<AssignableWidgetBase>>;
    using tPageElements = std::map<std::string, IAssignable*>;

    explicit GrovelleZentroWidget(Model* model);
    ~GrovelleZentroWidget() override;

    /// False: the picture draws the selection.
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    /// True.
    bool wantsSelectionHandling(const std::string& name) const override;
    /// True.
    bool supportsLabelVisibility(const std::string& name) const override;
    /// "selected" = "true" on the control's element; nothing for a control without one.
    void selectAssignment(const std::string& name) override;
    /// "selected" = "false" on every element.
    void deselectAssignment() override;
    /// An enabled element shows when `show` or when it is selected; the others hide.
    void setLabelVisibility(bool show) override;

    /// The matrix buttons' labels for set 0; nothing for the other sets.
    void updatePageEntries(unsigned pageSet) override;
    /// The set's page-selecting buttons hidden and disabled while on; shown, enabled and deselected when
    /// off. The set's menu follows.
    void enablePageSet(unsigned pageSet, bool on) override;
    /// The menu of sets 0 to 2; null for any other.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    const tElements& getElementWidgets() const { return m_mapElementWidgets; }
    const tPageElements& getPageElements(unsigned pageSet) const { return m_aPageElements.at(pageSet); }

private:
    void createMainPanel();
    void loadSubPanelWidgets();
    void loadTransportPanelWidgets();
    /// One element: made bound in section 0 under the key, styled generated, filed.
    std::shared_ptr<AssignableWidgetBase> insertElement(const std::shared_ptr<TWL::Bar>& parent,
                                                        const std::string& id, unsigned key);

    tElements m_mapElementWidgets;
    std::array<tPageElements, 3> m_aPageElements;
    std::array<std::shared_ptr<TWL::ButtonMenu>, 3> m_aPageMenus;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    Model* m_pModel;
};

} // namespace VX
