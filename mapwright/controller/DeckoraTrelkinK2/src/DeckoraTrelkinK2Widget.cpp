/*
 * Builds the picture of one controller unit as a tree of nested panels and fills it from constant
 * tables that pair a control id with a widget name. The constructor drives it all: it creates the
 * page, its menu and the panel that holds the FX, encoder and deck blocks, then passes each
 * innermost panel to the insert helpers together with its controls. The helpers create one element
 * per control and record it in the page entries under the control id. Position comes from the
 * order of calls and table rows combined with each panel's direction, so reordering either one
 * moves controls.
 */
#include "vx/mapwright/DeckoraTrelkinK2Widget.h"

#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/twl/Button.h"
#include "vx/twl/Dragger.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

namespace K2 = HWL2::Deckora::TrelkinK2;

using DETAIL::ePanelSizing;

/// One control: a button, or a dragger (knobs and encoders).
struct tK2Control
{
    // Used twice: as the name of the inserted element and as the key of its page entry. Two rows
    // with the same id would therefore share one entry, and the later one would win.
    const char* id;
    // Need not be unique: the eight knobs all pass "LoopFXKnob", while each button has a name of
    // its own.
    const char* widget;
    // Selects the widget type in insertK2Control: TWL::Dragger when true, TWL::Button when false.
    bool dragger;
};

constexpr tK2Control s_aK2FXAButtons[] = {{K2::BUTTON_FX_A1_ID, "ButtonFXA1", false},
                                          {K2::BUTTON_FX_A2_ID, "ButtonFXA2", false},
                                          {K2::BUTTON_FX_A3_ID, "ButtonFXA3", false},
                                          {K2::BUTTON_FX_A4_ID, "ButtonFXA4", false}};
constexpr tK2Control s_aK2FXAKnobs[] = {{K2::KNOB_A1_ID, "LoopFXKnob", true},
                                        {K2::KNOB_A2_ID, "LoopFXKnob", true},
                                        {K2::KNOB_A3_ID, "LoopFXKnob", true},
                                        {K2::KNOB_A4_ID, "LoopFXKnob", true}};
constexpr tK2Control s_aK2FXBKnobs[] = {{K2::KNOB_B1_ID, "LoopFXKnob", true},
                                        {K2::KNOB_B2_ID, "LoopFXKnob", true},
                                        {K2::KNOB_B3_ID, "LoopFXKnob", true},
                                        {K2::KNOB_B4_ID, "LoopFXKnob", true}};
constexpr tK2Control s_aK2FXBButtons[] = {{K2::BUTTON_FX_B1_ID, "ButtonFXB1", false},
                                          {K2::BUTTON_FX_B2_ID, "ButtonFXB2", false},
                                          {K2::BUTTON_FX_B3_ID, "ButtonFXB3", false},
                                          {K2::BUTTON_FX_B4_ID, "ButtonFXB4", false}};
constexpr tK2Control s_aK2EncoderMiddle[] = {{K2::BUTTON_A_LEFT_ID, "BtnALeft", false},
                                             {K2::BUTTON_A_RIGHT_ID, "BtnARight", false},
                                             {K2::BUTTON_B_LEFT_ID, "BtnBLeft", false},
                                             {K2::BUTTON_B_RIGHT_ID, "BtnBRight", false}};
// The odd numbers here and the even numbers in the next table become two columns side by side, so
// the deck reads 1 2, 3 4, 5 6, 7 8 from top to bottom.
constexpr tK2Control s_aK2DeckAButtons1[] = {{K2::BUTTON_DECK_A1_ID, "ButtonDeckA1", false},
                                             {K2::BUTTON_DECK_A3_ID, "ButtonDeckA3", false},
                                             {K2::BUTTON_DECK_A5_ID, "ButtonDeckA5", false},
                                             {K2::BUTTON_DECK_A7_ID, "ButtonDeckA7", false}};
