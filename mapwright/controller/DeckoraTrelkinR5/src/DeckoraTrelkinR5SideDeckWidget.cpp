/*
 * Builds a side page of the R5 picture, with the same code for decks A and C on the left and B and
 * D on the right. createElements turns the deck type into side 0 or 1, and from it follow the
 * device section, the row of the id tables and the letters added to deck ids. It then fills one
 * layer bar with the effects panel, page menu, upper panel and lower panel. The footswitch is
 * added on the left only, the headphone mix and microphone knobs on the right only.
 */
#include "vx/mapwright/DeckoraTrelkinR5SideDeckWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"
#include "vx/twl/Label.h"
#include "vx/twl/SelectableTextEdit.h"

namespace VX
{

namespace
{

namespace R5 = HWL2::Deckora::TrelkinR5;

using tR5SideParts = DeckoraSectionWidget::tPartStyles;
using tR5SideControl = DeckoraSectionWidget::tControlEntry;

/// The letters of the two decks a side deck plays, by deck type.
const char* const s_aR5SideSideDeckLetters[] = {"AC", "BD"};

// The four entries are classes for the label, the button or knob, the text button and the text
// edit; null names none for that part.
constexpr tR5SideParts s_aR5SideLabelUpButton{"r5_label_up_mid", "r5_btn_round_mid", "r5_textbutton_up",
                                              "r5_textedit_up", false};
// Down and Below sets are used with eAlignTopToBottom, Up and Above sets with eAlignBottomToTop,
// so a control's set and alignment change together.
constexpr tR5SideParts s_aR5SideLabelDownRightButton{"r5_label_down_right", "r5_btn_round_right",
                                                     "r5_textbutton_down", "r5_textedit_down", false};
constexpr tR5SideParts s_aR5SidePitchDownParts{"r5_label_down_left", "r5_btn_round_left",
                                               "r5_textbutton_down", "r5_textedit_down", false};
constexpr tR5SideParts s_aR5SidePitchUpParts{"r5_label_up_right", "r5_btn_round_right", "r5_textbutton_up",
                                             "r5_textedit_up", false};
constexpr tR5SideParts s_aR5SideKnobParts{"r5_label_knob", "r5_knob", nullptr, nullptr, false};
constexpr tR5SideParts s_aR5SideBigKnobParts{"r5_label_knob_big", "r5_knob_big_noind", nullptr, nullptr,
                                             false};
constexpr tR5SideParts s_aR5SideSmallButtonParts{"r5_label_normal", "r5_btn_small", nullptr, nullptr, false};
constexpr tR5SideParts s_aR5SideBigButtonParts{"r5_label_normal", "r5_btn_big", nullptr, nullptr, false};
constexpr tR5SideParts s_aR5SideLabelAboveParts{"r5_label_up_mid", nullptr, "r5_textbutton_up",
                                                "r5_textedit_up", false};
constexpr tR5SideParts s_aR5SideLabelBelowParts{"r5_label_down_mid", nullptr, "r5_textbutton_down",
                                                "r5_textedit_down", false};
constexpr tR5SideParts s_aR5SidePlainParts{nullptr, nullptr, nullptr, nullptr, false};

constexpr const char* s_szR5SideRoundButton = "r5_bar_button_round";

/// The effects unit's knobs, mode button and buttons by deck type (unit 1 on the left, unit 2 on the right).
const char* const s_aR5SideFXKnobIds[2][5] = {
    {R5::KNOB_FX1_K0_ID, R5::KNOB_FX1_K1_ID, R5::KNOB_FX1_K2_ID, R5::KNOB_FX1_K3_ID, R5::BUTTON_FX1_B4_ID},
    {R5::KNOB_FX2_K0_ID, R5::KNOB_FX2_K1_ID, R5::KNOB_FX2_K2_ID, R5::KNOB_FX2_K3_ID, R5::BUTTON_FX2_B4_ID}};
const char* const s_aR5SideFXButtonIds[2][4] = {
    {R5::BUTTON_FX1_B0_ID, R5::BUTTON_FX1_B1_ID, R5::BUTTON_FX1_B2_ID, R5::BUTTON_FX1_B3_ID},
    {R5::BUTTON_FX2_B0_ID, R5::BUTTON_FX2_B1_ID, R5::BUTTON_FX2_B2_ID, R5::BUTTON_FX2_B3_ID}};

/// A bar in `parent` under `name` with the alignment and no class; with `sized` maximum breadth and length
/// by extent.
std::shared_ptr<TWL::Bar> insertR5SideBar(TWL::Bar& parent, const char* name, TWL::eWidgetAlignment alignment,
                                          bool sized)
{
    return DETAIL::insertPanel(parent, name, alignment, nullptr,
                               sized ? DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent
                                     : DETAIL::ePanelSizing::eNone);
}

/// Shown, but never assigned here: the control cannot be clicked or boxed, and shows no label.
void disableR5Control(DeckoraTrelkinR5Widget::tLabelElement& control)
{
    control.setEnabled(false);
    control.getTextEdit()->setVisible(false);
}

} // namespace

DeckoraTrelkinR5SideDeckWidget::DeckoraTrelkinR5SideDeckWidget(Model* model, DeckoraTrelkinR5Widget& picture,
                                                               eDeckType deck)
    : DeckoraTrelkinR5DeckWidget(model, picture)
{
    // createElements reads this to pick the side, so it has to be set before that call.
    m_eDeckType = deck;
}

DeckoraTrelkinR5SideDeckWidget::~DeckoraTrelkinR5SideDeckWidget() = default;

void DeckoraTrelkinR5SideDeckWidget::createElements()
{
    // Left is 0; any other deck type counts as right, 1.
    const unsigned side = m_eDeckType == eDeckLeft ? 0 : 1;
    const std::shared_ptr<TWL::Bar>& layer = createLayerBar(side == 0 ? "PageLeft" : "PageRight");
    if (side == 0)
    {
        // The footswitch belongs to the unit and not to a deck, so its id gets no deck letters;
        // section 0 is the left page.
        auto pedal = insertR5SideBar(*layer, "PageFootpedal", TWL::eAlignLeftToRight, false);
        auto footSwitch = picture().addAssignableWidget(0, pedal, R5::BUTTON_MXS_B6_ID, "Footpedal",
                                                        "Control", "", TWL::eAlignBottomToTop);
        styleParts(*footSwitch, s_aR5SideLabelAboveParts);
    }
    createFXPanel(layer, side);
    insertPageMenu(*layer, side == 0 ? "Deck A - Basic" : "Deck B - Basic");
    createUpperPanel(insertR5SideBar(*layer, "PageUpper", TWL::eAlignTopToBottom, false), side);
    // The alignment is turned round on the right, so the fader column, which createLowerPanel
    // makes first, starts from the opposite side and the two pages mirror each other.
    createLowerPanel(insertR5SideBar(*layer, "PageLower",
                                     side == 0 ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft, false),
                     side);
    if (side != 0)
    {
        auto cueMic = insertR5SideBar(*layer, "PageCueMic", TWL::eAlignLeftToRight, false);
        // Only the first element names std::pair, which lets the list's element type be deduced;
        // the second is converted to it.
        for (const auto& [id, caption] :
             {std::pair{R5::KNOB_MXS_K2_ID, "HP Mix"}, {R5::KNOB_MXS_K4_ID, "Mic Vol"}})
        {
            // Section 2 is written out because this branch runs for the right page only. These ids
            // take no deck letters either.
            auto knob =
                picture().addAssignableWidget(2, cueMic, id, caption, "Control", "", TWL::eAlignTopToBottom);
            styleParts(*knob, s_aR5SideLabelBelowParts);
        }
    }
}

void DeckoraTrelkinR5SideDeckWidget::createFXPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side)
{
    // Side 0 gives section 0 and side 1 gives section 2; section 1 between them is the mixer.
    const unsigned section = 2 * side;
    auto knobs = insertR5SideBar(*parent, "PageFXKnobs", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        // Widget names keep FX1 on both pages, while the id tells the units apart: on the right, i
        // = 2 makes KnobFX1K2 with the id KNOB_FX2_K2_ID.
        auto knob = picture().addAssignableWidget(section, knobs, s_aR5SideFXKnobIds[side][i], "",
                                                  GP::format("KnobFX1K%1%", i), "r5_bar_knob",
                                                  TWL::eAlignBottomToTop);
        styleParts(*knob, s_aR5SideKnobParts);
    }
    // Index 4 of the row is the mode button, so the knob loop above must stop at 3.
    auto mode = picture().addAssignableWidget(section, knobs, s_aR5SideFXKnobIds[side][4], "", "ButtonFX1B4",
                                              s_szR5SideRoundButton, TWL::eAlignBottomToTop);
    styleParts(*mode, s_aR5SideLabelUpButton);
    auto buttons = insertR5SideBar(*parent, "PageFXButtons", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        // The effects ids already name their unit, so no deck letters are added to them.
        auto button = picture().addAssignableWidget(section, buttons, s_aR5SideFXButtonIds[side][i], "",
                                                    GP::format("ButtonFX1B%1%", i), s_szR5SideRoundButton,
                                                    TWL::eAlignTopToBottom);
        styleParts(*button, s_aR5SideLabelDownRightButton);
    }
}

