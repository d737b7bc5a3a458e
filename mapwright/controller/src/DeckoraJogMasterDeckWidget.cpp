/*
 * Fills the mixer section with two rows in one layer bar. The upper row holds the channel strips
 * with the master strip between them, built from the layout's bar tables through insertBar(). The
 * lower row holds a level meter and a fader for each channel with the crossfader between, built
 * here with fixed style names. Both rows walk the same left and right channel lists, so their
 * channels come in the same order.
 */
#include "vx/gp/Format.h"
#include "vx/mapwright/AssignableWidget.h"
#include "vx/mapwright/DeckoraHandBuiltPicture.h"
#include "vx/mapwright/DeckoraJogDeckWidgets.h"
#include "vx/twl/Label.h"

namespace VX
{

namespace
{

/// The mixer's section.
constexpr unsigned s_nJogMixerSection = 1;
/// The channel letters by channel index.
const char* const s_aJogChannelLetters[] = {"A", "B", "C", "D"};

// The entries are positional and must follow the member order of tPartStyles. The fader's row
// below has null where the meter names its second style.
constexpr DeckoraSectionWidget::tPartStyles s_aJogLevelParts{"r5_label_up_mid", "r5_btn_level",
                                                             "r5_textbutton_up", "r5_textedit_up", false};
constexpr DeckoraSectionWidget::tPartStyles s_aJogFaderParts{"r5_label_fader", nullptr, "r5_textbutton_fader",
                                                             "r5_textedit_fader", true};

/// A bar in `parent` under `name` with the alignment, no class and no sizing.
std::shared_ptr<TWL::Bar> insertJogMixerBar(TWL::Bar& parent, const char* name,
                                            TWL::eWidgetAlignment alignment)
{
    return DETAIL::insertPanel(parent, name, alignment, nullptr, DETAIL::ePanelSizing::eNone);
}

} // namespace

DeckoraJogMasterDeckWidget::tChannelStrip::tChannelStrip(DeckoraJogMasterDeckWidget& mixer, unsigned channel)
{
    style(TWL::eAlignTopToBottom, nullptr);
    // insertBar() wants a shared pointer, but while this constructor runs no shared pointer owns
    // the strip yet, so borrowed() supplies one.
    const std::shared_ptr<TWL::Bar> self = borrowed(*this);
    // Each strip reads the same bars and differs only by its letter suffix. The remainder keeps
    // the index inside the four letters: channel 2 gives "C", and 5 would give "B".
    for (const tDeckoraJogBar& bar : mixer.picture().getLayout().aMixer.collChannelStrip)
        mixer.insertBar(self, bar, s_nJogMixerSection, s_aJogChannelLetters[channel % 4]);
}

DeckoraJogMasterDeckWidget::tChannelStrip::~tChannelStrip() = default;

DeckoraJogMasterDeckWidget::tMasterStrip::tMasterStrip(DeckoraJogMasterDeckWidget& mixer)
{
    style(TWL::eAlignTopToBottom, nullptr);
    const std::shared_ptr<TWL::Bar> self = borrowed(*this);
    // There is one master strip, so its ids need no letter and are used as the table has them.
    for (const tDeckoraJogBar& bar : mixer.picture().getLayout().aMixer.collMasterStrip)
        mixer.insertBar(self, bar, s_nJogMixerSection, nullptr);
}

DeckoraJogMasterDeckWidget::tMasterStrip::~tMasterStrip() = default;

DeckoraJogMasterDeckWidget::DeckoraJogMasterDeckWidget(Model* model, DeckoraJogDeckPicture& picture)
    : DeckoraJogDeckSectionWidget(model, picture)
{
}

DeckoraJogMasterDeckWidget::~DeckoraJogMasterDeckWidget() = default;

void DeckoraJogMasterDeckWidget::createElements()
{
    const tDeckoraJogMixerLayout& layout = picture().getLayout().aMixer;
    const std::shared_ptr<TWL::Bar>& layer = createLayerBar("PageMaster");
    auto upper = insertJogMixerBar(*layer, "PageRowUpper", TWL::eAlignLeftToRight);
    // A strip creates its controls in its constructor, so it is already filled when the row
    // receives it. Insertion order is the order in the row: left channels, master, right channels.
    for (unsigned channel : layout.collLeftChannels)
        upper->insertChild(std::make_shared<tChannelStrip>(*this, channel), "ChannelStrip")
            .styleBreathMaxAndLengthByExtent();
    // Unlike the channel strips, the master strip gets no sizing call.
    upper->insertChild(std::make_shared<tMasterStrip>(*this), "MasterStrip");
    for (unsigned channel : layout.collRightChannels)
        upper->insertChild(std::make_shared<tChannelStrip>(*this, channel), "ChannelStrip")
            .styleBreathMaxAndLengthByExtent();
    // Must follow createLayerBar(), because the lower row is inserted into the bar that call made.
    createLowerElements();
}

void DeckoraJogMasterDeckWidget::createLowerElements()
{
    const tDeckoraJogMixerLayout& layout = picture().getLayout().aMixer;
    // The layer bar is used without a check, so this method may only run after createElements()
    // has made it.
    auto lower = insertJogMixerBar(*getLayerBar(), "PageRowLower", TWL::eAlignLeftToRight);
    // The meters' and channel faders' classes are set right after they are made.
    const auto add = [&](const std::string& widgetName, const std::string& id,
                         TWL::eWidgetAlignment alignment, const char* styleClass, const tPartStyles& parts)
    {
        auto widget =
            picture().addAssignableWidget(s_nJogMixerSection, lower, id, "", widgetName, "", alignment);
        // Null leaves the style untouched, as for the crossfader; an empty class was already
        // passed when the widget was made.
        if (styleClass != nullptr)
            widget->setStyle(styleClass);
        styleParts(*widget, parts);
        return widget;
    };
    // Adds the pair for one channel. Index 1 gives letter "B", so the widgets are "LevelB" and
    // "FaderB" and the ids are the layout's names followed by "_B". Only the meter is registered
    // as an own-selection widget.
    const auto channel = [&](unsigned index)
    {
        const char* letter = s_aJogChannelLetters[index % 4];
        picture().addOwnSelectionWidget(add(GP::format("Level%1%", letter),
                                            GP::format("%1%_%2%", layout.szLevel, letter),
                                            TWL::eAlignBottomToTop, "r5_bar_level", s_aJogLevelParts));
        add(GP::format("Fader%1%", letter), GP::format("%1%_%2%", layout.szChannelFader, letter),
            TWL::eAlignTopToBottom, "r5_bar_fader", s_aJogFaderParts);
    };
    for (unsigned index : layout.collLeftChannels)
        channel(index);
    // The crossfader stands between the two channel groups, belongs to no channel and therefore
    // has no letter in its id; its parts name no styles.
    add("Fader", layout.szCrossfader, TWL::eAlignTopToBottom, nullptr,
        {nullptr, nullptr, nullptr, nullptr, false});
    for (unsigned index : layout.collRightChannels)
        channel(index);
}

} // namespace VX
