/*
 * Builds one side deck of the R3 picture, left or right, from the same tables. createElements()
 * makes the layer bar and fills it from top to bottom: effects unit, jog wheel, then the fader and
 * button panel, with one more knob on the right. The deck type drives everything: it picks the
 * effects row, the letter put after the deck control ids, the section and the mirrored alignments.
 * Controls are added through the shared picture, while the bars only hold their place in the
 * layout.
 */
#include "vx/mapwright/DeckoraTrelkinR3SideDeckWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinR3Widget.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

namespace R3 = HWL2::Deckora::TrelkinR3;

using tSideParts = DeckoraTrelkinR3DeckWidget::tPartStyles;

/// The letter of the per-deck control ids, by deck type.
const char* const s_aSideDeckLetters[] = {"A", "B"};

using tSideControl = DeckoraTrelkinR3DeckWidget::tControlEntry;

constexpr tSideParts s_aFXKnobParts{"r5_label_knob", "r5_knob", nullptr, nullptr, false};
constexpr tSideParts s_aFXButtonParts{"r5_label_down_right", "r5_btn_round_right", "r5_textbutton_down",
                                      "r5_textedit_down", false};
constexpr tSideParts s_aBigKnobParts{"r5_label_knob_big", "r5_knob_big_noind", nullptr, nullptr, false};
constexpr tSideParts s_aSmallButtonParts{"r5_label_normal", "r5_btn_small", nullptr, nullptr, false};
constexpr tSideParts s_aBigButtonParts{"r5_label_normal", "r5_btn_big", nullptr, nullptr, false};
constexpr tSideParts s_aDownMidParts{"r5_label_down_mid", nullptr, "r5_textbutton_down", "r5_textedit_down",
                                     false};
constexpr tSideParts s_aNoParts{nullptr, nullptr, nullptr, nullptr, false};

/// One row of the effects unit: its bar, its four controls by deck type (unit 1 on the left, unit 2 on the
/// right), their widget names (numbered 0 to 3), class, alignment and parts.
struct tFXRow
{
    const char* bar;
    // First index is the deck type, second the position in the row. These ids are complete, since
    // each effects unit has its own, so no deck letter is added to them.
    const char* ids[2][4];
    // Filled with the position only: "KnobFX1K%1%" gives KnobFX1K0 to KnobFX1K3. The right deck
    // gets the same names, although its ids belong to unit 2.
    const char* widgetFormat;
    const char* styleClass;
    TWL::eWidgetAlignment alignment;
    // A reference, so a row must point at parts that outlive it, as the constants above do.
    const tSideParts& parts;
};

/// The knobs above the buttons.
const tFXRow s_aFXRows[] = {
    {"PageFXKnobs",
     {{R3::KNOB_FX1_K0_ID, R3::KNOB_FX1_K1_ID, R3::KNOB_FX1_K2_ID, R3::KNOB_FX1_K3_ID},
      {R3::KNOB_FX2_K0_ID, R3::KNOB_FX2_K1_ID, R3::KNOB_FX2_K2_ID, R3::KNOB_FX2_K3_ID}},
     "KnobFX1K%1%",
     "r5_bar_knob",
     TWL::eAlignBottomToTop,
     s_aFXKnobParts},
    {"PageFXButtons",
     {{R3::BUTTON_FX1_B0_ID, R3::BUTTON_FX1_B1_ID, R3::BUTTON_FX1_B2_ID, R3::BUTTON_FX1_B3_ID},
      {R3::BUTTON_FX2_B0_ID, R3::BUTTON_FX2_B1_ID, R3::BUTTON_FX2_B2_ID, R3::BUTTON_FX2_B3_ID}},
     "ButtonFX1B%1%",
     "r5_bar_button_round",
     TWL::eAlignTopToBottom,
     s_aFXButtonParts},
};

