// Reads outside XML into the map handlers that the service itself brings (the Brannik controllers, the
// Pedalwyn 3 and the Audio Trelkin 1), as the configuration file, a template file or a pasted page, as the
// library models' target does. Byte 0 picks the model, byte 1 the form; the rest is the document.
#include "MapHandlerFuzz.h"
#include "vx/hubvane/maps/AudioTrelkin1Map.h"
#include "vx/hubvane/maps/BrannikMapHandler.h"
#include "vx/hubvane/maps/RiffantaMap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace
{

using namespace VX::HWL2;
using VX::HWL2::FUZZ::tMaker;

const std::array<tMaker, 4>& makers()
{
    static const std::array<tMaker, 4> s_aMakers = {
        [] { return VX::HWL2::MapHandler::make<BRANNIK::Brannik1MapHandler>(nullptr); },
        [] { return VX::HWL2::MapHandler::make<BRANNIK::Brannik2MapHandler>(nullptr); },
        [] { return VX::HWL2::MapHandler::make<Riffanta::MapHandler>(true, nullptr); },
        [] { return VX::HWL2::MapHandler::make<AT1::MapHandler>(nullptr); },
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
