// Reads outside XML into the map handler of each model of this library with a map: as the whole
// configuration file (a template collection), as one template file, or as a page pasted from the editor's
// clipboard. Byte 0 of the input picks the model, byte 1 the form; the rest is the document. Whatever reads
// must write out again and read back to the same text. The service's own models have a target of theirs.
#include "MapHandlerFuzz.h"
#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovelleMapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/maps/Grovelle/HalvarMapHandler.h"
#include "vx/hwl2/maps/Grovelle/ZentroMapHandler.h"
#include "vx/hwl2/maps/Sonavex/TrelkinMapHandler.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace
{

using namespace VX::HWL2;
using VX::HWL2::FUZZ::tMaker;

template <class THandler>
tMaker unit()
{
    return [] { return VX::HWL2::MapHandler::make<THandler>(nullptr, 0); };
}

const std::array<tMaker, 19>& makers()
{
    static const std::array<tMaker, 19> s_aMakers = {
        unit<Deckora::TrelkinM3::MapHandler>(),    unit<Deckora::TrelkinP4::MapHandler>(),
        unit<Deckora::TrelkinK2MK2::MapHandler>(), unit<Deckora::TrelkinK2::MapHandler>(),
        unit<Deckora::TrelkinV3::MapHandler>(),    unit<Deckora::TrelkinR3MK2::MapHandler>(),
        unit<Deckora::TrelkinR3::MapHandler>(),    unit<Deckora::TrelkinR5MK2::MapHandler>(),
        unit<Deckora::TrelkinR5::MapHandler>(),    unit<Deckora::TrelkinR6::MapHandler>(),
        unit<Deckora::TrelkinR9::MapHandler>(),    unit<Deckora::TrelkinM4::MapHandler>(),
        unit<GrovelleZentro::MapHandler>(),        unit<Grovelle::MapHandler>(),
        unit<GrovelleMK2::MapHandler>(),           unit<GrovellePipsa::MapHandler>(),
        unit<GrovellePipsaMK2::MapHandler>(),      unit<GrovelleHalvar::MapHandler>(),
        unit<Sonavex::Trelkin::MapHandler>(),
    };
    return s_aMakers;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    VX::HWL2::FUZZ::readMapHandlerInput(VX::HWL2::FUZZ::handlerPickedBy(makers(), data[0]), data, size);
    return 0;
}