constexpr tK2Control s_aK2DeckAButtons2[] = {{K2::BUTTON_DECK_A2_ID, "ButtonDeckA2", false},
                                             {K2::BUTTON_DECK_A4_ID, "ButtonDeckA4", false},
                                             {K2::BUTTON_DECK_A6_ID, "ButtonDeckA6", false},
                                             {K2::BUTTON_DECK_A8_ID, "ButtonDeckA8", false}};
constexpr tK2Control s_aK2DeckBButtons1[] = {{K2::BUTTON_DECK_B1_ID, "ButtonDeckB1", false},
                                             {K2::BUTTON_DECK_B3_ID, "ButtonDeckB3", false},
                                             {K2::BUTTON_DECK_B5_ID, "ButtonDeckB5", false},
                                             {K2::BUTTON_DECK_B7_ID, "ButtonDeckB7", false}};
constexpr tK2Control s_aK2DeckBButtons2[] = {{K2::BUTTON_DECK_B2_ID, "ButtonDeckB2", false},
                                             {K2::BUTTON_DECK_B4_ID, "ButtonDeckB4", false},
                                             {K2::BUTTON_DECK_B6_ID, "ButtonDeckB6", false},
                                             {K2::BUTTON_DECK_B8_ID, "ButtonDeckB8", false}};
// The four dials are single constants rather than a table because something else is inserted
// between the left and the right one: the shift switch in the upper row, a label in the lower.
constexpr tK2Control s_aK2LeftBrowse = {K2::DIAL_A_UPPER_ID, "LoopFXDial", true};
constexpr tK2Control s_aK2RightBrowse = {K2::DIAL_B_UPPER_ID, "LoopFXDial", true};
constexpr tK2Control s_aK2LeftSize = {K2::DIAL_A_LOWER_ID, "LoopFXDial", true};
constexpr tK2Control s_aK2RightSize = {K2::DIAL_B_LOWER_ID, "LoopFXDial", true};

/// The element of one control in the panel, filed, and entered into the picture's page entries.
void insertK2Control(IControllerWidget& picture, IGuiSinglePageSupport::tPageEntries& entries,
                     const std::shared_ptr<TWL::Bar>& panel, const tK2Control& control)
{
    // Both branches pass the same arguments and differ only in the widget type.
    entries[control.id] =
        control.dragger ? picture.insertAssignableWidget<TWL::Dragger>(panel, control.id, "", control.widget,
                                                                       TWL::eAlignTopToBottom, true, false,
                                                                       false, true, false)
                        : picture.insertAssignableWidget<TWL::Button>(panel, control.id, "", control.widget,
                                                                      TWL::eAlignTopToBottom, true, false,
                                                                      false, true, false);
}

// N is deduced from the table, so rows can be added or removed without touching the callers. Only
// real arrays match this parameter, which is why the single dials go through insertK2Control.
template <std::size_t N>
void insertK2Controls(IControllerWidget& picture, IGuiSinglePageSupport::tPageEntries& entries,
                      const std::shared_ptr<TWL::Bar>& panel, const tK2Control (&controls)[N])
{
    for (const tK2Control& control : controls)
        insertK2Control(picture, entries, panel, control);
}

} // namespace