// The ids in this table and the two below are base ids without a deck letter, so that one table
// serves both decks. createLowerPanel() adds the letter. Both dials share the widget name
// "Control", so only their ids tell them apart.
const tSideControl s_aLoopRow[] = {
    {"Control", R3::DIAL_DKI_D2_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aBigKnobParts},
    {"ButtonLoopIn", R3::BUTTON_DKI_B19_ID, TWL::eAlignBottomToTop, "r5_bar_btn_small", s_aSmallButtonParts},
    {"ButtonLoopOut", R3::BUTTON_DKI_B20_ID, TWL::eAlignBottomToTop, "r5_bar_btn_small", s_aSmallButtonParts},
    {"Control", R3::DIAL_DKI_D3_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aBigKnobParts},
};
const tSideControl s_aCueButtons[] = {
    {"ButtonCue1", R3::BUTTON_DKI_B11_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
    {"ButtonCue2", R3::BUTTON_DKI_B12_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
    {"ButtonCue3", R3::BUTTON_DKI_B13_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
    {"ButtonCue4", R3::BUTTON_DKI_B14_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
};
const tSideControl s_aCtrlButtons[] = {
    {"ButtonSync", R3::BUTTON_DKI_B08_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
    {"ButtonCue", R3::BUTTON_DKI_B09_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
    {"ButtonPlay", R3::BUTTON_DKI_B10_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
};

/// A bar in `parent` under `name` with the alignment and no class; with `sized` maximum breadth and length
/// by extent.
std::shared_ptr<TWL::Bar> insertSideBar(TWL::Bar& parent, const char* name, TWL::eWidgetAlignment alignment,
                                        bool sized)
{
    // The class is passed as null here, so these bars are told apart by name and alignment alone.
    return DETAIL::insertPanel(parent, name, alignment, nullptr,
                               sized ? DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent
                                     : DETAIL::ePanelSizing::eNone);
}

} // namespace

DeckoraTrelkinR3SideDeckWidget::DeckoraTrelkinR3SideDeckWidget(Model* model, DeckoraTrelkinR3Widget& picture,
                                                               eDeckType deck)
    : DeckoraTrelkinR3DeckWidget(model, picture)
{
    // Set after the base constructor has run and before createElements(), which reads it to choose
    // the side.
    m_eDeckType = deck;
}

DeckoraTrelkinR3SideDeckWidget::~DeckoraTrelkinR3SideDeckWidget() = default;

// Must be called once after construction, as the constructor builds nothing. The order of the
// calls is the order in which the panels enter the layer bar.
void DeckoraTrelkinR3SideDeckWidget::createElements()
{
    // Used as an index into two-entry tables and to work out the section, so it must be 0 for the
    // left deck and 1 for the right.
    const unsigned deck = m_eDeckType;
    const std::shared_ptr<TWL::Bar>& layer = createLayerBar(deck == eDeckLeft ? "PageLeft" : "PageRight");
    createFXPanel(layer, deck);
    createUpperPanel(insertSideBar(*layer, "PageUpper", TWL::eAlignTopToBottom, false), deck);
    // The right deck runs the other way, so that the two decks mirror each other: the fader panel,
    // added first, starts from the left edge on the left deck and from the right edge on the right
    // one.
    createLowerPanel(insertSideBar(*layer, "PageLower",
                                   deck == eDeckLeft ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft,
                                   false),
                     deck);
    // Only the right deck carries this knob, so the left layer ends with the lower panel.
    if (deck != eDeckLeft)
    {
        auto cueMic = insertSideBar(*layer, "PageCueMic", TWL::eAlignLeftToRight, false);
        // The section is written out as 2, the right deck's. The id takes no deck letter, because
        // the knob exists once on the unit.
        auto hp = picture().addAssignableWidget(2, cueMic, R3::KNOB_MXS_K2_ID, "HP Mix", "HP", "",
                                                TWL::eAlignTopToBottom);
        styleParts(*hp, s_aDownMidParts);
    }
}

void DeckoraTrelkinR3SideDeckWidget::createFXPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned deck)
{
    // Side decks are sections 0 and 2, since the mixer sits between them as 1: deck 0 gives 0,
    // deck 1 gives 2.
    const unsigned section = 2 * deck;
    for (const tFXRow& row : s_aFXRows)
    {
        auto bar = insertSideBar(*parent, row.bar, TWL::eAlignLeftToRight, true);
        for (unsigned i = 0; i < 4; ++i)
        {
            // For the right deck and i = 2, the knob row yields the id KNOB_FX2_K2_ID under the
            // widget name KnobFX1K2.
            auto control =
                picture().addAssignableWidget(section, bar, row.ids[deck][i], "",
                                              GP::format(row.widgetFormat, i), row.styleClass, row.alignment);
            styleParts(*control, row.parts);
        }
    }
}

void DeckoraTrelkinR3SideDeckWidget::createUpperPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned deck)
{
    auto row = insertSideBar(*parent, "PageRow",
                             deck == eDeckLeft ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft, false);
    // The id is the base id, an underscore and the deck letter, so the right deck's jog wheel is
    // DIAL_DKI_D0_ID followed by "_B". That is the form in which the model registers its suffixes.
    auto jog = picture().addAssignableWidget(
        2 * deck, row, GP::format("%1%_%2%", R3::DIAL_DKI_D0_ID, s_aSideDeckLetters[deck]), "", "JogWheel",
        "", TWL::eAlignTopToBottom);
    // The jog wheel also joins the picture's own-selection list, whose order follows the order in
    // which the sections are built.
    picture().addOwnSelectionWidget(jog);
}

void DeckoraTrelkinR3SideDeckWidget::createLowerPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned deck)
{
    const unsigned section = 2 * deck;
    const char* letter = s_aSideDeckLetters[deck];
    // Adds one table entry to a bar, with the deck letter appended to its id. It captures locals
    // by reference, so it must not outlive this call.
    const auto add = [&](const std::shared_ptr<TWL::Bar>& bar, const tSideControl& control)
    {
        // An entry may have a null class, as the tempo fader does. It becomes an empty string, so
        // that no null pointer is passed on.
        auto widget = picture().addAssignableWidget(
            section, bar, GP::format("%1%_%2%", control.m_szId, letter), "", control.m_szWidget,
            control.m_szClass ? control.m_szClass : "", control.m_eAlignment);
        styleParts(*widget, control.m_aParts);
    };

    // The fader bar goes in before the button bar. With the parent's mirrored alignment this puts
    // the faders on the outer side of both decks.
    auto fader = insertSideBar(*parent, "PageLowerFader", TWL::eAlignTopToBottom, false);
    add(fader, {"TempoReset", R3::BUTTON_DKI_B05_ID, TWL::eAlignTopToBottom, "r5_bar_button_round",
                s_aDownMidParts});
    add(fader, {"TempoFader", R3::KNOB_DKI_K0_ID, TWL::eAlignTopToBottom, nullptr, s_aNoParts});

    // This bar stacks three rows from top to bottom: loop controls, cue buttons, then sync, cue
    // and play. Within a row the controls run left to right on both decks, so the rows are not
    // mirrored.
    auto buttons = insertSideBar(*parent, "PageLowerButtons", TWL::eAlignTopToBottom, true);
    auto loopRow = insertSideBar(*buttons, "PageRow", TWL::eAlignLeftToRight, false);
    for (const tSideControl& control : s_aLoopRow)
        add(loopRow, control);
    auto cues = insertSideBar(*buttons, "BarCueButtons", TWL::eAlignLeftToRight, true);
    for (const tSideControl& control : s_aCueButtons)
        add(cues, control);
    auto ctrl = insertSideBar(*buttons, "BarCtrlButtons", TWL::eAlignLeftToRight, true);
    for (const tSideControl& control : s_aCtrlButtons)
        add(ctrl, control);
}

} // namespace VX
