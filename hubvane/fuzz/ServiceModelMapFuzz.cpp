// Reads outside XML into the map handlers that the service itself brings (the Brannik controllers, the
// Pedalwyn 3 and the Audio Trelkin 1), as the configuration file, a template file or a pasted page, as the
// library models' target does. Byte 0 picks the model, byte 1 the form; the rest is the document.
#include "MapHandlerFuzz.h"
#include "vx/hwl2/maps/AudioTrelkin1Map.h"
#include "vx/hwl2/maps/BrannikMapHandler.h"
#include "vx/hwl2/maps/RiffantaMap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace
{

using namespace VX::HWL2;
using tMaker = std::function<std::unique_ptr<MapHandler>()>;

const std::array<tMaker, 4>& makers()
{
    static const std::array<tMaker, 4> s_aMakers = {
        [] { return std::make_unique<BRANNIK::Brannik1MapHandler>(nullptr); },
        [] { return std::make_unique<BRANNIK::Brannik2MapHandler>(nullptr); },
        [] { return std::make_unique<Riffanta::MapHandler>(true, nullptr); },
        [] { return std::make_unique<AT1::MapHandler>(nullptr); },
    };
    return s_aMakers;
}

/// One handler per model for the whole run.
MapHandler& handlerOf(std::size_t model)
{
    static std::array<std::unique_ptr<MapHandler>, 4> s_aHandlers;
    if (!s_aHandlers[model])
        s_aHandlers[model] = makers()[model]();
    return *s_aHandlers[model];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    VX::HWL2::FUZZ::readMapHandlerInput(handlerOf(data[0] % makers().size()), data, size);
    return 0;
}
