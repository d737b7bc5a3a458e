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

using tParts = DeckoraSectionWidget::tPartStyles;
using tControl = DeckoraSectionWidget::tControlSpec;

/// The letters of the two decks a side deck plays, by deck type.
const char* const s_aSideDeckLetters[] = {"AC", "BD"};

constexpr tParts s_aLabelUpButton{"r5_label_up_mid", "r5_btn_round_mid", "r5_textbutton_up", "r5_textedit_up",
                                  false};
constexpr tParts s_aLabelDownRightButton{"r5_label_down_right", "r5_btn_round_right", "r5_textbutton_down",
                                         "r5_textedit_down", false};
constexpr tParts s_aPitchDownParts{"r5_label_down_left", "r5_btn_round_left", "r5_textbutton_down",
                                   "r5_textedit_down", false};
constexpr tParts s_aPitchUpParts{"r5_label_up_right", "r5_btn_round_right", "r5_textbutton_up",
                                 "r5_textedit_up", false};
constexpr tParts s_aKnobParts{"r5_label_knob", "r5_knob", nullptr, nullptr, false};
constexpr tParts s_aBigKnobParts{"r5_label_knob_big", "r5_knob_big_noind", nullptr, nullptr, false};
constexpr tParts s_aSmallButtonParts{"r5_label_normal", "r5_btn_small", nullptr, nullptr, false};
constexpr tParts s_aBigButtonParts{"r5_label_normal", "r5_btn_big", nullptr, nullptr, false};
constexpr tParts s_aLabelAboveParts{"r5_label_up_mid", nullptr, "r5_textbutton_up", "r5_textedit_up", false};
constexpr tParts s_aLabelBelowParts{"r5_label_down_mid", nullptr, "r5_textbutton_down", "r5_textedit_down",
                                    false};
constexpr tParts s_aPlainParts{nullptr, nullptr, nullptr, nullptr, false};

constexpr const char* s_szRoundButton = "r5_bar_button_round";

/// The effects unit's knobs, mode button and buttons by deck type (unit 1 on the left, unit 2 on the right).
const char* const s_aFXKnobIds[2][5] = {
    {R5::KNOB_FX1_K0_ID, R5::KNOB_FX1_K1_ID, R5::KNOB_FX1_K2_ID, R5::KNOB_FX1_K3_ID, R5::BUTTON_FX1_B4_ID},
    {R5::KNOB_FX2_K0_ID, R5::KNOB_FX2_K1_ID, R5::KNOB_FX2_K2_ID, R5::KNOB_FX2_K3_ID, R5::BUTTON_FX2_B4_ID}};
const char* const s_aFXButtonIds[2][4] = {
    {R5::BUTTON_FX1_B0_ID, R5::BUTTON_FX1_B1_ID, R5::BUTTON_FX1_B2_ID, R5::BUTTON_FX1_B3_ID},
    {R5::BUTTON_FX2_B0_ID, R5::BUTTON_FX2_B1_ID, R5::BUTTON_FX2_B2_ID, R5::BUTTON_FX2_B3_ID}};

/// A bar in `parent` under `name` with the alignment and no class; with `sized` maximum breadth and length
/// by extent.
std::shared_ptr<TWL::Bar> insertSideBar(TWL::Bar& parent, const char* name, TWL::eWidgetAlignment alignment,
                                        bool sized)
{
    return DETAIL::insertPanel(parent, name, alignment, nullptr,
                               sized ? DETAIL::ePanelSizing::eBreadthMaxAndLengthByExtent
                                     : DETAIL::ePanelSizing::eNone);
}

/// Shown, but never assigned here: the control cannot be clicked or boxed, and shows no label.
void disable(DeckoraTrelkinR5Widget::tLabelElement& control)
{
    control.setEnabled(false);
    control.getTextEdit()->setVisible(false);
}

} // namespace

DeckoraTrelkinR5SideDeckWidget::DeckoraTrelkinR5SideDeckWidget(Model* model, DeckoraTrelkinR5Widget& picture,
                                                               eDeckType deck)
    : DeckoraTrelkinR5DeckWidget(model, picture)
{
    m_eDeckType = deck;
}