// Works from the outside in, since a panel must exist before anything can be put into it. It makes
// 40 page entries in all: 16 in the FX block, 8 in the encoder block and 16 in the deck block.
DeckoraTrelkinK2Widget::DeckoraTrelkinK2Widget(Model* model) : DeckoraHandBuiltUnitWidget(model)
{
    style(TWL::eAlignTopToBottom, "Group");
    auto page =
        DETAIL::insertPanel(*this, "LoopFXPage", TWL::eAlignTopToBottom, nullptr, ePanelSizing::eNone);
    // Inserted before the "PageController" panel, so that the menu comes first in the
    // top-to-bottom page.
    insertPageMenu(*page, "Basic", "LoopFXPageSelectionStyle");
    auto controller =
        DETAIL::insertPanel(*page, "PageController", TWL::eAlignTopToBottom, "Panel", ePanelSizing::eNone);
    // Must stay a reference: with a copy, the controls would be entered in a local table and lost
    // when the constructor returns.
    tPageEntries& entries = getPageEntries();
    // A function pointer carries no default arguments, so every call through this short name
    // spells out all five.
    const auto panel = &DETAIL::insertPanel;
    constexpr auto row = TWL::eAlignLeftToRight;
    constexpr auto column = TWL::eAlignTopToBottom;
    // The wide sizing goes to panels that nest other panels or hold a row, the tight one to the
    // columns of four controls.
    constexpr auto wide = ePanelSizing::eBreadthMaxAndLengthByExtent;
    constexpr auto tight = ePanelSizing::eLengthByExtent;

    auto fx = panel(*controller, "PageFX", row, "SubPanel1", wide);
    auto fxA = panel(*fx, "PageFXA", row, "SubPanel2", wide);
    insertK2Controls(*this, entries, panel(*fxA, "PageFXAButtons", column, "SubPanel3", tight),
                     s_aK2FXAButtons);
    insertK2Controls(*this, entries, panel(*fxA, "PageFXAKnobs", column, "SubPanel3", tight), s_aK2FXAKnobs);
    // Mirrors the A side: there the buttons come before the knobs, here the knobs come first, so
    // the two knob columns meet in the middle.
    auto fxB = panel(*fx, "PageFXB", row, "SubPanel2", wide);
    insertK2Controls(*this, entries, panel(*fxB, "PageFXBKnobs", column, "SubPanel3", tight), s_aK2FXBKnobs);
    insertK2Controls(*this, entries, panel(*fxB, "PageFXBButtons", column, "SubPanel3", tight),
                     s_aK2FXBButtons);

    auto encoder = panel(*controller, "PageEncoder", column, "SubPanel1", wide);
    auto upper = panel(*encoder, "PageEncoderUpper", row, "SubPanel2", wide);
    insertK2Control(*this, entries, upper, s_aK2LeftBrowse);
    // Falls between the two dials of the row. It is not a tK2Control, so this code makes no page
    // entry for it.
    insertShiftSwitch(*upper, "Shift", "LoopFXButton");
    insertK2Control(*this, entries, upper, s_aK2RightBrowse);
    insertK2Controls(*this, entries, panel(*encoder, "PageEncoderMiddle", row, "SubPanel2", wide),
                     s_aK2EncoderMiddle);
    auto lower = panel(*encoder, "PageEncoderLower", row, "SubPanel2", wide);
    insertK2Control(*this, entries, lower, s_aK2LeftSize);
    // A plain caption between the lower dials, with no control id and so no page entry.
    auto hotcue = std::make_shared<TWL::Label>();
    lower->insertChild(hotcue, "HotcueLabel");
    hotcue->style("Hotcue", nullptr);
    insertK2Control(*this, entries, lower, s_aK2RightSize);

    auto deck = panel(*controller, "PageDeck", row, "SubPanel", wide);
    auto deckA = panel(*deck, "PageDeckA", row, "SubPanel", wide);
    insertK2Controls(*this, entries, panel(*deckA, "PageDeckAButtons1", column, "SubPanel", tight),
                     s_aK2DeckAButtons1);
    insertK2Controls(*this, entries, panel(*deckA, "PageDeckAButtons2", column, "SubPanel", tight),
                     s_aK2DeckAButtons2);
    auto deckB = panel(*deck, "PageDeckB", row, "SubPanel", wide);
    insertK2Controls(*this, entries, panel(*deckB, "PageDeckBButtons1", column, "SubPanel", tight),
                     s_aK2DeckBButtons1);
    insertK2Controls(*this, entries, panel(*deckB, "PageDeckBButtons2", column, "SubPanel", tight),
                     s_aK2DeckBButtons2);
    // Runs after the last control has been inserted; one added below this call would not yet be in
    // the picture when it runs.
    DETAIL::showControlNames(*this, model);
    insertBoxDragger();
}

} // namespace VX
