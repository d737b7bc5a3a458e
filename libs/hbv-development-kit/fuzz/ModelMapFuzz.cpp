// Reads outside XML into the map handler of each model of this library with a map: as the whole
// configuration file (a template collection), as one template file, or as a page pasted from the editor's
// clipboard. Byte 0 of the input picks the model, byte 1 the form; the rest is the document. Whatever reads
// must write out again and read back to the same text. The service's own models have a target of theirs.
#include "MapHandlerFuzz.h"
#include "ModelMakers.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace
{

const std::array<VX::HWL2::FUZZ::tMaker, VX::HWL2::FUZZ::s_nModelCount>& makers()
{
    static const auto s_aMakers = []
    {
        std::array<VX::HWL2::FUZZ::tMaker, VX::HWL2::FUZZ::s_nModelCount> handlers;
        for (std::size_t i = 0; i < handlers.size(); ++i)
            handlers[i] = VX::HWL2::FUZZ::getModelMakers()[i].fnMapHandler;
        return handlers;
    }();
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