DeckoraTrelkinR5SideDeckWidget::~DeckoraTrelkinR5SideDeckWidget() = default;

void DeckoraTrelkinR5SideDeckWidget::createElements()
{
    const unsigned side = m_eDeckType == eDeckLeft ? 0 : 1;
    const std::shared_ptr<TWL::Bar>& layer = createLayerBar(side == 0 ? "PageLeft" : "PageRight");
    if (side == 0)
    {
        auto pedal = insertSideBar(*layer, "PageFootpedal", TWL::eAlignLeftToRight, false);
        auto footSwitch = picture().addAssignableWidget(0, pedal, R5::BUTTON_MXS_B6_ID, "Footpedal",
                                                        "Control", "", TWL::eAlignBottomToTop);
        styleParts(*footSwitch, s_aLabelAboveParts);
    }
    createFXPanel(layer, side);
    insertPageMenu(*layer, side == 0 ? "Deck A - Basic" : "Deck B - Basic");
    createUpperPanel(insertSideBar(*layer, "PageUpper", TWL::eAlignTopToBottom, false), side);
    createLowerPanel(insertSideBar(*layer, "PageLower",
                                   side == 0 ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft, false),
                     side);
    if (side != 0)
    {
        auto cueMic = insertSideBar(*layer, "PageCueMic", TWL::eAlignLeftToRight, false);
        for (const auto& [id, caption] :
             {std::pair{R5::KNOB_MXS_K2_ID, "HP Mix"}, {R5::KNOB_MXS_K4_ID, "Mic Vol"}})
        {
            auto knob =
                picture().addAssignableWidget(2, cueMic, id, caption, "Control", "", TWL::eAlignTopToBottom);
            styleParts(*knob, s_aLabelBelowParts);
        }
    }
}

void DeckoraTrelkinR5SideDeckWidget::createFXPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side)
{
    const unsigned section = 2 * side;
    auto knobs = insertSideBar(*parent, "PageFXKnobs", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        auto knob = picture().addAssignableWidget(section, knobs, s_aFXKnobIds[side][i], "",
                                                  GP::format("KnobFX1K%1%", i), "r5_bar_knob",
                                                  TWL::eAlignBottomToTop);
        styleParts(*knob, s_aKnobParts);
    }
    auto mode = picture().addAssignableWidget(section, knobs, s_aFXKnobIds[side][4], "", "ButtonFX1B4",
                                              s_szRoundButton, TWL::eAlignBottomToTop);
    styleParts(*mode, s_aLabelUpButton);
    auto buttons = insertSideBar(*parent, "PageFXButtons", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        auto button = picture().addAssignableWidget(section, buttons, s_aFXButtonIds[side][i], "",
                                                    GP::format("ButtonFX1B%1%", i), s_szRoundButton,
                                                    TWL::eAlignTopToBottom);
        styleParts(*button, s_aLabelDownRightButton);
    }
}

void DeckoraTrelkinR5SideDeckWidget::createUpperPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side)
{
    const unsigned section = 2 * side;
    const char* letters = s_aSideDeckLetters[side];
    auto row =
        insertSideBar(*parent, "PageRow", side == 0 ? TWL::eAlignLeftToRight : TWL::eAlignRightToLeft, false);
    auto assign =
        picture().addAssignableWidget(section, row, GP::format("%1%_%2%", R5::BUTTON_DKI_B03_ID, letters), "",
                                      "ButtonB03", s_szRoundButton, TWL::eAlignBottomToTop);
    styleParts(*assign, s_aLabelUpButton);
    disable(*assign);
    auto jog = picture().addAssignableWidget(section, row, GP::format("%1%_%2%", R5::DIAL_DKI_D0_ID, letters),
                                             "", "JogWheel", "", TWL::eAlignTopToBottom);
    picture().addOwnSelectionWidget(jog);
    auto mode =
        picture().addAssignableWidget(section, row, GP::format("%1%_%2%", R5::BUTTON_DKI_B04_ID, letters), "",
                                      "ButtonB04", s_szRoundButton, TWL::eAlignBottomToTop);
    styleParts(*mode, s_aLabelUpButton);
}

