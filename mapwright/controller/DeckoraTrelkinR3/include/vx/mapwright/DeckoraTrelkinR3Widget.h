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
class DeckoraTrelkinR3MasterDeckWidget;
class DeckoraTrelkinR3SideDeckWidget;
class IAssignable;
class INavigationWidget;

/// The picture of the Deckora Trelkin R3: a navigation strip of three equal fields over a stack that shows
/// one device section at a time ("LeftDeck" 0, "MasterDeck" 1, "RightDeck" 2). The pages register every
/// control through `addAssignableWidget`, per section; box selection hits only the shown section's
/// controls. The jog wheels, level meters and channel effect-assign buttons (the own-selection list) show
/// their selection through their selected state instead of a frame. Starts on the left deck, whatever the
/// model's current section. Main thread only.
class DeckoraTrelkinR3Widget : public ControllerWidget
{
public:
    using tLabelElement = AssignableWidget<TWL::Label>;

    explicit DeckoraTrelkinR3Widget(Model* model);
    ~DeckoraTrelkinR3Widget() override;

    static const std::string& getClassStatic();
    /// "DeckoraTrelkinR3Widget".
    const std::string& getClass() const override;

    /// The layer bar of the shown page, whatever the id.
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
    /// At a release on another page's dragger than the last release's, that page's box is first replayed
    /// empty (selecting nothing), so that a preview left there is answered.
    void selectBoxedWidgetsLocal(const std::weak_ptr<TWL::BoxDragger>& dragger, const GP::Rect& rect,
                                 bool tracking) override;
    Model* getModel() const override { return m_pModel; }

    /// Shows the page of `section`; with `selectInModel` a change of page also selects that section in the
    /// model. With `syncNavigation` the navigation strip marks the section (redrawn) and the model follows
    /// the shown section when it differs. The navigation strip calls it with (section, true, false).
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
    const std::map<std::string, std::shared_ptr<IAssignable>>& getSectionRegistry(unsigned section) const;
    const std::shared_ptr<INavigationWidget>& getNavigationWidget() const { return m_pNavigation; }
    const std::shared_ptr<TWL::Stack>& getStack() const { return m_pStack; }

private:
    /// The layer bar of the page of a section; null out of range.
    std::shared_ptr<TWL::Bar> layerOf(unsigned section) const;

    std::array<std::map<std::string, std::shared_ptr<IAssignable>>, 3> m_aRegistries;
    std::vector<std::shared_ptr<tLabelElement>> m_vecOwnSelection;
    std::shared_ptr<INavigationWidget> m_pNavigation;
    std::shared_ptr<DeckoraTrelkinR3SideDeckWidget> m_pLeftDeck;
    std::shared_ptr<DeckoraTrelkinR3MasterDeckWidget> m_pMasterDeck;
    std::shared_ptr<DeckoraTrelkinR3SideDeckWidget> m_pRightDeck;
    std::weak_ptr<TWL::BoxDragger> m_pLastBoxDragger;
    std::shared_ptr<TWL::Stack> m_pStack;
    unsigned m_nCurrentSection = 0;
    Model* m_pModel;
};

} // namespace VX
