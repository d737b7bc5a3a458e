/*
 * Builds the middle section of the R5 picture, the mixer, from an upper row of strips and a lower
 * row of level meters and faders. createElements makes the layer bar and the upper row, then calls
 * createLowerElements, which adds its row to that same bar, so the order is fixed. Each strip
 * fills itself in its constructor, and the controls are made through addR5MixerControl. Controls
 * that exist per channel get the channel letter appended to their id, so one set of base ids
 * serves all four channels. Both rows run C, A, master, B, D.
 */
#include "vx/mapwright/DeckoraTrelkinR5MasterDeckWidget.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

namespace R5 = HWL2::Deckora::TrelkinR5;

using tR5MixerParts = DeckoraSectionWidget::tPartStyles;
using tR5MixerControl = DeckoraSectionWidget::tControlEntry;

/// The mixer's section.
constexpr unsigned s_nR5MixerDeckSection = 1;
/// The channel letters by channel index.
const char* const s_aR5MixerChannelLetters[] = {"A", "B", "C", "D"};

// The entries name classes for the label, the knob or button, the text button and the text edit,
// in that order; null names none.
constexpr tR5MixerParts s_aR5MixerKnobParts{"r5_label_knob", "r5_knob", nullptr, nullptr, false};
constexpr tR5MixerParts s_aR5MixerGainParts{"r5_label_knob", "r5_knob_noind", nullptr, nullptr, false};
constexpr tR5MixerParts s_aR5MixerFilterParts{"r5_label_knob_big", "r5_knob_big", nullptr, nullptr, false};
constexpr tR5MixerParts s_aR5MixerTempoParts{"r5_label_knob_big", "r5_knob_big_noind", nullptr, nullptr,
                                             false};
constexpr tR5MixerParts s_aR5MixerCueParts{"r5_label_normal", nullptr, nullptr, nullptr, false};
// The Down set goes with eAlignTopToBottom and the Up sets with eAlignBottomToTop, so change a
// control's set and its alignment together.
constexpr tR5MixerParts s_aR5MixerRoundDownLeft{"r5_label_down_left", "r5_btn_round_left",
                                                "r5_textbutton_down", "r5_textedit_down", false};
constexpr tR5MixerParts s_aR5MixerRoundUpRight{"r5_label_up_right", "r5_btn_round_right", "r5_textbutton_up",
                                               "r5_textedit_up", false};
constexpr tR5MixerParts s_aR5MixerRoundUpLeft{"r5_label_up_left", "r5_btn_round_left", "r5_textbutton_up",
                                              "r5_textedit_up", false};
constexpr tR5MixerParts s_aR5MixerRoundUpMid{"r5_label_up_mid", "r5_btn_round_mid", "r5_textbutton_up",
                                             "r5_textedit_up", false};
constexpr tR5MixerParts s_aR5MixerLevelParts{"r5_label_up_mid", "r5_btn_level", "r5_textbutton_up",
                                             "r5_textedit_up", false};
constexpr tR5MixerParts s_aR5MixerFaderParts{"r5_label_fader", nullptr, "r5_textbutton_fader",
                                             "r5_textedit_fader", true};
constexpr tR5MixerParts s_aR5MixerNoParts{nullptr, nullptr, nullptr, nullptr, false};

constexpr const char* s_szR5MixerRoundButton = "r5_bar_button_round";

/// Makes the control in `parent` (section 1) under `id` and styles its parts.
std::shared_ptr<DeckoraTrelkinR5Widget::tLabelElement>
addR5MixerControl(DeckoraTrelkinR5Widget& picture, const std::shared_ptr<TWL::Bar>& parent,
                  const tR5MixerControl& control, const std::string& id)
{
    // The id comes from the parameter and not from control.m_szId, since callers may have added a
    // channel letter to it. A null class is passed on as an empty string.
    auto widget =
        picture.addAssignableWidget(s_nR5MixerDeckSection, parent, id, "", control.m_szWidget,
                                    control.m_szClass ? control.m_szClass : "", control.m_eAlignment);
    DeckoraSectionWidget::styleParts(*widget, control.m_aParts);
    return widget;
}

/// A bar in `parent` under `name` with the alignment, no class and no sizing.
std::shared_ptr<TWL::Bar> insertR5MixerBar(TWL::Bar& parent, const char* name,
                                           TWL::eWidgetAlignment alignment)
{
    return DETAIL::insertPanel(parent, name, alignment, nullptr, DETAIL::ePanelSizing::eNone);
}

} // namespace

