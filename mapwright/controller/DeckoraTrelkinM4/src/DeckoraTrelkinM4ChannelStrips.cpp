/*
 * Builds the side strips of the picture, FX and EQ with filter, from constant tables.
 * createFXPanel and createEqFilterPanel each choose a set of tables, and createStrip turns it into
 * widgets: the rows above the column, the two-button column, then the rows below. One table row
 * serves both channels, with the left flag choosing the names, so a change to a row's kind or
 * style reaches both sides. Column buttons take the self-selecting route and the other rows the
 * ordinary one. The item panel must exist before a strip is made.
 */
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"
#include "vx/twl/Bar.h"

#include <cstddef>
#include <iterator>

namespace VX
{

namespace DETAIL
{

/// One element of a strip: its child name, its control on the left and on the right channel.
struct tM4StripElement
{
    // Child names may repeat between strips, as "Button1" does on both sides, because each strip
    // has a panel of its own. Control names tell the channels apart.
    const char* leftChild;
    const char* rightChild;
    const char* leftName;
    const char* rightName;
    // Used for the rows above and below the column. The column's buttons are inserted without it,
    // since insertSelfSelectingElement makes button elements by definition.
    DeckoraTrelkinM4Widget::eElementKind kind;
    // Dereferenced without a test, so each row needs a style. The tables point to constants of
    // static storage, which stay valid for the whole run.
    const DeckoraTrelkinM4Widget::tElementStyle* style;
};

} // namespace DETAIL

namespace
{

namespace M4 = HWL2::Deckora::TrelkinM4;
using tStyle = DeckoraTrelkinM4Widget::tElementStyle;
using eKind = DeckoraTrelkinM4Widget::eElementKind;
using tStripElement = DETAIL::tM4StripElement;

// The slots are bar, label, control, label face and label editor, in that order. The two nulls
// leave the label's face and editor with the default look.
constexpr tStyle s_aKnob{"M4_bar_knob", "M4_label_knob", "M4_knob", nullptr, nullptr};
constexpr tStyle s_aFilterKnob{"M4_bar_knob", "M4_label_knob_big", "M4_knob", nullptr, nullptr};
constexpr tStyle s_aDial{"M4_bar_dial", "M4_label_knob_big", "M4_dial", nullptr, nullptr};
constexpr tStyle s_aSelect{"M4_bar_btn", "M4_label_OnButton", nullptr, nullptr, nullptr};
/// The pads and the macro button keep the default label.
constexpr tStyle s_aPad{"M4_bar_btn_big", nullptr, nullptr, nullptr, nullptr};
constexpr tStyle s_aMacro{"M4_bar_btn", nullptr, nullptr, nullptr, nullptr};
// The control slot is null because the fader is a label-only element: it has no inner control to
// style. Its label face and editor get their own classes instead.
constexpr tStyle s_aFader{"M4_bar_fader", "M4_label_Fader", nullptr, "M4_textbutton_fader",
                          "M4_textedit_fader"};
/// The two-button columns: the upper button labelled below its drawing, the lower one above.
constexpr tStyle s_aColumnUpper{"M4_bar_btn_small", "M4_label_down_left", "M4_btn_small_left",
                                "M4_textbutton_down", "M4_textedit_down"};
constexpr tStyle s_aColumnLower{"M4_bar_btn_small", "M4_label_up_right", "M4_btn_small_right",
                                "M4_textbutton_up", "M4_textedit_up"};

/// The FX strip above its column.
constexpr tStripElement s_aFXUpper[] = {
    {"KnobDW", "KnobDW", M4::POTI_LEFT_DW_ID, M4::POTI_RIGHT_DW_ID, eKind::eButton, &s_aKnob},
    {"KnobFX", "KnobFX", M4::POTI_LEFT_FX_ID, M4::POTI_RIGHT_FX_ID, eKind::eButton, &s_aKnob},
    {"ButtonSelect", "ButtonSelect", M4::BUTTON_LEFT_SELECT_ID, M4::BUTTON_RIGHT_SELECT_ID, eKind::eLabel,
     &s_aSelect},
    {"KnobDeckC", "KnobDeckD", M4::POTI_LEFT_DECK_C_ID, M4::POTI_RIGHT_DECK_D_ID, eKind::eButton, &s_aKnob},
    {"Dial", "Dial", M4::DIAL_LEFT_ID, M4::DIAL_RIGHT_ID, eKind::eButton, &s_aDial}};
/// The FX strip's column. On the right the upper button is the unit's "FocusB" and the lower "FocusD",
/// under the names of the left side's layout.
constexpr tStripElement s_aFXColumn[] = {
    {"ButtonC", "ButtonD", M4::BUTTON_LEFT_C_ID, M4::BUTTON_RIGHT_B_ID, eKind::eButton, &s_aColumnUpper},
    {"ButtonA", "ButtonB", M4::BUTTON_LEFT_A_ID, M4::BUTTON_RIGHT_D_ID, eKind::eButton, &s_aColumnLower}};
/// The FX strip below its column.
constexpr tStripElement s_aFXLower[] = {
    {"Button1", "Button1", M4::BUTTON_LEFT_1_ID, M4::BUTTON_RIGHT_1_ID, eKind::eLabel, &s_aPad},
    {"Button2", "Button2", M4::BUTTON_LEFT_2_ID, M4::BUTTON_RIGHT_2_ID, eKind::eLabel, &s_aPad},
    {"Button3", "Button3", M4::BUTTON_LEFT_3_ID, M4::BUTTON_RIGHT_3_ID, eKind::eLabel, &s_aPad},
    {"Button4", "Button4", M4::BUTTON_LEFT_4_ID, M4::BUTTON_RIGHT_4_ID, eKind::eLabel, &s_aPad},
    {"ButtonMacro", "ButtonMacro", M4::BUTTON_LEFT_MACRO_ID, M4::BUTTON_RIGHT_MACRO_ID, eKind::eLabel,
     &s_aMacro}};

/// The EQ and filter strip above its column.
constexpr tStripElement s_aEqUpper[] = {
    {"KnobGain", "KnobGain", M4::POTI_LEFT_GAIN_ID, M4::POTI_RIGHT_GAIN_ID, eKind::eButton, &s_aKnob},
    {"KnobHi", "KnobHi", M4::POTI_LEFT_HI_ID, M4::POTI_RIGHT_HI_ID, eKind::eButton, &s_aKnob},
    {"KnobMid", "KnobMid", M4::POTI_LEFT_MID_ID, M4::POTI_RIGHT_MID_ID, eKind::eButton, &s_aKnob},
    {"KnobLow", "KnobLow", M4::POTI_LEFT_LOW_ID, M4::POTI_RIGHT_LOW_ID, eKind::eButton, &s_aKnob},
    {"KnobFilter", "KnobFilter", M4::POTI_LEFT_FILTER_ID, M4::POTI_RIGHT_FILTER_ID, eKind::eButton,
     &s_aFilterKnob}};
// Both channels use the same child names here, unlike the FX column, because the buttons carry the
// same numbers on either side.
constexpr tStripElement s_aEqColumn[] = {{"ButtonFX1", "ButtonFX1", M4::BUTTON_LEFT_FX_1_ID,
                                          M4::BUTTON_RIGHT_FX_1_ID, eKind::eButton, &s_aColumnUpper},
                                         {"ButtonFX2", "ButtonFX2", M4::BUTTON_LEFT_FX_2_ID,
                                          M4::BUTTON_RIGHT_FX_2_ID, eKind::eButton, &s_aColumnLower}};
// A table of one row still goes through the common loop, so the fader needs no special case in
// createStrip.
constexpr tStripElement s_aEqLower[] = {
    {"Fader", "Fader", M4::POTI_LEFT_FADER_ID, M4::POTI_RIGHT_FADER_ID, eKind::eLabel, &s_aFader}};

/// The upper element of a column is labelled below its drawing, the lower one above.
TWL::eWidgetAlignment columnAlignment(std::size_t index)
{
    // Index 0, the upper button, gives top to bottom; index 1 gives bottom to top. This mirrors
    // the pair, with the drawings at the outer ends and the labels facing each other in the
    // middle.
    return index == 0 ? TWL::eAlignTopToBottom : TWL::eAlignBottomToTop;
}

} // namespace

struct DeckoraTrelkinM4Widget::tStrip
{
    const char* leftStrip;
    const char* rightStrip;
    const char* leftColumn;
    const char* rightColumn;
    const DETAIL::tM4StripElement* upper;
    std::size_t upperCount;
    // A reference to an array of exactly two, so a column table of another length does not
    // compile. columnAlignment relies on this, as it knows just an upper and a lower place. The
    // other tables vary in length and therefore travel as pointer and count.
    const DETAIL::tM4StripElement (&column)[2];
    const DETAIL::tM4StripElement* lower;
    std::size_t lowerCount;
};

void DeckoraTrelkinM4Widget::createFXPanel(bool left)
{
    // Made once, on the first call, and shared by the left and right strips. It holds pointers
    // into the tables above and copies no rows; the counts come from std::size, so they follow
    // when a row is added.
    static const tStrip s_aFXStrip{"FXPanelLeft", "FXPanelRight", "ButtonsAC",
                                   "ButtonsBD",   s_aFXUpper,     std::size(s_aFXUpper),
                                   s_aFXColumn,   s_aFXLower,     std::size(s_aFXLower)};
    createStrip(left, s_aFXStrip);
}

void DeckoraTrelkinM4Widget::createEqFilterPanel(bool left)
{
    // Both column names are "ButtonsFX": the two columns sit in different strip panels, so the
    // side need not be part of the name.
    static const tStrip s_aEqStrip{"EqPanelLeft", "EqPanelRight", "ButtonsFX",
                                   "ButtonsFX",   s_aEqUpper,     std::size(s_aEqUpper),
                                   s_aEqColumn,   s_aEqLower,     std::size(s_aEqLower)};
    createStrip(left, s_aEqStrip);
}

void DeckoraTrelkinM4Widget::createStrip(bool left, const tStrip& strip)
{
    constexpr auto sizing = DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent;
    // The strip is appended to the item panel, so the order in which the panel methods are called
    // decides the order of the strips on screen.
    auto panel = DETAIL::insertPanel(*m_pItemPanel, left ? strip.leftStrip : strip.rightStrip,
                                     TWL::eAlignTopToBottom, "SubPanel", sizing);
    // Shared by the rows above and below the column. It captures by reference, which is fine
    // because it is used within this call and stored nowhere.
    auto insertRows = [&](const tStripElement* rows, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            const tStripElement& row = rows[i];
            insertM4Element(panel, left ? row.leftName : row.rightName, left ? row.leftChild : row.rightChild,
                            row.kind, TWL::eAlignBottomToTop, *row.style);
        }
    };
    // The three steps must stay in this order: the panel stacks its children from top to bottom as
    // they are inserted, and the column belongs between the two groups of rows.
    insertRows(strip.upper, strip.upperCount);
    auto column = DETAIL::insertPanel(*panel, left ? strip.leftColumn : strip.rightColumn,
                                      TWL::eAlignTopToBottom, "SubPanel", sizing);
    // Ascending order matters twice: it puts the upper button on top and files it first in the
    // self-selecting list.
    for (std::size_t i = 0; i < std::size(strip.column); ++i)
    {
        // For the right FX strip, index 0 gives the control BUTTON_RIGHT_B_ID under the child name
        // "ButtonD", and index 1 gives BUTTON_RIGHT_D_ID under "ButtonB". The crossing is in the
        // table, so the child name must not be used to infer the control.
        const tStripElement& row = strip.column[i];
        insertSelfSelectingElement(column, left ? row.leftName : row.rightName,
                                   left ? row.leftChild : row.rightChild, columnAlignment(i), *row.style);
    }
    insertRows(strip.lower, strip.lowerCount);
}

} // namespace VX