void DeckoraTrelkinR5SideDeckWidget::createLowerPanel(const std::shared_ptr<TWL::Bar>& parent, unsigned side)
{
    const unsigned section = 2 * side;
    const char* letters = s_aSideDeckLetters[side];
    const auto add = [&](const std::shared_ptr<TWL::Bar>& bar, const tControl& control)
    {
        auto widget = picture().addAssignableWidget(
            section, bar, GP::format("%1%_%2%", control.m_szId, letters), "", control.m_szWidget,
            control.m_szClass ? control.m_szClass : "", control.m_eAlignment);
        styleParts(*widget, control.m_aParts);
        return widget;
    };

    auto fader = insertSideBar(*parent, "PageLowerFader", TWL::eAlignTopToBottom, false);
    picture().addOwnSelectionWidget(add(fader, {"PitchRangeDown", R5::BUTTON_DKI_B05_ID,
                                                TWL::eAlignTopToBottom, s_szRoundButton, s_aPitchDownParts}));
    picture().addOwnSelectionWidget(add(fader, {"PitchRangeUp", R5::BUTTON_DKI_B06_ID, TWL::eAlignBottomToTop,
                                                s_szRoundButton, s_aPitchUpParts}));
    add(fader, {"PitchFader", R5::KNOB_DKI_K0_ID, TWL::eAlignTopToBottom, nullptr, s_aPlainParts});

    auto buttons = insertSideBar(*parent, "PageLowerButtons", TWL::eAlignTopToBottom, true);
    auto loopRow = insertSideBar(*buttons, "PageRow", TWL::eAlignLeftToRight, false);
    const tControl loop[] = {
        {"Control", R5::DIAL_DKI_D2_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aBigKnobParts},
        {"ButtonLoopIn", R5::BUTTON_DKI_B19_ID, TWL::eAlignBottomToTop, "r5_bar_btn_small",
         s_aSmallButtonParts},
        {"ButtonLoopOut", R5::BUTTON_DKI_B20_ID, TWL::eAlignBottomToTop, "r5_bar_btn_small",
         s_aSmallButtonParts},
        {"Control", R5::DIAL_DKI_D3_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aBigKnobParts},
    };
    for (const tControl& control : loop)
        add(loopRow, control);

    const char* const playIds[] = {R5::BUTTON_DKI_B15_ID, R5::BUTTON_DKI_B16_ID, R5::BUTTON_DKI_B17_ID,
                                   R5::BUTTON_DKI_B18_ID};
    auto play = insertSideBar(*buttons, "BarPlayButtons", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        const std::string widget = GP::format("ButtonPlay%1%", i + 1);
        add(play,
            {widget.c_str(), playIds[i], TWL::eAlignBottomToTop, "r5_bar_btn_small", s_aSmallButtonParts});
    }
    const char* const cueIds[] = {R5::BUTTON_DKI_B11_ID, R5::BUTTON_DKI_B12_ID, R5::BUTTON_DKI_B13_ID,
                                  R5::BUTTON_DKI_B14_ID};
    auto cues = insertSideBar(*buttons, "BarCueButtons", TWL::eAlignLeftToRight, true);
    for (unsigned i = 0; i < 4; ++i)
    {
        const std::string widget = GP::format("ButtonCue%1%", i + 1);
        add(cues, {widget.c_str(), cueIds[i], TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts});
    }
    auto ctrl = insertSideBar(*buttons, "BarCtrlButtons", TWL::eAlignLeftToRight, true);
    disable(*add(ctrl, {"ButtonShift", R5::BUTTON_DKI_B07_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big",
                        s_aBigButtonParts}));
    const tControl transport[] = {
        {"ButtonSync", R5::BUTTON_DKI_B08_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
        {"ButtonCue", R5::BUTTON_DKI_B09_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
        {"ButtonPlay", R5::BUTTON_DKI_B10_ID, TWL::eAlignBottomToTop, "r5_bar_btn_big", s_aBigButtonParts},
    };
    for (const tControl& control : transport)
        add(ctrl, control);
}

} // namespace VX
