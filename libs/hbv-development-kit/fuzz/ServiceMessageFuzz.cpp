// Hands outside bytes to each model's client controller as messages of the service, the way the
// notification port delivers them, with the model's map handler as the receiver of the events, as in the
// editor. The process runs on the test clock (the map handler's fixed pause at a focus change advances it)
// and saves the handlers' configurations in its scratch folder. Byte 0 picks the model; records of [length
// low][length high][bytes] follow, each the payload of one message (type code first). Whatever the service
// sends, the controller and the map handler decode it without reading outside the message, and the map
// handler still writes a template that reads back.
#include "MapHandlerFuzz.h"
#include "ModelMakers.h"
#include "VxFuzzScratch.h"
#include "vx/gp/testing/ScopedTestClock.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace VX::HWL2;

struct tModel
{
    ~tModel()
    {
        pController->setCallback(nullptr);
        pMapHandler->setControllerWithStatus(nullptr, false);
        pMapHandler.reset();
        pController.reset();
    }

    Controller::tHandle<Controller> pController;
    tMapHandlerHandle<MapHandler> pMapHandler;
    /// The template text that was last read back to itself.
    std::string strReadBack;
};

/// Made on first use and kept: the display models are costly to make.
tModel& modelPickedBy(std::uint8_t pick)
{
    // Before the first model, so that both stay until the last model is gone.
    static const VX::GP::Testing::ScopedTestClock s_aClock;
    static const bool s_bHome = (VX::FUZZ::useScratchHome(), true);
    static_cast<void>(s_bHome);
    static std::array<std::unique_ptr<tModel>, FUZZ::s_nModelCount> s_aModels;
    const std::size_t index = pick % FUZZ::s_nModelCount;
    if (!s_aModels[index])
    {
        auto model = std::make_unique<tModel>();
        model->pController = FUZZ::getModelMakers()[index].fnController();
        model->pMapHandler = FUZZ::getModelMakers()[index].fnMapHandler();
        // As the editor binds them: events to the map handler, its output to the controller.
        model->pController->setCallback(model->pMapHandler.get());
        model->pMapHandler->setControllerWithStatus(model->pController.get(), true);
        s_aModels[index] = std::move(model);
    }
    return *s_aModels[index];
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    tModel& model = modelPickedBy(data[0]);
    // The notification port's buffer: its capacity behind the record's header.
    constexpr std::size_t s_nCapacity = MessageReceivePort::s_nMinCapacity;
    static std::vector<std::uint8_t> s_vecBuffer(s_nCapacity + Message::s_nHeaderSize);
    std::size_t at = 1;
    while (at + 2 <= size)
    {
        const std::size_t length = std::min<std::size_t>(
            std::min<std::size_t>(data[at] | (data[at + 1] << 8), s_nCapacity), size - at - 2);
        std::fill(s_vecBuffer.begin(), s_vecBuffer.end(), 0);
        std::memcpy(s_vecBuffer.data() + Message::s_nHeaderSize, data + at + 2, length);
        at += 2 + length;
        Message record(s_vecBuffer.data(), s_vecBuffer.size());
        record.setPayloadSize(std::uint32_t(length));
        record.setReply(0, 0);
        model.pController->onServerMessage(0, record);
    }
    // What the events changed (values, pages, states) is still a template that writes and reads back to
    // the same text. Most inputs change nothing the template holds (97 % in a run from the corpus): a text
    // that already read back to itself is not read again, which would be most of such an input's time.
    MapHandler& handler = *model.pMapHandler;
    const std::string first = FUZZ::writtenTemplate(handler);
    if (first == model.strReadBack)
        return 0;
    pugi::xml_document again;
    if (!again.load_string(first.c_str(), ControllerMap::kParseFlags) ||
        !handler.readTemplate(again.document_element().first_child(), 0) ||
        FUZZ::writtenTemplate(handler) != first)
        __builtin_trap();
    model.strReadBack = first;
    return 0;
}
