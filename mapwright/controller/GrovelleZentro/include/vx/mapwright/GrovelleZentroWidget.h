#pragma once

#include "vx/mapwright/GeneratedPageSetPicture.h"

#include <memory>
#include <string>

namespace VX
{

/// The picture of one Grovelle Zentro unit in the generated style: a 920 × 770 "MainPanel" holding its
/// 126 controls as flat "AssignableButton" elements styled with their control ids ("page" "<Page>"), the
/// transport row, and the page menus of the matrix, I/O and level, and touch-strip pages. It shows the
/// selection itself ("selected"). While a page set is on, the buttons that select its pages on the unit
/// leave the picture. Main thread only; the model outlives the picture.
class GrovelleZentroWidget : public GeneratedPageSetPicture
{
public:
    explicit GrovelleZentroWidget(Model* model);
    ~GrovelleZentroWidget() override;

    /// The set's page-selecting buttons hidden and disabled while on; shown, enabled and deselected when
    /// off. The set's menu follows.
    void enablePageSet(unsigned pageSet, bool on) override;
    /// The menu of sets 0 to 2; null for any other.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;

private:
    void createMainPanel();
    void loadSubPanelWidgets();
    void loadTransportPanelWidgets();
    /// One element: made bound in section 0 under the key, styled generated, filed.
    std::shared_ptr<AssignableWidgetBase> insertElement(const std::shared_ptr<TWL::Bar>& parent,
                                                        const std::string& id, unsigned key);
};

} // namespace VX
