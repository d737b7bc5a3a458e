// Input reports of a HID test model through the service controller base: decoded and forwarded to an
// application holding the focus, next to the same reports decoded with nobody to forward them to. The
// difference is the cost of the event records' path to the focus client.
#include "vx/gp/FourCC.h"
#include "vx/hbv1/testing/FakeDeviceManager.h"
#include "vx/hbv1/testing/TestHIDController.h"
#include "vx/hubvane/ControllerHandle.h"
#include "vx/hubvane/InternalClient.h"
#include "vx/hubvane/InternalConnection.h"
#include "vx/hubvane/hbv1/IPCServer.h"
#include "vx/hwl2/HIDReport.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <vector>

using namespace VX::HWL2;
using VX::HBV1::TESTING::TestHIDController;

namespace
{

constexpr unsigned s_nReports = 256;

/// An application that only counts what it receives.
class CountingClient : public SERVER::InternalClient
{
public:
    CountingClient() : InternalClient(VX::GP::makeFourCC("Bnch"), eClientRolePrimary, 0, "Bench") {}
    void onMessage(Message&) override { m_nMessages.fetch_add(1, std::memory_order_relaxed); }
    bool request(Message& message) const { return sendRequest(message); }
    std::atomic<std::uint64_t> m_nMessages{0};
};

/// Reports in which every button, encoder and potentiometer moves.
std::vector<HIDReport::tPtr> makeReports()
{
    std::vector<HIDReport::tPtr> reports;
    for (unsigned r = 0; r < s_nReports; ++r)
    {
        HIDReport::tPtr report = HIDReport::createOwned(9, TestHIDController::s_nInputReportId);
        std::uint8_t* data = report->getPayload();
        data[0] = std::uint8_t(r & 1 ? 0xFF : 0x00);
        data[1] = std::uint8_t((r * 0x11) & 0xFF);
        for (unsigned w = 0; w < 3; ++w)
        {
            const std::uint16_t value = std::uint16_t((r * 37 + w * 211) % 1000);
            data[2 + 2 * w] = std::uint8_t(value);
            data[3 + 2 * w] = std::uint8_t(value >> 8);
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

void runReports(benchmark::State& state, TestHIDController& controller)
{
    const auto reports = makeReports();
    const Timestamp t(1);
    std::size_t next = 0;
    for (auto _ : state)
    {
        controller.processInputReport(*reports[next], t);
        next = (next + 1) % reports.size();
    }
    state.counters["reports/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ReportsToFocusClient(benchmark::State& state)
{
    TESTING::ScopedVirtualUSBBackend backend;
    auto server = VX::HBV1::IPCServer::make(std::make_shared<VX::HBV1::TESTING::FakeDeviceManager>());
    auto controller =
        SERVER::makeController<TestHIDController>("Bench HID", TestHIDController::getDefaultConfig(), false);
    controller->init();
    controller->setClientManager(server.get());
    auto client = std::make_shared<CountingClient>();
    server->connectControllerClient(controller, client->getProperties(),
                                    std::make_shared<SERVER::InternalConnection>("Bench", client, 0));
    SimpleMessage<64> acquire(eMsgRequestController, 8);
    acquire.writeU32(16, eControllerRequestUser);
    client->request(acquire);
    runReports(state, *controller);
    if (client->m_nMessages.load() == 0)
        state.SkipWithError("the focus client received nothing");
    server->shutdown();
}
BENCHMARK(BM_ReportsToFocusClient);

void BM_DecodingAlone(benchmark::State& state)
{
    TESTING::ScopedVirtualUSBBackend backend;
    auto controller =
        SERVER::makeController<TestHIDController>("Bench HID", TestHIDController::getDefaultConfig(), false);
    controller->init();
    runReports(state, *controller);
}
BENCHMARK(BM_DecodingAlone);

} // namespace
