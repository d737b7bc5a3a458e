/*
 * Builds elements of a picture that can be selected, activated and renamed, each made of an
 * editable label and, in the template, one disabled control. Presses on the element or on the
 * label's face become select signals carrying the element's name and a mode taken from the
 * modifier keys; double clicks and the start of an edit become activate signals. The element keeps
 * its label text apart from what the label displays, so hiding the label loses nothing, and the
 * end of an edit is judged against that stored text.
 */
#include "vx/mapwright/AssignableWidget.h"

#include "vx/twl/Button.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Label.h"
#include "vx/twl/Pane.h"
#include "vx/twl/SelectableTextEdit.h"
#include "vx/uia/EventData.h"

namespace VX
{

namespace
{

constexpr const char* s_strMouseInputAttribute = "mouseInput";

/// The widget's rectangle in window coordinates.
GP::Rect windowRectOf(const TWL::Widget& widget)
{
    const GP::Point origin = widget.getOrigin();
    const GP::Point p = widget.getTranslatedLocalToWindow(GP::Point{-origin.x, -origin.y});
    return GP::Rect{p.x, p.y, p.x + widget.getSize().x, p.y + widget.getSize().y};
}

void styleControl(TWL::Button& button)
{
    button.style("", nullptr);
}

void styleControl(TWL::Label& label)
{
    label.style("", nullptr);
}

void styleControl(TWL::Dragger& dragger)
{
    dragger.style("", 0, 128, TWL::eAlignBottomToTop, nullptr, false);
}

template <class T>
void showCaption(T& control, const std::string& caption)
{
    control.setText(caption);
}

// Overload resolution picks this one for a Dragger pointer; Button and Label pointers convert to
// const void*, so both of those children are named "Button".
const char* controlName(const TWL::Dragger*)
{
    return "Dragger";
}

const char* controlName(const void*)
{
    return "Button";
}

} // namespace

IAssignable::~IAssignable() = default;

AssignableWidgetBase::AssignableWidgetBase() : m_pLabel(std::make_shared<TWL::SelectableTextEdit>())
{
    setAttribute(s_strMouseInputAttribute, "true");
    m_pLabel->style("", nullptr);
    m_pLabel->setAttribute(s_strMouseInputAttribute, "true");
    insertChild(m_pLabel, "Label");
    // The label's face selects like the element; its double click (which opens the editor) also asks for
    // the assignment view.
    m_pLabel->getButton()->connect<TWL::Button::eSignalPress>(
        [this](const TWL::Button::tSignalData* data, const GP::Point&)
        {
            // A press flagged as a double click emits no selection, so with Command held it does
            // not toggle the element once more.
            if (!data->doubleClick)
                m_aSignals.emit<eSignalSelect>(m_strName, selectModeForModifiers(data->modifiers));
        });
    m_pLabel->connect<TWL::SelectableTextEdit::eSignalEditing>([this]
                                                               { m_aSignals.emit<eSignalActivate>(); });
    m_pLabel->connect<TWL::SelectableTextEdit::eSignalButton>([this] { onLabelEditEnded(); });
}

AssignableWidgetBase::~AssignableWidgetBase()
{
    // The label may outlive the element (another owner): its slots must not call back into it.
    m_pLabel->getButton()->connect<TWL::Button::eSignalPress>(nullptr);
    m_pLabel->connect<TWL::SelectableTextEdit::eSignalEditing>(nullptr);
    m_pLabel->connect<TWL::SelectableTextEdit::eSignalButton>(nullptr);
}

// Command is tested first and wins when Shift is held too; other modifiers leave a plain replacing
// selection.
IAssignmentSupport::eSelectMode AssignableWidgetBase::selectModeForModifiers(std::uint32_t modifiers)
{
    if ((modifiers & UIA::eModCommand) != 0)
        return IAssignmentSupport::eSelectAddToggle;
    if ((modifiers & UIA::eModShift) != 0)
        return IAssignmentSupport::eSelectRange;
    return IAssignmentSupport::eSelectReplace;
}

void AssignableWidgetBase::setLabelText(const std::string& text)
{
    m_strLabelText = text;
    // A hidden label stays empty; the stored text appears when setLabelShown(true) restores it.
    m_pLabel->setText(m_bLabelShown ? text : std::string());
}

void AssignableWidgetBase::setLabelShown(bool shown)
{
    if (shown == m_bLabelShown)
        return;
    m_bLabelShown = shown;
    m_pLabel->setText(shown ? m_strLabelText : std::string());
}

void applyLabelVisibility(TWL::Widget& element, bool showAll)
{
    const std::string* selected = element.getAttribute("selected");
    // Elements without the "selected" attribute take no part and keep their visibility.
    if (selected == nullptr)
        return;
    element.setVisible(element.isEnabled());
    // An attribute value other than "false" counts as selected. An element of another class gets
    // only the visibility set above.
    if (auto* assignable = dynamic_cast<AssignableWidgetBase*>(&element))
        assignable->setLabelShown(showAll || *selected != "false");
}

GP::Rect AssignableWidgetBase::getSelectableRect() const
{
    return windowRectOf(*m_pLabel);
}

void AssignableWidgetBase::onMouse(unsigned id, UIA::MouseEventData* data)
{
    switch (id)
    {
    // The ids arriving here are the event constants plus one.
    case eMousePressed + 1:
        m_aSignals.emit<eSignalSelect>(m_strName, selectModeForModifiers(data->modifiers));
        break;
    case eMouseDoubleClick + 1:
        m_aSignals.emit<eSignalActivate>();
        break;
    default:
        break;
    }
}

void AssignableWidgetBase::onLabelEditEnded()
{
    const std::string text = m_pLabel->getButton()->getText();
    // A hidden label holds an empty text, so ending an untouched edit there must not rename the
    // element to nothing. With "Play" stored and the label hidden, "" is ignored while "Cue" is
    // stored and signalled.
    if (text == m_strLabelText || (!m_bLabelShown && text.empty()))
        return;
    m_strLabelText = text;
    m_aSignals.emit<eSignalRename>(m_strName, text);
}

template <class T>
AssignableWidget<T>::AssignableWidget() : m_pControl(std::make_shared<T>())
{
    styleControl(*m_pControl);
    m_pControl->setEnabled(false);
    insertChild(m_pControl, controlName(static_cast<const T*>(nullptr)));
}

template <class T>
AssignableWidget<T>::~AssignableWidget() = default;

template <class T>
void AssignableWidget<T>::setCaption(const std::string& caption)
{
    showCaption(*m_pControl, caption);
}

// The template's members are defined in this source file, so each control type needs its
// instantiation here to link, and a matching styleControl overload to compile.
template class AssignableWidget<TWL::Button>;
template class AssignableWidget<TWL::Label>;
template class AssignableWidget<TWL::Dragger>;

} // namespace VX
