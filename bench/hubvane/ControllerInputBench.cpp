// Input reports of a HID test model through the service controller base: decoded and forwarded to an
// application holding the focus, timed in alternation with the same reports decoded with nobody to forward
// them to. The difference is the cost of the event records' path to the focus client. No goal: the ratio
// is for reading.
#include "PairedBench.h"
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

constexpr int s_nBatch = 64;

/// Feeds the reports in turn to one controller.
class ReportFeed
{
public:
    explicit ReportFeed(TestHIDController& controller) : m_theController(controller) {}
    bool operator()()
    {
        m_theController.processInputReport(*m_vecReports[m_nNext], Timestamp(1));
        m_nNext = (m_nNext + 1) % m_vecReports.size();
        return true;
    }

private:
    TestHIDController& m_theController;
    std::vector<HIDReport::tPtr> m_vecReports = makeReports();
    std::size_t m_nNext = 0;
};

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
    auto alone =
        SERVER::makeController<TestHIDController>("Bench HID", TestHIDController::getDefaultConfig(), false);
    alone->init();
    VX::BENCH::runPaired(state, s_nBatch, 0.0, 0.0, ReportFeed(*controller), ReportFeed(*alone));
    if (client->m_nMessages.load() == 0)
        state.SkipWithError("the focus client received nothing");
    state.SetLabel("ns per report; base: the same reports decoded with no client");
    server->shutdown();
}
BENCHMARK(BM_ReportsToFocusClient)->Repetitions(VX::BENCH::s_nRepetitions)->DisplayAggregatesOnly(true);

} // namespace
