#pragma once

#include "vx/mapwright/DeckoraJogDeckWidgets.h"

namespace VX
{

/// The picture of the Deckora Trelkin R3: the deck frame (navigation strip over the stack of sections) with
/// the R3's left deck, two-channel mixer and right deck, laid out by its row in DeckoraJogDeckLayouts.cpp.
/// The jog wheels, level meters and channel effect-assign buttons (the own-selection list) show their
/// selection through their selected state instead of a frame.
using DeckoraTrelkinR3Widget = DeckoraJogDeckPictureOf<DeckoraJogDeckPicture, DETAIL::s_aR3DeckLayout>;

} // namespace VX
