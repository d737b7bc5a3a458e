// Hands outside bytes to every model as its device's input: byte 0 picks the model, then pieces of
// [kind][length][bytes] follow. A HID model gets each piece as an input report (its id byte first) on the
// virtual bus, the way a report read from the device reaches the model's decoder; a legacy-driver model
// gets it as a block of the stream that `kind` names (digital, analog, encoders, pads or MIDI from the
// device's port). Whatever arrives, the model keeps running and what it sends its clients is well formed.
#include "FuzzModels.h"

#include "vx/hbv1/testing/FakeClientManager.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageCheck.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{

using VX::HBV1::FUZZ::ModelUnderFuzz;

void pushToFX2(VX::HBV1::TESTING::FX2ModelRig& rig, std::uint8_t kind, const std::vector<std::uint8_t>& bytes)
{
    switch (kind % 6)
    {
    case 0:
        rig.pushDigital(bytes);
        break;
    case 1:
        rig.pushAnalog(bytes);
        break;
    case 2:
        rig.pushEncoders(bytes);
        break;
    case 3:
        rig.pushPads(bytes, kind >> 3);
        break;
    default:
        rig.pushMidi(bytes, (kind >> 3) & 1);
        break;
    }
}

/// Every record the application received must be one its own record check accepts.
void checkPublished(ModelUnderFuzz& model)
{
    auto& clients = model.getRig().getClients();
    for (std::vector<std::uint8_t> bytes : clients.getMessages(clients.keyOf("Application")))
    {
        VX::HWL2::Message record(bytes.data(), bytes.size());
        if (!VX::HWL2::isRecordConsistent(record))
            __builtin_trap();
    }
}

} // namespace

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
            pushToFX2(*fx2, kind, bytes);
    }
    checkPublished(model);
    model.forget();
    return 0;
}
