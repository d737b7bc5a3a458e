// Hands outside bytes to every HID model as the feature reports its device answers: the display settings,
// the user-data blocks, the factory data (0xD8), the R3's data reports and the Halvar's chunks, all read
// when the model connects. Byte 0 picks the model; entries of [id][length low][length high][bytes] follow,
// each replacing the report of that id (an entry of length 0 takes the report away, so its reads fail).
// The model is connected anew over them; whatever they hold, what it sends its clients is well formed.
// The device's own reports are put back afterwards, so one input does not leak into the next.
#include "FuzzModels.h"

#include "vx/hubvane/ControllerBase.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace
{

using VX::HBV1::FUZZ::ModelUnderFuzz;

/// Longer than any report a model reads; a device may still send more than the model asks for.
constexpr std::size_t s_nMaxReportSize = 1024;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto& hidModels = VX::HBV1::FUZZ::getFuzzModelsOfKind(false);
    ModelUnderFuzz& model = ModelUnderFuzz::get(hidModels[data[0] % hidModels.size()]);
    const ModelUnderFuzz::tUse use(model);
    auto& rig = *model.getHIDRig();
    auto& bus = rig.getBus();
    if (model.getController()->isConnected())
        rig.disconnect();

    const auto own = bus.getFeatureReports(rig.getHandle());
    auto reports = own;
    std::size_t at = 1;
    while (at + 3 <= size)
    {
        const std::uint8_t id = data[at];
        const std::size_t length = std::min<std::size_t>(
            std::min<std::size_t>(data[at + 1] | (data[at + 2] << 8), s_nMaxReportSize), size - at - 3);
        if (length == 0)
            reports.erase(id);
        else
            reports[id] = std::vector<std::uint8_t>(data + at + 3, data + at + 3 + length);
        at += 3 + length;
    }
    bus.replaceFeatureReports(rig.getHandle(), std::move(reports));
    rig.connect();
    if (!VX::HBV1::FUZZ::isPublishedWellFormed(model))
        __builtin_trap();
    model.forget();
    bus.replaceFeatureReports(rig.getHandle(), own);
    return 0;
}
