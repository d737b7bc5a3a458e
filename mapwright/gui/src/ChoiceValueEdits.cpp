/*
 * Builds labelled drop-down edits for choices such as button behaviour, LED mode, colour mode and
 * knob display. A common bar holds the title and the menu button; each concrete edit fills the
 * menu in its constructor. Picking an item runs its stored action, which first changes the caption
 * and then emits `valueChanged`, so the model behind the signal is told only of user choices. A
 * value that comes from outside changes the caption without a signal. Title tables are indexed by
 * the value itself, so their order has to follow the enumerations.
 */
#include "vx/mapwright/ChoiceValueEdits.h"

#include "vx/twl/ButtonMenu.h"
#include "vx/twl/Label.h"
#include "vx/twl/MenuBar.h"

#include <utility>

namespace VX
{

namespace
{

using IM = HWL2::IMidiAssignment;

/// The several-values text, else the title of the value.
template <class T>
std::string choiceText(const Multiple<T>& value, const std::vector<std::string>& titles)
{
    // Several values are tested first, so the carried value need not have a title then. A single
    // value outside the table makes `at` throw `std::out_of_range`.
    return value.hasSeveralValues() ? std::string(kMultipleValueName)
                                    : titles.at(std::size_t(value.getValue()));
}

// The position is the `LEDControlType` value. "Hybrid" has to stay last, because the edit leaves
// it out by building one item fewer.
const std::vector<std::string> s_vecLEDControlTitles = {"For MIDI In", "For MIDI Out", "Hybrid"};

} // namespace

// --- the common bar ---

ChoiceValueEdit::ChoiceValueEdit(const std::string& title, const char* menuName)
{
    style(TWL::eAlignLeftToRight, nullptr);
    styleBreadthMax();
    auto label = std::make_shared<TWL::Label>();
    // The label must stay the first child: KnobBipolarDisplayEdit fetches it from the front of the
    // children to hide it.
    insertChild(label, "Label");
    label->style(title, "LeftColumn");
    m_pMenuButton = std::make_shared<TWL::ButtonMenu>();
    insertChild(m_pMenuButton, menuName);
    // The caption stays empty until a derived class shows a text. Edits that take their value
    // later, such as ButtonReactionEdit or SelectionButton, start out blank.
    m_pMenuButton->style("", "AssignMenuStyle");
    m_pMenuButton->setCanFocus(true);
    setFlex(m_pMenuButton);
}

ChoiceValueEdit::~ChoiceValueEdit() = default;

// The actions passed by the derived edits capture a plain `this`, so they must not run once the
// edit is gone.
void ChoiceValueEdit::addItem(const std::string& text, std::function<void()> action)
{
    m_pMenuButton->getMenuBar()->addItem(text, std::move(action));
}

// Changes only the caption. Emitting is left to the callers, which is why this can also show a
// value coming from the model.
void ChoiceValueEdit::showText(const std::string& text)
{
    m_pMenuButton->setText(text);
}

// --- ButtonTypeEdit ---

const std::vector<std::string> ButtonTypeEdit::m_ButtonTypeTitles = {"Toggle", "Trigger", "Gate", "Inc"};

ButtonTypeEdit::ButtonTypeEdit(IM::eMidiRemoteType midiType, Multiple<eButtonBehavior> behavior)
    : ChoiceValueEdit("Mode", "TypeMenu")
{
    for (unsigned value = 0; value < m_ButtonTypeTitles.size(); ++value)
    {
        // The action carries the behaviour itself and not the menu position, so items left out for
        // a note do not shift the meaning of those after them.
        const auto item = eButtonBehavior(value);
        // A note is on while held or toggled: it has no trigger and no increment.
        if (midiType == IM::eNote &&
            (item == HWL2::IButtonAssignment::eTrigger || item == HWL2::IButtonAssignment::eIncrement))
            continue;
        addItem(m_ButtonTypeTitles[value], [this, item] { selectValue(item); });
    }
    // Uses the full title table, so a stored behaviour that the menu leaves out still gets its
    // caption.
    showText(choiceText(behavior, m_ButtonTypeTitles));
}

ButtonTypeEdit::~ButtonTypeEdit() = default;

// The title lookup comes first: a behaviour without a title throws before the signal goes out.
void ButtonTypeEdit::selectValue(eButtonBehavior behavior)
{
    showText(m_ButtonTypeTitles.at(behavior));
    valueChanged(behavior);
}

// --- ButtonLEDControl ---

ButtonLEDControl::ButtonLEDControl(Multiple<LEDControlType> type, bool hybridOffered)
    : ChoiceValueEdit("LED On", "TypeMenu")
{
    const unsigned count = hybridOffered ? 3 : 2;
    for (unsigned value = 0; value < count; ++value)
        addItem(s_vecLEDControlTitles[value], [this, value] { selectValue(LEDControlType(value), true); });
    // The initial value goes through `selectValue` with `emit` false, so building the edit does
    // not report a change.
    if (type.hasSeveralValues())
        showText(kMultipleValueName);
    else
        selectValue(type.getValue(), false);
}

ButtonLEDControl::~ButtonLEDControl() = default;

void ButtonLEDControl::selectValue(LEDControlType type, bool emit)
{
    // A type without a title leaves the caption as it was instead of throwing; with `emit` set it
    // is still passed on.
    if (type < s_vecLEDControlTitles.size())
        showText(s_vecLEDControlTitles[type]);
    if (emit)
        valueChanged(type);
}

// --- ButtonLEDStyle ---

ButtonLEDStyle::ButtonLEDStyle(Multiple<LEDStyleType> style, LEDColorType colorType, bool colorBit,
                               bool colorBitInverted)
    : ChoiceValueEdit("LED Mode", "TypeMenu"), m_eColorType(colorType), m_bColorBitInverted(colorBitInverted)
{
    // An item number packs shape and colour: item / 2 picks Dot, Bar or Pan, and an odd number
    // means blue. So 3 is "Blue Bar" and 4 is Pan in the base colour. Only the strip knob offers
    // the blue items; RGB offers the three shapes, other colour types Dot and Bar.
    std::vector<unsigned> items;
    if (colorType == eLEDColorStripKnob)
        items = {0, 1, 2, 3, 4, 5};
    else if (colorType == eLEDColorRGB)
        items = {0, 2, 4};
    else
        items = {0, 2};
    for (unsigned item : items)
        addItem(itemText(item), [this, item] { selectItem(item, true); });

    if (style.hasSeveralValues())
    {
        showText(kMultipleValueName);
        return;
    }
    const unsigned value = style.getValue();
    // Bit 1 of the style means Dot and wins over bit 2, which means Pan; with neither set it is
    // Bar. Style 2 with the colour bit set and no inversion gives 4, then 5: "Blue Pan".
    unsigned item = (value & 1u) != 0 ? 0u : (value & 2u) != 0 ? 4u : 2u;
    if (colorBit != colorBitInverted)
        ++item;
    selectItem(item, false);
}

ButtonLEDStyle::~ButtonLEDStyle() = default;

std::string ButtonLEDStyle::itemText(unsigned item) const
{
    static const char* const s_aShapes[] = {"Dot", "Bar", "Pan"};
    if (item >= kItemCount)
        return {};
    const std::string shape = s_aShapes[item / 2];
    if ((item & 1u) != 0)
        return "Blue " + shape;
    // The base colour is named only for the strip knob, where it has to be told from blue.
    return m_eColorType == eLEDColorStripKnob ? "Orange " + shape : shape;
}

void ButtonLEDStyle::selectItem(unsigned item, bool emit)
{
    // Keeps the table lookup below in range: an unknown item changes neither caption nor value.
    if (item >= kItemCount)
        return;
    showText(itemText(item));
    if (!emit)
        return;
    static const LEDStyleType s_aStyles[] = {eLEDStyleDot, eLEDStyleBar, eLEDStylePan};
    // Reverses the constructor's decoding, so a stored choice reads back as the same item. With
    // inversion, item 5 sends Pan with the colour bit false, and false with inversion gives the
    // odd item again.
    const bool colorBit = ((item & 1u) != 0) != m_bColorBitInverted;
    valueChanged(s_aStyles[item / 2], colorBit);
}

// --- ButtonReactionEdit ---

const std::vector<std::string> ButtonReactionEdit::m_buttonActionTitles = {"Up", "Down"};
// Same order as the button titles, so a reaction value means the same in both: 0 is "Up" or
// "Release", 1 is "Down" or "Touch".
const std::vector<std::string> ButtonReactionEdit::m_capActionTitles = {"Release", "Touch"};

ButtonReactionEdit::ButtonReactionEdit(bool capTitles)
    : ChoiceValueEdit("Action on", "ActionMenu"), m_bCapTitles(capTitles)
{
    // No caption is set here; it appears with `setValueFrom` or the first choice.
    for (unsigned value = 0; value < 2; ++value)
        addItem(titles()[value], [this, value] { selectValue(eButtonReaction(value)); });
}

ButtonReactionEdit::~ButtonReactionEdit() = default;

const std::vector<std::string>& ButtonReactionEdit::titles() const
{
    return m_bCapTitles ? m_capActionTitles : m_buttonActionTitles;
}

void ButtonReactionEdit::selectValue(eButtonReaction reaction)
{
    showText(titles().at(reaction));
    valueChanged(reaction);
}

void ButtonReactionEdit::setValueFrom(Multiple<eButtonReaction> reaction)
{
    showText(choiceText(reaction, titles()));
}

// --- KnobBipolarDisplayEdit ---

const std::vector<std::string> KnobBipolarDisplayEdit::m_knobBipolarDisplayTitle = {"Unipolar", "Bipolar"};

// The base constructor has already inserted the title label as first child when this initializer
// runs. The cast is unchecked and relies on that order.
KnobBipolarDisplayEdit::KnobBipolarDisplayEdit()
    : ChoiceValueEdit("Display", "BipolarDisplayMenu"),
      m_pLabel(std::static_pointer_cast<TWL::Label>(getChildren().front()))
{
    for (unsigned value = 0; value < 2; ++value)
        addItem(m_knobBipolarDisplayTitle[value], [this, value] { selectValue(eKnobBipolarDisplay(value)); });
}

KnobBipolarDisplayEdit::~KnobBipolarDisplayEdit() = default;

void KnobBipolarDisplayEdit::selectValue(eKnobBipolarDisplay display)
{
    showText(m_knobBipolarDisplayTitle.at(display));
    valueChanged(display);
}

void KnobBipolarDisplayEdit::setValueFrom(Multiple<eKnobBipolarDisplay> display)
{
    showText(choiceText(display, m_knobBipolarDisplayTitle));
}

// Affects only the title; the menu button keeps its own visibility.
void KnobBipolarDisplayEdit::showLabel(bool show)
{
    m_pLabel->setVisible(show);
}

// --- KnobDisplayDirectionEdit ---

const std::vector<std::string> KnobDisplayDirectionEdit::m_knobDisplayDirectionTitles = {"Horizontal",
                                                                                         "Vertical"};

KnobDisplayDirectionEdit::KnobDisplayDirectionEdit() : ChoiceValueEdit("Display", "DisplayDirectionMenu")
{
    for (unsigned value = 0; value < 2; ++value)
        addItem(m_knobDisplayDirectionTitles[value],
                [this, value] { selectValue(eKnobDisplayDirection(value)); });
}

KnobDisplayDirectionEdit::~KnobDisplayDirectionEdit() = default;

void KnobDisplayDirectionEdit::selectValue(eKnobDisplayDirection direction)
{
    showText(m_knobDisplayDirectionTitles.at(direction));
    valueChanged(direction);
}

void KnobDisplayDirectionEdit::setValueFrom(Multiple<eKnobDisplayDirection> direction)
{
    showText(choiceText(direction, m_knobDisplayDirectionTitles));
}

// --- SelectionButton ---

const SelectionButton::tValueMap SelectionButton::s_collKeyZoneTypeSelection = {{0, "Off"},
                                                                                {1, "Note Range"}};
// The keys are the values emitted and looked up, so changing a key changes what a choice means,
// while changing a text alters only the display.
const SelectionButton::tValueMap SelectionButton::s_collKeyZoneVelocityCurves = {
    {0, "Soft 3"}, {1, "Soft 2"}, {2, "Soft 1"}, {3, "Linear"},
    {4, "Hard 1"}, {5, "Hard 2"}, {6, "Hard 3"}, {7, "Fixed to Max"}};
const SelectionButton::tValueMap SelectionButton::s_collLedModeSelection = {{0, "Bar"}, {1, "Dot"}};
const SelectionButton::tValueMap SelectionButton::s_collOnOffSelection = {{0, "Off"}, {1, "On"}};
const SelectionButton::tValueMap SelectionButton::s_collTouchstripModeSelection = {
    {0, "Standard"}, {1, "Spring"}, {2, "Ball"}, {3, "Stepped"}};
const SelectionButton::tValueMap SelectionButton::s_collTouchstripAbsRel = {{0, "Absolute"}, {1, "Relative"}};
const SelectionButton::tValueMap SelectionButton::s_collDisplaySelection = {{0, "Unipolar"}, {1, "Bipolar"}};

SelectionButton::SelectionButton(const std::string& title, const tValueMap& values)
    : ChoiceValueEdit(title, "ButtonMenu"), m_rValues(values)
{
    for (const auto& entry : m_rValues)
    {
        // Copied out of the entry so that the action owns its number and does not refer to the
        // loop variable.
        const unsigned value = entry.first;
        addItem(entry.second, [this, value] { selectValue(value); });
    }
}

SelectionButton::~SelectionButton() = default;

void SelectionButton::selectValue(unsigned value)
{
    // Looked up first: an unknown value throws before the text or the signal is touched.
    const std::string& text = m_rValues.at(value);
    showText(text);
    valueChanged(value);
}

// Counterpart of `selectValue` for values from outside: no signal. A single value missing from the
// map throws.
void SelectionButton::setValue(Multiple<unsigned> value)
{
    if (value.hasSeveralValues())
    {
        showText(kMultipleValueName);
        return;
    }
    showText(m_rValues.at(value.getValue()));
}

// --- ColorModeEdit ---

const std::vector<std::string> ColorModeEdit::m_ColorModeTitles = {"Single", "Dual", "HSB", "Indexed"};

ColorModeEdit::ColorModeEdit(Multiple<eLEDColorMode> mode, bool hsbOffered, bool fullModesOffered)
    : ChoiceValueEdit("Color Mode", "TypeMenu")
{
    using IL = HWL2::ILEDProperties;
    // Single and Dual are offered in any case. HSB needs both flags: `hsbOffered` has no effect
    // without `fullModesOffered`.
    std::vector<eLEDColorMode> modes = {IL::eSingle, IL::eDual};
    if (fullModesOffered)
    {
        if (hsbOffered)
            modes.push_back(IL::eHSB);
        modes.push_back(IL::eIndexed);
    }
    // Titles are picked by mode value, not by menu position, so "Indexed" keeps its title when HSB
    // is left out before it.
    for (eLEDColorMode item : modes)
        addItem(m_ColorModeTitles[item], [this, item] { selectValue(item); });
    showText(choiceText(mode, m_ColorModeTitles));
}

ColorModeEdit::~ColorModeEdit() = default;

void ColorModeEdit::selectValue(eLEDColorMode mode)
{
    showText(m_ColorModeTitles.at(mode));
    valueChanged(mode);
}

} // namespace VX