// Lays out one row with a disabled button, the jog wheel and the mode button, mirrored on the
// right page. All three ids get the deck letters: on side 1 the jog's id ends in _BD, matching the
// suffix under which the model adds that dial's actions.
void DeckoraTrelkinR5SideDeckWidget::createUpperPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side)
{
    const unsigned section = 2 * side;
    const char* letters = s_aR5SideSideDeckLetters[side];
    auto row = insertR5SideBar(*parent, "PageRow",
                               side == 0 ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft, false);
    auto assign =
        picture().addAssignableWidget(section, row, GP::format("%1%_%2%", R5::BUTTON_DKI_B03_ID, letters), "",
                                      "ButtonB03", s_szR5SideRoundButton, TWL::eAlignBottomToTop);
    styleParts(*assign, s_aR5SideLabelUpButton);
    disableR5Control(*assign);
    auto jog = picture().addAssignableWidget(section, row, GP::format("%1%_%2%", R5::DIAL_DKI_D0_ID, letters),
                                             "", "JogWheel", "", TWL::eAlignTopToBottom);
    // The jog wheel gets no part classes. It is the first of this page's three own-selection
    // entries, before pitch down and pitch up.
    picture().addOwnSelectionWidget(jog);
    auto mode =
        picture().addAssignableWidget(section, row, GP::format("%1%_%2%", R5::BUTTON_DKI_B04_ID, letters), "",
                                      "ButtonB04", s_szR5SideRoundButton, TWL::eAlignBottomToTop);
    styleParts(*mode, s_aR5SideLabelUpButton);
}

