/*
 * Builds the P4 picture from constant tables. The constructor creates nested panels and passes
 * each one with its table to insertP4Controls, which makes a button element per row and derives
 * both style classes from the row's kind. Panels and controls appear in the order they are
 * inserted, so the order of calls and table rows is the layout. Widget names are unique only
 * within their panel: "Button2" occurs in three of them, with a different control each time.
 */
#include "vx/mapwright/DeckoraTrelkinP4Widget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/twl/Button.h"

namespace VX
{

namespace
{

namespace P4 = HWL2::Deckora::TrelkinP4;

/// One control of a panel: its widget name, its control id, and its kind ("knob" gives the inner class
/// "P4_knob" and the outer "P4_bar_knob").
struct tP4Control
{
    // Names the child within its panel; it does not have to match the number in the control id.
    const char* widget;
    const char* id;
    // Completes both class names, so a new kind needs an inner and an outer style class.
    const char* kind;
};

constexpr tP4Control s_aP4Knobs[] = {{"Knob1", P4::KNOB_01_ID, "knob"},
                                     {"Knob2", P4::KNOB_02_ID, "knob"},
                                     {"Knob3", P4::KNOB_03_ID, "knob"},
                                     {"Knob4", P4::KNOB_04_ID, "knob"}};
constexpr tP4Control s_aP4Faders[] = {{"Fader1", P4::FADER_01_ID, "fader"},
                                      {"Fader2", P4::FADER_02_ID, "fader"},
                                      {"Fader3", P4::FADER_03_ID, "fader"},
                                      {"Fader4", P4::FADER_04_ID, "fader"}};
constexpr tP4Control s_aP4Button1Left[] = {{"Button1", P4::BUTTON_01_ID, "btn_small"},
                                           {"Button2", P4::BUTTON_02_ID, "btn_small"},
                                           {"Button3", P4::BUTTON_03_ID, "btn_small"}};
// The display is made as a button element like the rest, with the classes "P4_display" and
// "P4_bar_display".
constexpr tP4Control s_aP4Button1Right[] = {{"Display", P4::DISPLAY_7_SEGMENT_ID, "display"},
                                            {"Dial", P4::DIAL_TURN_ID, "dial"}};
// Names start at "Button2" because the shift switch takes the first place in this row. They do not
// follow the ids: "Button2" is BUTTON_05_ID.
constexpr tP4Control s_aP4Button2[] = {{"Button2", P4::BUTTON_05_ID, "btn_small"},
                                       {"Button3", P4::BUTTON_06_ID, "btn_small"},
                                       {"Button4", P4::BUTTON_07_ID, "btn_small"},
                                       {"Button5", P4::BUTTON_08_ID, "btn_small"}};
// The first index is the pad row, A to D from top to bottom, and the second the column. For
// example, [1][2] is pad B3, which becomes "Pad3" in "PadRow2Panel".
constexpr tP4Control s_aP4Pads[4][4] = {{{"Pad1", P4::BUTTON_PAD_A1_ID, "pad"},
                                         {"Pad2", P4::BUTTON_PAD_A2_ID, "pad"},
                                         {"Pad3", P4::BUTTON_PAD_A3_ID, "pad"},
                                         {"Pad4", P4::BUTTON_PAD_A4_ID, "pad"}},
                                        {{"Pad1", P4::BUTTON_PAD_B1_ID, "pad"},
                                         {"Pad2", P4::BUTTON_PAD_B2_ID, "pad"},
                                         {"Pad3", P4::BUTTON_PAD_B3_ID, "pad"},
                                         {"Pad4", P4::BUTTON_PAD_B4_ID, "pad"}},
                                        {{"Pad1", P4::BUTTON_PAD_C1_ID, "pad"},
                                         {"Pad2", P4::BUTTON_PAD_C2_ID, "pad"},
                                         {"Pad3", P4::BUTTON_PAD_C3_ID, "pad"},
                                         {"Pad4", P4::BUTTON_PAD_C4_ID, "pad"}},
                                        {{"Pad1", P4::BUTTON_PAD_D1_ID, "pad"},
                                         {"Pad2", P4::BUTTON_PAD_D2_ID, "pad"},
                                         {"Pad3", P4::BUTTON_PAD_D3_ID, "pad"},
                                         {"Pad4", P4::BUTTON_PAD_D4_ID, "pad"}}};
constexpr tP4Control s_aP4Button3[] = {{"Button1", P4::BUTTON_09_ID, "btn"},
                                       {"Button2", P4::BUTTON_10_ID, "btn"},
                                       {"Button3", P4::BUTTON_11_ID, "btn"},
                                       {"Button4", P4::BUTTON_12_ID, "btn"}};

// Fixes the style class and sizing that the panels of this picture share, leaving the name and
// direction to the caller.
std::shared_ptr<TWL::Bar> insertP4Panel(TWL::Widget& parent, const char* name,
                                        TWL::eWidgetAlignment alignment)
{
    return DETAIL::insertPanel(parent, name, alignment, "SubPanel",
                               DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent);
}

/// Each control as a button element in the panel, the inner button styled "P4_<kind>", the element
/// "P4_bar_<kind>".
template <std::size_t N>
void insertP4Controls(IControllerWidget& picture, const std::shared_ptr<TWL::Bar>& panel,
                      const tP4Control (&controls)[N])
{
    // The array's length is deduced as N, so rows can be added to a table without changing a count
    // here.
    for (const tP4Control& control : controls)
    {
        // The cast reaches the concrete element type, whose getControl() is needed to style the
        // inner button separately from the element around it.
        auto element = std::dynamic_pointer_cast<AssignableWidget<TWL::Button>>(
            picture.insertAssignableWidget<TWL::Button>(panel, control.id, "", control.widget,
                                                        TWL::eAlignBottomToTop, true, false, false, true,
                                                        false));
        // A std::string is needed for the concatenation, as two character pointers cannot be
        // added. "btn_small" gives "P4_btn_small" inside and "P4_bar_btn_small" outside.
        const std::string kind = control.kind;
        element->getControl()->setStyle("P4_" + kind);
        element->setStyle("P4_bar_" + kind);
    }
}

} // namespace

DeckoraTrelkinP4Widget::DeckoraTrelkinP4Widget(Model* model) : DeckoraHandBuiltUnitWidget(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    auto main = insertP4Panel(*this, "MainPanel", TWL::eAlignTopToBottom);
    // The menu panel holds just the page menu; the control panels are its siblings in the main
    // panel and follow below it.
    auto menuPanel = insertP4Panel(*main, "MenuPanel", TWL::eAlignLeftToRight);
    insertPageMenu(*menuPanel, "Page1", "GVXPageSelectionStyle");
    insertP4Controls(*this, insertP4Panel(*main, "KnobPanel", TWL::eAlignLeftToRight), s_aP4Knobs);
    insertP4Controls(*this, insertP4Panel(*main, "FaderPanel", TWL::eAlignLeftToRight), s_aP4Faders);
    // Two side-by-side panels keep the three small buttons apart from the display and the dial.
    auto button1 = insertP4Panel(*main, "Button1Panel", TWL::eAlignLeftToRight);
    insertP4Controls(*this, insertP4Panel(*button1, "Button1LeftPanel", TWL::eAlignLeftToRight),
                     s_aP4Button1Left);
    insertP4Controls(*this, insertP4Panel(*button1, "Button1RightPanel", TWL::eAlignLeftToRight),
                     s_aP4Button1Right);
    auto button2 = insertP4Panel(*main, "Button2Panel", TWL::eAlignLeftToRight);
    // Inserted before the buttons so that it stands leftmost in the row.
    insertShiftSwitch(*button2, "Shift", "P4_switch");
    insertP4Controls(*this, button2, s_aP4Button2);

    auto pads = insertP4Panel(*main, "PadPanel", TWL::eAlignTopToBottom);
    // Runs parallel to the first index of s_aP4Pads, so the names, the table and the loop bound of
    // 4 must change together.
    const char* const rows[] = {"PadRow1Panel", "PadRow2Panel", "PadRow3Panel", "PadRow4Panel"};
    for (std::size_t row = 0; row < 4; ++row)
        insertP4Controls(*this, insertP4Panel(*pads, rows[row], TWL::eAlignLeftToRight), s_aP4Pads[row]);
    insertP4Controls(*this, insertP4Panel(*main, "Button3Panel", TWL::eAlignLeftToRight), s_aP4Button3);
    // The last two calls work on the finished picture; a new panel belongs above them.
    DETAIL::showControlNames(*this, model);
    insertBoxDragger();
}

} // namespace VX
