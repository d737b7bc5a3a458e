#pragma once

#include "vx/gp/Rect.h"
#include "vx/mapwright/IAssignable.h"
#include "vx/mapwright/IAssignmentSupport.h"
#include "vx/twl/Bar.h"
#include "vx/twl/ControlSignals.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

namespace TWL
{
class Button;
class Dragger;
class Label;
} // namespace TWL

/// An assignable element of a controller picture: a bar whose first child "Label" shows the control's
/// assignment label (a selectable text edit: a double click edits it). The element and its label carry
/// "mouseInput" = "true", so that box selection leaves presses on them to them. A press on the element
/// or its label asks to select the control (the select mode from the modifier keys), the second press of
/// a double click asks for the assignment view, a finished label edit asks to rename the control.
class AssignableWidgetBase : public TWL::Bar, public IAssignable
{
public:
    using tSignals =
        TWL::DETAIL::ControlSignals<void(const std::string&, IAssignmentSupport::eSelectMode), // 0 select
                                    void(),                                                    // 1 activate
                                    void(const std::string&, const std::string&)>;             // 2 rename
    enum eSignal : std::size_t
    {
        eSignalSelect = 0,
        eSignalActivate = 1,
        eSignalRename = 2,
    };

    AssignableWidgetBase();
    ~AssignableWidgetBase() override;

    /// Replaces the slot of signal N.
    template <std::size_t N>
    void connect(const typename tSignals::template tSlot<N>& slot)
    {
        m_aSignals.connect<N>(slot);
    }

    /// Command (Ctrl here) first: 2, else Shift: 1, else 0.
    static IAssignmentSupport::eSelectMode selectModeForModifiers(std::uint32_t modifiers);
    /// Asks to select the control as a press with the keys of `mode` does (the keyboard's way to it).
    void select(IAssignmentSupport::eSelectMode mode) { m_aSignals.emit<eSignalSelect>(m_strName, mode); }

    const std::string& getAssignmentName() const { return m_strName; }
    void setAssignmentName(const std::string& name) { m_strName = name; }
    /// The caption of the inner control; the base has none.
    virtual void setCaption(const std::string&) {}

    void setLabelText(const std::string& text) override;
    /// Shows or hides the label's text only: the element, its inner control and the label's box stay
    /// drawn and selectable either way.
    void setLabelShown(bool shown);
    bool isLabelShown() const { return m_bLabelShown; }
    /// The label's text as last set, also while it is hidden.
    const std::string& getLabelText() const { return m_strLabelText; }
    std::shared_ptr<TWL::SelectableTextEdit> getTextEdit() const override { return m_pLabel; }
    /// The label's rectangle in window coordinates: the area box selection tests.
    GP::Rect getSelectableRect() const;

    void onMouse(unsigned id, UIA::MouseEventData* data) override;

private:
    void onLabelEditEnded();

    tSignals m_aSignals;
    std::string m_strName;
    std::string m_strLabelText;
    bool m_bLabelShown = true;
    std::shared_ptr<TWL::SelectableTextEdit> m_pLabel;
};

/// The show-all-labels rule for one picture element that carries a "selected" attribute: an effectively
/// enabled element is drawn, a disabled one (a page set hides it) is not; its label's text shows when
/// `showAll` is set or the element is selected. Elements without the attribute are left alone.
void applyLabelVisibility(TWL::Widget& element, bool showAll);

/// An assignable element with an inner control of type T as second child, created disabled: a
/// `TWL::Button` or `TWL::Label` named "Button", a `TWL::Dragger` named "Dragger". Each kind shows the
/// caption (the label kind is empty until one is set).
template <class T>
class AssignableWidget : public AssignableWidgetBase
{
public:
    AssignableWidget();
    ~AssignableWidget() override;

    const std::shared_ptr<T>& getControl() const { return m_pControl; }
    void setCaption(const std::string& caption) override;

private:
    std::shared_ptr<T> m_pControl;
};

extern template class AssignableWidget<TWL::Button>;
extern template class AssignableWidget<TWL::Label>;
extern template class AssignableWidget<TWL::Dragger>;

} // namespace VX
