#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"
#include "vx/mapwright/DeckoraTrelkinDeckModel.h"

namespace VX
{

namespace DETAIL
{
/// The rows of the Trelkin decks with jog wheels, in DeckoraTrelkinDeckModels.cpp.
extern const tDeckoraTrelkinDeckRow s_aR3ModelRow;
extern const tDeckoraTrelkinDeckRow s_aR5ModelRow;
extern const tDeckoraTrelkinDeckRow s_aR3MK2ModelRow;
extern const tDeckoraTrelkinDeckRow s_aR5MK2ModelRow;
} // namespace DETAIL

/// The model bases of the first-generation decks (R3, R5: LED and start-up setters) and of the second (R3
/// MK2, R5 MK2: device properties), each over its row.
using DeckoraTrelkinR3ModelBase = DeckoraTrelkinDeckModel<
    DeckoraDeckModel<HWL2::Deckora::TrelkinR3::Controller, HWL2::Deckora::TrelkinR3::MapHandler>,
    DETAIL::s_aR3ModelRow>;
using DeckoraTrelkinR5ModelBase = DeckoraTrelkinDeckModel<
    DeckoraDeckModel<HWL2::Deckora::TrelkinR5::Controller, HWL2::Deckora::TrelkinR5::MapHandler>,
    DETAIL::s_aR5ModelRow>;
using DeckoraTrelkinR3MK2ModelBase = DeckoraTrelkinDeckModel<
    DeckoraMK2DeckModel<HWL2::Deckora::TrelkinR3MK2::Controller, HWL2::Deckora::TrelkinR3MK2::MapHandler>,
    DETAIL::s_aR3MK2ModelRow>;
using DeckoraTrelkinR5MK2ModelBase = DeckoraTrelkinDeckModel<
    DeckoraMK2DeckModel<HWL2::Deckora::TrelkinR5MK2::Controller, HWL2::Deckora::TrelkinR5MK2::MapHandler>,
    DETAIL::s_aR5MK2ModelRow>;

} // namespace VX
