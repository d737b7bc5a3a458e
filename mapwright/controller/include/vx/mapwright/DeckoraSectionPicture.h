#pragma once

#include "vx/mapwright/ControllerWidget.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class BoxDragger;
class Label;
class Stack;
} // namespace TWL

template <class T>
class AssignableWidget;
class DeckoraSectionWidget;
class IAssignable;
class INavigationWidget;

/// The frame of the first-generation deck pictures (R3, R5): a navigation strip of three equal fields over
/// a stack that shows one device section at a time ("LeftDeck" 0, "MasterDeck" 1, "RightDeck" 2). The
/// sections register every control through `addAssignableWidget`, per section; box selection hits only
/// the shown section's controls. The controls of the own-selection list show their selection through their
/// selected state instead of a frame. Starts on the left deck, whatever the model's current section. Main
/// thread only.
class DeckoraSectionPicture : public ControllerWidget
{
public:
    using tLabelElement = AssignableWidget<TWL::Label>;
    using tRegistry = std::map<std::string, std::shared_ptr<IAssignable>>;

    ~DeckoraSectionPicture() override;

    /// The layer bar of the shown section, whatever the id.
    std::shared_ptr<TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) override;
    std::shared_ptr<const TWL::Widget> getSelectionWidgetLayerForId(const std::string& name) const override;
    /// False for the controls of the own-selection list, true for every other id.
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    /// Sets the selected state of the own-selection controls with this id.
    void selectAssignment(const std::string& name) override;
    /// Clears the selected state of every own-selection control.
    void deselectAssignment() override;
    /// The shown section's controls that the (non-empty) box overlaps, touching edges left out, in id
    /// order: previewed while tracking, selected at the release (the refresh when nothing was selected).
    void selectBoxedWidgetsWindow(const GP::Rect& rect, bool tracking) override;
    /// At a release on another section's dragger than the last release's, that section's box is first
    /// replayed empty (selecting nothing), so that a preview left there is answered.
    void selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger, const GP::Rect& rect,
                                 bool tracking) override;
    Model* getModel() const override { return m_pModel; }
    void showDeviceSection(unsigned section) override;

    /// Shows the section; with `selectInModel` a change of section also selects it in the model. With
    /// `syncNavigation` the navigation strip marks the section (redrawn) and the model follows the shown
    /// section when it differs. The navigation strip calls it with (section, true, false).
    void choosePanelWidget(unsigned section, bool selectInModel, bool syncNavigation);
    /// Makes a control with a label inner control in `parent` (no sizing, filed by the framework), files it
    /// under (section, id) replacing an earlier one and gives it `styleClass` when not empty.
    std::shared_ptr<tLabelElement>
    addAssignableWidget(unsigned section, const std::shared_ptr<TWL::Bar>& parent,
                        const std::string& controlId, const std::string& caption,
                        const std::string& widgetName, const std::string& styleClass,
                        TWL::eWidgetAlignment alignment);
    /// Appends a control to the own-selection list.
    void addOwnSelectionWidget(const std::shared_ptr<tLabelElement>& widget);

    unsigned getCurrentPanelSection() const { return m_nCurrentSection; }
    const std::vector<std::shared_ptr<tLabelElement>>& getOwnSelectionWidgets() const
    {
        return m_vecOwnSelection;
    }
    /// The controls of a section by id; empty for a section out of range.
    const tRegistry& getSectionRegistry(unsigned section) const;
    const std::shared_ptr<INavigationWidget>& getNavigationWidget() const { return m_pNavigation; }
    const std::shared_ptr<TWL::Stack>& getStack() const { return m_pStack; }

protected:
    /// The frame: the picture's style, the navigation strip and the empty stack.
    explicit DeckoraSectionPicture(Model* model);

    /// The built sections go into the stack as "LeftDeck", "MasterDeck", "RightDeck" (stack index =
    /// device section), the left deck shown, each with a box dragger on its layer bar.
    void showSections(const std::shared_ptr<DeckoraSectionWidget>& left,
                      const std::shared_ptr<DeckoraSectionWidget>& master,
                      const std::shared_ptr<DeckoraSectionWidget>& right);
    /// The widget of a section; null out of range or before `showSections`.
    std::shared_ptr<DeckoraSectionWidget> sectionWidget(unsigned section) const;

private:
    /// The layer bar of the widget of a section; null out of range.
    std::shared_ptr<TWL::Bar> layerOf(unsigned section) const;

    std::array<tRegistry, 3> m_aRegistries;
    std::vector<std::shared_ptr<tLabelElement>> m_vecOwnSelection;
    std::shared_ptr<INavigationWidget> m_pNavigation;
    std::array<std::shared_ptr<DeckoraSectionWidget>, 3> m_aSections;
    std::weak_ptr<TWL::BoxDragger> m_pLastBoxDragger;
    std::shared_ptr<TWL::Stack> m_pStack;
    unsigned m_nCurrentSection = 0;
    Model* m_pModel;
};

} // namespace VX
