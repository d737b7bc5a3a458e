/*
 * Builds the mixer page of the R3 picture. createElements makes the layer bar, fills an upper row
 * with channel strip A, the master strip and channel strip B, and then has createLowerElements add
 * the meters and faders. The strips fill themselves in their constructors. Each control goes
 * through addMixerControl, which inserts it into section 1 and styles its parts; effect-assign
 * buttons and level meters are also registered with the picture as own-selection widgets. The two
 * channels share base ids, told apart by the suffix "_A" or "_B".
 */
#include "vx/mapwright/DeckoraTrelkinR3MasterDeckWidget.h"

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

using tMixerParts = DeckoraTrelkinR3DeckWidget::tPartStyles;

/// The mixer's section.
constexpr unsigned s_nMixerSection = 1;
/// The channel letters by channel index; the R3's two strips use "A" and "B".
const char* const s_aChannelLetters[] = {"A", "B", "C", "D"};

using tMixerControl = DeckoraTrelkinR3DeckWidget::tControlEntry;

constexpr tMixerParts s_aKnobParts{"r5_label_knob", "r5_knob", nullptr, nullptr, false};
// Differs from s_aKnobParts only in the knob's class; the channel strip's dial uses it, while its
// HI, MID and LOW knobs use the other.
constexpr tMixerParts s_aGainParts{"r5_label_knob", "r5_knob_noind", nullptr, nullptr, false};
constexpr tMixerParts s_aRoundDownLeft{"r5_label_down_left", "r5_btn_round_left", "r5_textbutton_down",
                                       "r5_textedit_down", false};
constexpr tMixerParts s_aRoundDownRight{"r5_label_down_right", "r5_btn_round_right", "r5_textbutton_down",
                                        "r5_textedit_down", false};
constexpr tMixerParts s_aRoundUpLeft{"r5_label_up_left", "r5_btn_round_left", "r5_textbutton_up",
                                     "r5_textedit_up", false};
constexpr tMixerParts s_aRoundUpRight{"r5_label_up_right", "r5_btn_round_right", "r5_textbutton_up",
                                      "r5_textedit_up", false};
constexpr tMixerParts s_aLevelParts{"r5_label_up_mid", "r5_btn_level", "r5_textbutton_up", "r5_textedit_up",
                                    false};
constexpr tMixerParts s_aFaderParts{"r5_label_fader", nullptr, "r5_textbutton_fader", "r5_textedit_fader",
                                    true};
// Stands in where no part gets a class: for the lower row's controls while they are being made,
// and for the fader between the channels for good.
constexpr tMixerParts s_aNoMixerParts{nullptr, nullptr, nullptr, nullptr, false};

/// Makes the control in `parent` (section 1) with its id as given and styles its parts.
std::shared_ptr<DeckoraTrelkinR3Widget::tLabelElement>
addMixerControl(DeckoraTrelkinR3Widget& picture, const std::shared_ptr<TWL::Bar>& parent,
                const tMixerControl& control, const std::string& id)
{
    // The control id comes from the id argument, not from control.m_szId, so callers can add a
    // channel suffix first. A row without a class passes an empty string.
    auto widget =
        picture.addAssignableWidget(s_nMixerSection, parent, id, "", control.m_szWidget,
                                    control.m_szClass ? control.m_szClass : "", control.m_eAlignment);
    DeckoraTrelkinR3DeckWidget::styleParts(*widget, control.m_aParts);
    return widget;
}

/// A bar in `parent` under `name` with the alignment, no class and no sizing.
std::shared_ptr<TWL::Bar> insertMixerBar(TWL::Bar& parent, const char* name, TWL::eWidgetAlignment alignment)
{
    return DETAIL::insertPanel(parent, name, alignment, nullptr, DETAIL::ePanelSizing::eNone);
}

} // namespace