// The strip runs from top to bottom, so the order of the add calls is the order of the controls:
// gain dial, effect-assign bar, three EQ knobs, filter, cue.
DeckoraTrelkinR5MasterDeckWidget::tChannelStrip::tChannelStrip(DeckoraTrelkinR5Widget& picture,
                                                               unsigned channel)
{
    style(TWL::eAlignTopToBottom, nullptr);
    // The remainder keeps the index inside the four letters: channel 2 gives C, and 5 would give
    // B.
    const char* letter = s_aR5MixerChannelLetters[channel % 4];
    // For channel 2 a base id becomes base_C, the same form that the model uses for its suffixed
    // actions.
    const auto id = [letter](const char* base) { return GP::format("%1%_%2%", base, letter); };
    // addR5MixerControl wants a shared_ptr parent, but no owning pointer to the strip can be had
    // while its constructor still runs.
    const std::shared_ptr<TWL::Bar> self = borrowed(*this);
    const auto add = [&](const std::shared_ptr<TWL::Bar>& parent, const tR5MixerControl& control)
    { return addR5MixerControl(picture, parent, control, id(control.m_szId)); };

    add(self, {"Control", R5::DIAL_MXI_D0_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aR5MixerGainParts});
    auto assign = insertR5MixerBar(*this, "PageAssign", TWL::eAlignTopToBottom);
    // The effect-assign buttons join the own-selection list, FX1 before FX2, so each strip adds
    // two entries.
    picture.addOwnSelectionWidget(add(assign, {"FX1", R5::BUTTON_MXI_B1_ID, TWL::eAlignTopToBottom,
                                               s_szR5MixerRoundButton, s_aR5MixerRoundDownLeft}));
    picture.addOwnSelectionWidget(add(assign, {"FX2", R5::BUTTON_MXI_B2_ID, TWL::eAlignBottomToTop,
                                               s_szR5MixerRoundButton, s_aR5MixerRoundUpRight}));
    const tR5MixerControl rest[] = {
        {"HI", R5::KNOB_MXI_K0_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aR5MixerKnobParts},
        {"MID", R5::KNOB_MXI_K1_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aR5MixerKnobParts},
        {"LOW", R5::KNOB_MXI_K2_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aR5MixerKnobParts},
        {"Filter", R5::KNOB_MXI_K3_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aR5MixerFilterParts},
        {"CUE", R5::BUTTON_MXI_B3_ID, TWL::eAlignBottomToTop, "r5_bar_btn_cue", s_aR5MixerCueParts},
    };
    for (const tR5MixerControl& control : rest)
        add(self, control);
}

DeckoraTrelkinR5MasterDeckWidget::tChannelStrip::~tChannelStrip() = default;

// These controls exist once on the unit, so their ids go in as they are, without a channel letter.
DeckoraTrelkinR5MasterDeckWidget::tMasterStrip::tMasterStrip(DeckoraTrelkinR5Widget& picture)
{
    style(TWL::eAlignTopToBottom, nullptr);
    const std::shared_ptr<TWL::Bar> self = borrowed(*this);
    const auto add = [&picture](const std::shared_ptr<TWL::Bar>& parent, const tR5MixerControl& control)
    { addR5MixerControl(picture, parent, control, control.m_szId); };
    add(self, {"Tempo", R5::DIAL_MXS_D0_ID, TWL::eAlignBottomToTop, "r5_bar_knob_big", s_aR5MixerTempoParts});
    add(self, {"DW", R5::KNOB_MXS_K0_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aR5MixerKnobParts});
    // In a pair the left button takes the UpRight classes and the right one UpLeft, here and in
    // the Record and Play bar.
    auto sizeDelete = insertR5MixerBar(*this, "PageAssign", TWL::eAlignLeftToRight);
    add(sizeDelete, {"Size", R5::BUTTON_MXS_B1_ID, TWL::eAlignBottomToTop, s_szR5MixerRoundButton,
                     s_aR5MixerRoundUpRight});
    add(sizeDelete, {"Delete", R5::BUTTON_MXS_B2_ID, TWL::eAlignBottomToTop, s_szR5MixerRoundButton,
                     s_aR5MixerRoundUpLeft});
    auto recordPlay = insertR5MixerBar(*this, "PageAssign", TWL::eAlignLeftToRight);
    add(recordPlay, {"Record", R5::BUTTON_MXS_B3_ID, TWL::eAlignBottomToTop, s_szR5MixerRoundButton,
                     s_aR5MixerRoundUpRight});
    add(recordPlay, {"Play", R5::BUTTON_MXS_B4_ID, TWL::eAlignBottomToTop, s_szR5MixerRoundButton,
                     s_aR5MixerRoundUpLeft});
    add(self,
        {"Copy", R5::BUTTON_MXS_B5_ID, TWL::eAlignBottomToTop, s_szR5MixerRoundButton, s_aR5MixerRoundUpMid});
}

