// Hands outside bytes to every model as its device's input: byte 0 picks the model, then pieces of
// [kind][length][bytes] follow. A HID model gets each piece as an input report (its id byte first) on the
// virtual bus, the way a report read from the device reaches the model's decoder; a legacy-driver model
// gets it as a block of the stream that `kind` names (digital, analog, encoders, pads or MIDI from the
// device's port). Whatever arrives, the model keeps running and what it sends its clients is well formed.
#include "FuzzModels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using VX::HBV1::FUZZ::ModelUnderFuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    ModelUnderFuzz& model = ModelUnderFuzz::get(data[0]);
    // Every model connects to its virtual device; one that did not would decode nothing.
    if (!model.isConnected())
        __builtin_trap();
    const ModelUnderFuzz::tUse use(model);
    std::size_t at = 1;
    while (at + 2 <= size)
    {
        const std::uint8_t kind = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::vector<std::uint8_t> bytes(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        if (auto* hid = model.getHIDRig())
            hid->pushInput(bytes);
        else if (auto* fx2 = model.getFX2Rig())
            VX::HBV1::FUZZ::pushToFX2(*fx2, kind, bytes);
    }
    if (!VX::HBV1::FUZZ::isPublishedWellFormed(model))
        __builtin_trap();
    model.forget();
    return 0;
}
