#pragma once

#include "vx/mapwright/DeckoraMK2DeckPicture.h"

namespace VX
{

/// The picture of the Deckora Trelkin R3 MK2 (999 × 666): 42 controls of the template itself (effect units,
/// mixer, cue mix) and 28 deck controls under page set 0. Its row is in DeckoraMK2DeckPictures.cpp.
using DeckoraTrelkinR3MK2Widget = DeckoraMK2DeckPicture<DETAIL::s_aR3MK2PictureRow>;

} // namespace VX