// Fills the lower panel with a fader column and a block of four button rows: loop, play, cue and
// control. The add helper appends the deck letters to each id and returns the widget, so that a
// caller can put it in the own-selection list or disable it.
void DeckoraTrelkinR5SideDeckWidget::createLowerPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side)
{
    const unsigned section = 2 * side;
    const char* letters = s_aR5SideSideDeckLetters[side];
    const auto add = [&](const std::shared_ptr<TWL::Bar>& bar, const tR5SideControl& control)
    {
        // A null class becomes an empty string; the pitch fader relies on this.
        auto widget = picture().addAssignableWidget(
            section, bar, GP::format("%1%_%2%", control.m_szId, letters), "", control.m_szWidget,
            control.m_szClass ? control.m_szClass : "", control.m_eAlignment);
        styleParts(*widget, control.m_aParts);
        return widget;
    };

    auto fader = insertR5SideBar(*parent, "PageLowerFader", TWL::eAlignTopToBottom, false);
    picture().addOwnSelectionWidget(
        add(fader, {"PitchRangeDown", R5::BUTTON_DKI_B05_ID, TWL::eAlignTopToBottom, s_szR5SideRoundButton,
                    s_aR5SidePitchDownParts}));
    picture().addOwnSelectionWidget(add(fader, {"PitchRangeUp", R5::BUTTON_DKI_B06_ID, TWL::eAlignBottomToTop,
                                                s_szR5SideRoundButton, s_aR5SidePitchUpParts}));
    add(fader, {"PitchFader", R5::KNOB_DKI_K0_ID, TWL::eAlignTopToBottom, nullptr, s_aR5SidePlainParts});

    auto buttons = insertR5SideBar(*parent, "PageLowerButtons", TWL::eAlignTopToBottom, true);
    auto loopRow = insertR5SideBar(*buttons, "PageRow", TWL::eAlignLeftToRight, false);
    // Two entries share the widget name Control; their ids, D2 and D3, keep them apart.
    const tR5SideControl loop[] = {
        {"Control", R5::DIAL_DKI_D2_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aR5SideBigKnobParts},
        {"ButtonLoopIn", R5::BUTTON_DKI_B19_ID, TWL::eAlignBottomToTop, "r5_bar_btn_small",
         s_aR5SideSmallButtonParts},
        {"ButtonLoopOut", R5::BUTTON_DKI_B20_ID, TWL::eAlignBottomToTop, "r5_bar_btn_small",
         s_aR5SideSmallButtonParts},
        {"Control", R5::DIAL_DKI_D3_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aR5SideBigKnobParts},
    };
    for (const tR5SideControl& control : loop)
        add(loopRow, control);

    const char* const playIds[] = {R5::BUTTON_DKI_B15_ID, R5::BUTTON_DKI_B16_ID, R5::BUTTON_DKI_B17_ID,
                                   R5::BUTTON_DKI_B18_ID};
    auto play = insertR5SideBar(*buttons, "BarPlayButtons", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        // Names count from 1 and the array from 0: i = 0 gives ButtonPlay1 with B15, and i = 3
        // gives ButtonPlay4 with B18. The local string keeps the pointer from c_str() valid while
        // add runs.
        const std::string widget = GP::format("ButtonPlay%1%", i + 1);
        add(play, {widget.c_str(), playIds[i], TWL::eAlignBottomToTop, "r5_bar_btn_small",
                   s_aR5SideSmallButtonParts});
    }
    const char* const cueIds[] = {R5::BUTTON_DKI_B11_ID, R5::BUTTON_DKI_B12_ID, R5::BUTTON_DKI_B13_ID,
                                  R5::BUTTON_DKI_B14_ID};
    auto cues = insertR5SideBar(*buttons, "BarCueButtons", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        // With i + 1 the names run from ButtonCue1 to ButtonCue4, distinct from the plain
        // ButtonCue in the transport table below.
        const std::string widget = GP::format("ButtonCue%1%", i + 1);
        add(cues,
            {widget.c_str(), cueIds[i], TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aR5SideBigButtonParts});
    }
    auto ctrl = insertR5SideBar(*buttons, "BarCtrlButtons", TWL::eAlignLeftToRight, true);
    // Shift is made apart from the transport table because it alone in this row is disabled; being
    // added first, it comes before Sync, Cue and Play.
    disableR5Control(*add(ctrl, {"ButtonShift", R5::BUTTON_DKI_B07_ID, TWL::eAlignBottomToTop,
                                 "r5_bar_btn_big", s_aR5SideBigButtonParts}));
    const tR5SideControl transport[] = {
        {"ButtonSync", R5::BUTTON_DKI_B08_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big",
         s_aR5SideBigButtonParts},
        {"ButtonCue", R5::BUTTON_DKI_B09_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big",
         s_aR5SideBigButtonParts},
        {"ButtonPlay", R5::BUTTON_DKI_B10_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big",
         s_aR5SideBigButtonParts},
    };
    for (const tR5SideControl& control : transport)
        add(ctrl, control);
}

} // namespace VX