DeckoraTrelkinR3MasterDeckWidget::tChannelStrip::tChannelStrip(DeckoraTrelkinR3Widget& picture,
                                                               unsigned channel)
{
    style(TWL::eAlignTopToBottom, nullptr);
    // The remainder keeps the index inside the four-letter table: 0 gives "A", 1 gives "B", and 5
    // would give "B" again.
    const char* letter = s_aChannelLetters[channel % 4];
    // Joins the base id and the channel letter with an underscore, so channel 1 turns a base id
    // into the same id ending in "_B".
    const auto id = [letter](const char* base) { return GP::format("%1%_%2%", base, letter); };
    // The helpers take the parent as a shared pointer, but no shared pointer to this strip is
    // available while its constructor is still running; borrowed() supplies one for these calls.
    const std::shared_ptr<TWL::Bar> self = borrowed(*this);
    addMixerControl(picture, self,
                    {"Control", R3::DIAL_MXI_D0_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aGainParts},
                    id(R3::DIAL_MXI_D0_ID));
    auto assign = insertMixerBar(*this, "PageAssign", TWL::eAlignTopToBottom);
    picture.addOwnSelectionWidget(addMixerControl(
        picture, assign,
        {"FX1", R3::BUTTON_MXI_B1_ID, TWL::eAlignTopToBottom, "r5_bar_button_round", s_aRoundDownLeft},
        id(R3::BUTTON_MXI_B1_ID)));
    // Mirrors FX1 vertically: the alignment runs bottom to top and the "up" classes replace the
    // "down" ones.
    picture.addOwnSelectionWidget(addMixerControl(
        picture, assign,
        {"FX2", R3::BUTTON_MXI_B2_ID, TWL::eAlignBottomToTop, "r5_bar_button_round", s_aRoundUpRight},
        id(R3::BUTTON_MXI_B2_ID)));
    // These are added after the assign bar and so stand below it in the top-to-bottom strip. The
    // rows hold base ids; the loop adds the channel letter.
    const tMixerControl rest[] = {
        {"HI", R3::KNOB_MXI_K0_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aKnobParts},
        {"MID", R3::KNOB_MXI_K1_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aKnobParts},
        {"LOW", R3::KNOB_MXI_K2_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aKnobParts},
        {"CUE",
         R3::BUTTON_MXI_B3_ID,
         TWL::eAlignBottomToTop,
         "r5_bar_btn_cue",
         {"r5_label_normal", nullptr, nullptr, nullptr, false}},
    };
    for (const tMixerControl& control : rest)
        addMixerControl(picture, self, control, id(control.m_szId));
}

DeckoraTrelkinR3MasterDeckWidget::tChannelStrip::~tChannelStrip() = default;

DeckoraTrelkinR3MasterDeckWidget::tMasterStrip::tMasterStrip(DeckoraTrelkinR3Widget& picture)
{
    style(TWL::eAlignTopToBottom, nullptr);
    const std::shared_ptr<TWL::Bar> self = borrowed(*this);
    // The master controls exist once, so their ids are used without a channel letter.
    const auto add = [&picture](const std::shared_ptr<TWL::Bar>& parent, const tMixerControl& control)
    { addMixerControl(picture, parent, control, control.m_szId); };
    add(self, {"Volume", R3::KNOB_MXS_K0_ID, TWL::eAlignBottomToTop, "r5_bar_knob", s_aKnobParts});
    auto assign = insertMixerBar(*this, "PageAssign", TWL::eAlignLeftToRight);
    // The first button takes the "right" style row and the second the "left" one. The load buttons
    // below pair their rows the same way.
    add(assign,
        {"AssignC", R3::BUTTON_MXS_B2_ID, TWL::eAlignBottomToTop, "r5_bar_button_round", s_aRoundDownRight});
    add(assign,
        {"AssignD", R3::BUTTON_MXS_B3_ID, TWL::eAlignBottomToTop, "r5_bar_button_round", s_aRoundDownLeft});
    add(self, {"Browse",
               R3::DIAL_MXS_D0_ID,
               TWL::eAlignBottomToTop,
               "r5_bar_knob_big",
               {"r5_label_knob_big", "r5_knob_big_noind", nullptr, nullptr, false}});
    // Has the same name as the bar of the assign buttons, so the name alone does not tell the two
    // apart.
    auto load = insertMixerBar(*this, "PageAssign", TWL::eAlignLeftToRight);
    add(load,
        {"LoadA", R3::BUTTON_MXS_B4_ID, TWL::eAlignBottomToTop, "r5_bar_button_round", s_aRoundUpRight});
    add(load, {"LoadB", R3::BUTTON_MXS_B5_ID, TWL::eAlignBottomToTop, "r5_bar_button_round", s_aRoundUpLeft});
}

