#pragma once

#include "vx/mapwright/DeckoraJogDeckWidgets.h"

namespace VX
{

/// The picture of the Deckora Trelkin R5: the deck frame with the left deck (decks A and C), the
/// four-channel mixer and the right deck (decks B and D), laid out by its row in DeckoraJogDeckLayouts.cpp.
/// The jog wheels, pitch-range buttons, level meters and channel effect-assign buttons (the own-selection
/// list) show their selection through their selected state instead of a frame; the side decks have page
/// menus.
using DeckoraTrelkinR5Widget = DeckoraJogDeckPictureOf<DeckoraJogDeckPagedPicture, DETAIL::s_aR5DeckLayout>;

} // namespace VX
