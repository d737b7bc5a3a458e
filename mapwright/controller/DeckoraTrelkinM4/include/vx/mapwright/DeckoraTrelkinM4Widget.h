#pragma once

#include "vx/mapwright/ControllerWidget.h"
#include "vx/mapwright/IGuiPageSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace VX
{

namespace TWL
{
class Button;
}
template <class T>
class AssignableWidget;

/// The picture of the Deckora Trelkin M4: below the page menu, five strips left to right (left FX, left
/// EQ and filter, middle, right EQ and filter, right FX), built in code without positions or sizes; every
/// look comes from the "M4_" style classes. The two-button columns of the FX and EQ strips show their
/// selection themselves (the widget's selected state); every other element gets the main window's frame.
class DeckoraTrelkinM4Widget : public ControllerWidget, public IGuiSinglePageSupport
{
public:
    explicit DeckoraTrelkinM4Widget(Model* model);
    ~DeckoraTrelkinM4Widget() override;

    /// False for the control of a self-selecting element (case matters), true for any other name.
    bool useAutoSelectionFrameForAssignment(const std::string& name) const override;
    /// Selects every self-selecting element of the control; nothing for another name.
    void selectAssignment(const std::string& name) override;
    /// Deselects every self-selecting element.
    void deselectAssignment() override;

    /// The page entries only, of which the M4 has none: its elements are relabelled by the main window
    /// (`updateAssignmentLabels`).
    void updatePageEntries(unsigned pageSet) override;
    /// The one page menu, whatever the set.
    std::shared_ptr<TWL::ButtonMenu> getPageMenu(unsigned pageSet) override;
    Model* getModel() const override { return m_pModel; }

    /// The elements that show their own selection, in the order the strips made them.
    const std::vector<std::shared_ptr<AssignableWidget<TWL::Button>>>& getSelfSelectingElements() const
    {
        return m_vecSelfSelecting;
    }

    /// An element with an inner control ("Button") or with its label only.
    enum class eElementKind
    {
        eButton,
        eLabel,
    };
    /// The style classes of an element's widgets; null keeps the framework's default.
    struct tElementStyle
    {
        const char* bar;
        const char* label;
        const char* control;
        const char* labelFace;
        const char* labelEditor;
    };

private:
    void createMiddlePanel();
    void createFXPanel(bool left);
    void createEqFilterPanel(bool left);
    /// The rows of one kind of side strip, both channels.
    struct tStrip;
    /// A side strip into the item panel: the rows above the column, the two-button column (its elements
    /// join the self-selecting list, the upper first), the rows below.
    void createStrip(bool left, const tStrip& strip);

    /// One element of the picture, made by the element rule (empty caption, maximal breadth and length by
    /// extent, filed outside every page set, bound to the model) and styled slot by slot.
    std::shared_ptr<AssignableWidgetBase> insertM4Element(const std::shared_ptr<TWL::Bar>& parent,
                                                          const char* name, const char* childName,
                                                          eElementKind kind, TWL::eWidgetAlignment alignment,
                                                          const tElementStyle& style);
    /// `insertM4Element` for a button element that shows its selection itself.
    void insertSelfSelectingElement(const std::shared_ptr<TWL::Bar>& parent, const char* name,
                                    const char* childName, TWL::eWidgetAlignment alignment,
                                    const tElementStyle& style);

    std::shared_ptr<TWL::ButtonMenu> m_pPageMenu;
    std::shared_ptr<TWL::Bar> m_pMainPanel;
    std::shared_ptr<TWL::Bar> m_pItemPanel;
    Model* m_pModel;
    std::vector<std::shared_ptr<AssignableWidget<TWL::Button>>> m_vecSelfSelecting;
};

} // namespace VX