DeckoraTrelkinR5MasterDeckWidget::tMasterStrip::~tMasterStrip() = default;

DeckoraTrelkinR5MasterDeckWidget::DeckoraTrelkinR5MasterDeckWidget(Model* model,
                                                                   DeckoraTrelkinR5Widget& picture)
    : DeckoraTrelkinR5DeckWidget(model, picture)
{
}

DeckoraTrelkinR5MasterDeckWidget::~DeckoraTrelkinR5MasterDeckWidget() = default;

void DeckoraTrelkinR5MasterDeckWidget::createElements()
{
    const std::shared_ptr<TWL::Bar>& layer = createLayerBar("PageMaster");
    auto upper = insertR5MixerBar(*layer, "PageRowUpper", TWL::eAlignLeftToRight);
    // Strips are placed from the left: index 2 is C and 0 is A, then comes the master strip, then
    // 1 for B and 3 for D.
    for (unsigned channel : {2u, 0u})
        upper->insertChild(std::make_shared<tChannelStrip>(picture(), channel), "ChannelStrip")
            .styleBreathMaxAndLengthByExtent();
    upper->insertChild(std::make_shared<tMasterStrip>(picture()), "MasterStrip");
    for (unsigned channel : {1u, 3u})
        upper->insertChild(std::make_shared<tChannelStrip>(picture(), channel), "ChannelStrip")
            .styleBreathMaxAndLengthByExtent();
    createLowerElements();
}

// Adds the lower row to the layer bar, so createLayerBar must have run before. The columns follow
// the strips above: C, A, the single fader, B, D.
void DeckoraTrelkinR5MasterDeckWidget::createLowerElements()
{
    auto lower = insertR5MixerBar(*getLayerBar(), "PageRowLower", TWL::eAlignLeftToRight);
    // The meters' and channel faders' classes are set right after they are made.
    const auto add = [&](const std::string& widgetName, const std::string& id,
                         TWL::eWidgetAlignment alignment, const char* styleClass, const tR5MixerParts& parts)
    {
        // The empty id field is never read, as the id goes in separately. Class and parts are null
        // at first and set below, the class before the parts.
        auto widget = addR5MixerControl(picture(), lower,
                                        {widgetName.c_str(), "", alignment, nullptr, s_aR5MixerNoParts}, id);
        if (styleClass != nullptr)
            widget->setStyle(styleClass);
        styleParts(*widget, parts);
        return widget;
    };
    const auto channel = [&](const char* letter)
    {
        // Letter C gives the widget LevelC and a meter id ending in _C. Only the meter joins the
        // own-selection list, not the fader; with the strips' eight buttons the mixer adds 8 + 4 =
        // 12 entries.
        picture().addOwnSelectionWidget(add(GP::format("Level%1%", letter),
                                            GP::format("%1%_%2%", R5::LED_MXI_L0_ID, letter),
                                            TWL::eAlignBottomToTop, "r5_bar_level", s_aR5MixerLevelParts));
        add(GP::format("Fader%1%", letter), GP::format("%1%_%2%", R5::KNOB_MXI_K4_ID, letter),
            TWL::eAlignTopToBottom, "r5_bar_fader", s_aR5MixerFaderParts);
    };
    channel("C");
    channel("A");
    // This fader has no letter, no class and no part classes, so the setStyle call is skipped for
    // it.
    add("Fader", R5::KNOB_MXS_K1_ID, TWL::eAlignTopToBottom, nullptr, s_aR5MixerNoParts);
    channel("B");
    channel("D");
}

} // namespace VX
