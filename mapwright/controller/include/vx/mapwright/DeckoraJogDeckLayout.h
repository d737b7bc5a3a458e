#pragma once

#include "vx/mapwright/DeckoraSectionWidget.h"

#include <initializer_list>

namespace VX
{

/// One control of a first-generation deck picture (R3, R5): its widget name, its control id (before the
/// deck's or channel's suffix where its bar takes one), alignment, class (null: none), part styles and how
/// it shows. Its name the picture shows beside its drawing, from the model.
struct tDeckoraJogControl
{
    enum eFlags : unsigned
    {
        eNone = 0,
        /// Shows its selection through its selected state instead of a frame.
        eOwnSelection = 1,
    };

    const char* szWidget;
    const char* szId;
    TWL::eWidgetAlignment eAlignment;
    const char* szClass;
    DeckoraSectionWidget::tPartStyles aParts;
    unsigned nFlags = eNone;
};

/// A bar of controls: its name (null: the controls go into the parent itself), alignment, whether it takes
/// the maximum breadth and its length by extent, and its controls in order.
struct tDeckoraJogBar
{
    const char* szName;
    TWL::eWidgetAlignment eAlignment;
    bool bSized;
    std::initializer_list<tDeckoraJogControl> collControls;
};

/// A side deck page: left deck (deck type 0, section 0, layer "PageLeft") and right deck (type 1, section 2,
/// "PageRight"), top to bottom: the outer bar of the left deck, the effect-unit bars (the deck's own ids),
/// the page menu, "PageUpper" with the row "PageRow", "PageLower" with the column "PageLowerFader" and the
/// bars of "PageLowerButtons", then the outer bar of the right deck. The right deck lays "PageRow" and
/// "PageLower" out right to left, so that the fader sits on the outer edge of each deck.
struct tDeckoraJogSideLayout
{
    /// The suffix letters of the per-deck controls, by deck type ("A", "AC", ...).
    const char* arrLetters[2];
    /// By deck type: the left deck's bar comes first, the right deck's last; a null name: none. Ids as given.
    tDeckoraJogBar arrOuterBars[2];
    /// By deck type: the bars of the deck's effects unit. Ids as given.
    std::initializer_list<tDeckoraJogBar> arrFXBars[2];
    /// By deck type: the page menu's caption; null: the deck has no page menu.
    const char* arrPageMenus[2];
    /// The controls of "PageRow" (suffixed).
    std::initializer_list<tDeckoraJogControl> collUpperRow;
    /// The column "PageLowerFader" and the bars of "PageLowerButtons" (suffixed).
    tDeckoraJogBar aFaderColumn;
    std::initializer_list<tDeckoraJogBar> collButtonBars;
};

/// The mixer page (section 1, layer "PageMaster"): "PageRowUpper" with the channel strips on the left, the
/// master strip and those on the right; below them "PageRowLower" with each channel's level meter (own
/// selection) and fader, the crossfader between the left and the right channels.
struct tDeckoraJogMixerLayout
{
    /// The channels by index (0 to 3: "A" to "D"), left and right of the master strip.
    std::initializer_list<unsigned> collLeftChannels;
    std::initializer_list<unsigned> collRightChannels;
    /// A channel strip's bars, top to bottom (ids suffixed with the channel's letter).
    std::initializer_list<tDeckoraJogBar> collChannelStrip;
    /// The master strip's bars, top to bottom (ids as given).
    std::initializer_list<tDeckoraJogBar> collMasterStrip;
    /// The level meter and channel fader (suffixed) and the crossfader of "PageRowLower".
    const char* szLevel;
    const char* szChannelFader;
    const char* szCrossfader;
};

/// What tells the pictures of the first-generation decks apart: where each control sits.
struct tDeckoraJogDeckLayout
{
    /// The picture's class ("DeckoraTrelkinR3Widget"), by which the skin tells the models apart.
    const char* szClass;
    tDeckoraJogSideLayout aSide;
    tDeckoraJogMixerLayout aMixer;
};

namespace DETAIL
{
/// The layouts of the R3 and R5 pictures, in DeckoraJogDeckLayouts.cpp.
extern const tDeckoraJogDeckLayout s_aR3DeckLayout;
extern const tDeckoraJogDeckLayout s_aR5DeckLayout;
} // namespace DETAIL

} // namespace VX