DeckoraTrelkinR3MasterDeckWidget::tMasterStrip::~tMasterStrip() = default;

// Makes no elements; the page is filled by createElements.
DeckoraTrelkinR3MasterDeckWidget::DeckoraTrelkinR3MasterDeckWidget(Model* model,
                                                                   DeckoraTrelkinR3Widget& picture)
    : DeckoraTrelkinR3DeckWidget(model, picture)
{
}

DeckoraTrelkinR3MasterDeckWidget::~DeckoraTrelkinR3MasterDeckWidget() = default;

void DeckoraTrelkinR3MasterDeckWidget::createElements()
{
    // Must come first: createLowerElements fetches this same bar again through getLayerBar().
    const std::shared_ptr<TWL::Bar>& layer = createLayerBar("PageMaster");
    auto upper = insertMixerBar(*layer, "PageRowUpper", TWL::eAlignLeftToRight);
    // Both channel strips are sized by their extent, while the master strip between them keeps its
    // default sizing. The index passed here picks the letter: 0 for "A", 1 for "B".
    upper->insertChild(std::make_shared<tChannelStrip>(picture(), 0), "ChannelStrip")
        .styleBreathMaxAndLengthByExtent();
    upper->insertChild(std::make_shared<tMasterStrip>(picture()), "MasterStrip");
    upper->insertChild(std::make_shared<tChannelStrip>(picture(), 1), "ChannelStrip")
        .styleBreathMaxAndLengthByExtent();
    createLowerElements();
}

void DeckoraTrelkinR3MasterDeckWidget::createLowerElements()
{
    // The row runs left to right, so the calls below place meter A, fader A, the shared fader,
    // meter B and fader B in that order.
    auto lower = insertMixerBar(*getLayerBar(), "PageRowLower", TWL::eAlignLeftToRight);
    // The meters' and channel faders' classes are set right after they are made.
    const auto add = [&](const char* widgetName, const char* base, const char* format,
                         TWL::eWidgetAlignment alignment, const char* styleClass, const tMixerParts& parts)
    {
        // The real id is the formatted one: "%1%_A" appends the channel suffix to the base, and
        // "%1%" leaves it unchanged. Class and parts are left empty at this point.
        auto widget =
            addMixerControl(picture(), lower, {widgetName, base, alignment, nullptr, s_aNoMixerParts},
                            GP::format(format, base));
        if (styleClass != nullptr)
            widget->setStyle(styleClass);
        // Applies the real part styles, since addMixerControl was given the empty row.
        styleParts(*widget, parts);
        return widget;
    };
    picture().addOwnSelectionWidget(
        add("LevelA", R3::LED_MXI_L0_ID, "%1%_A", TWL::eAlignBottomToTop, "r5_bar_level", s_aLevelParts));
    add("FaderA", R3::KNOB_MXI_K4_ID, "%1%_A", TWL::eAlignTopToBottom, "r5_bar_fader", s_aFaderParts);
    // Serves both channels, so its id has no suffix, and it gets neither a class nor part styles.
    add("Fader", R3::KNOB_MXS_K1_ID, "%1%", TWL::eAlignTopToBottom, nullptr, s_aNoMixerParts);
    picture().addOwnSelectionWidget(
        add("LevelB", R3::LED_MXI_L0_ID, "%1%_B", TWL::eAlignBottomToTop, "r5_bar_level", s_aLevelParts));
    add("FaderB", R3::KNOB_MXI_K4_ID, "%1%_B", TWL::eAlignTopToBottom, "r5_bar_fader", s_aFaderParts);
}

} // namespace VX
