#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Label;
class Switcher;
} // namespace TWL

/// The base of the hand-built add-on pictures (P4, K2): the page menu of page set 0, which answers every
/// page set, and the shift switch, which flips page set 0 between its first two pages and shows selected
/// while the set is not on its first page.
class DeckoraHandBuiltWidget : public ControllerWidget, public IGuiSinglePageSupport
{
public:
    explicit DeckoraHandBuiltWidget(Model* model);
    ~DeckoraHandBuiltWidget() override;

    /// The page menu, whatever the set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    /// The shift switch's slot: page set 0 goes to its second page from its first, else to its first.
    void onShiftButton();

protected:
    /// The page menu inserted into `parent` as "PageSelectionMenu" with the caption and class; each time
    /// it is about to open it lists the pages of page set 0.
    void insertPageMenu(TWL::Widget& parent, const std::string& caption, const char* styleClass);
    /// The shift switch "ShiftButton" (values 0 and 1) inserted into `parent`; each change of its value
    /// runs `onShiftButton`.
    void insertShiftSwitch(TWL::Widget& parent, const std::string& text, const char* styleClass);
    /// The shift switch selected exactly when page set 0 is not on its first page.
    void showShiftState();

private:
    Model* m_pModel;
    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::Switcher> m_pShiftButton;
};

namespace DETAIL
{

/// How a panel of a hand-built add-on picture sizes itself after styling.
enum class ePanelSizing
{
    eNone,
    eBreadthMaxAndLengthByExtent,
    eLengthByExtent,
};

/// A bar inserted into `parent` as `name`, styled with the alignment and class (null: none), then sized.
std::shared_ptr<TWL::Bar> insertPanel(TWL::Widget& parent, const std::string& name,
                                      TWL::eWidgetAlignment alignment, const char* styleClass,
                                      ePanelSizing sizing);

/// Every control element under `picture` shows its name as the generated pictures caption theirs (the
/// model's readable name without the side, `getPictureCaption`), in a label of its own beside its drawing:
/// the hand-built pictures' inner controls are the drawings, which a caption would cover. The label,
/// "Name" (style class "PictureName"), is the element's last child, laid out after its drawing, and
/// disabled as the drawing is: a press on it goes to the element. Nothing without a model.
void showControlNames(TWL::Widget& picture, const Model* model);

/// The name label `showControlNames` gave the element; null when it has none.
const TWL::Label* getControlNameLabel(const TWL::Widget& element);

} // namespace DETAIL
} // namespace VX
