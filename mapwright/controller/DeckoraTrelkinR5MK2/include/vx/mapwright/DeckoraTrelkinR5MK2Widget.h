#pragma once

#include "vx/mapwright/DeckoraMK2DeckPicture.h"

namespace VX
{

/// The picture of the Deckora Trelkin R5 MK2 (999 × 642): the left side (footswitch, FX unit 1, decks A and
/// C: "S1"), the middle (the mixer's centre and the four channel strips: "S2") and the right side (FX unit
/// 2, headphone mix, microphone volume, decks B and D: "S3"). Its row is in DeckoraMK2DeckPictures.cpp.
using DeckoraTrelkinR5MK2Widget = DeckoraMK2DeckPicture<DETAIL::s_aR5MK2PictureRow>;

} // namespace VX
