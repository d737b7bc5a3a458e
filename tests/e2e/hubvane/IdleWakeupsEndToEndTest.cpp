// The service asleep while its devices idle: with an M3 and a Halvar plugged and no MIDI server, once
// start-up is over no thread of the service wakes. The benchmark counts over 30 seconds; this catches a
// thread that polls on a timer again, in seconds.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/ThreadWakeups.h"
#include "vx/hbv1/testing/VirtualServiceFixture.h"

#include <chrono>
#include <iterator>

namespace IdleWakeupsEndToEndTests
{

namespace
{

using namespace HubvaneTest;
using namespace std::chrono_literals;

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VX_IDLE_UNDER_TSAN 1
#endif
#endif

constexpr std::uint32_t s_nM3ProductId = 0x1210;
constexpr std::uint32_t s_nHalvarProductId = 0x1300;

class IdleWakeupsTest : public VirtualServiceFixture
{
protected:
    /// The service's threads now, less those that wake for what happens outside the service: the MIDI
    /// watch wakes whenever anything appears in the folder of JACK's sockets (other programs' servers and
    /// clients), and ThreadSanitizer's runtime has a thread of its own that polls.
    std::map<pid_t, tThreadSwitches> ownThreads()
    {
        std::map<pid_t, tThreadSwitches> threads = readThreadSwitches(service().pid());
        const std::string mainName =
            threads.count(service().pid()) != 0 ? threads[service().pid()].strName : "";
        for (auto it = threads.begin(); it != threads.end();)
        {
            bool outside = it->second.strName == "MIDI watch";
#ifdef VX_IDLE_UNDER_TSAN
            outside = outside || (it->first != service().pid() && it->second.strName == mainName);
#endif
            it = outside ? threads.erase(it) : std::next(it);
        }
        return threads;
    }

    /// No MIDI server: JACK asked for, on a server that no one starts.
    VX::GP::Testing::ScopedEnv m_aMidiApi{"VX_MIDI_API", "jack"};
    VX::GP::Testing::ScopedEnv m_aJackServer{"JACK_DEFAULT_SERVER",
                                             ("vxidle-none-" + std::to_string(::getpid())).c_str()};
};

TEST_F(IdleWakeupsTest, NoThreadWakesWhileAnM3AndAHalvarIdleWithoutAMIDIServer)
{
    ASSERT_TRUE(start());
    ASSERT_FALSE(plugHID(s_nM3ProductId, "IDLE1").empty());
    ASSERT_FALSE(plugHID(s_nHalvarProductId, "IDLE2").empty());
    ASSERT_TRUE(VX::GP::Testing::waitUntil(
        [&]
        {
            const std::string output = service().errorOutput();
            return output.find("Arrived: Deckora Trelkin M3") != std::string::npos &&
                   output.find("Arrived: Grovelle Halvar") != std::string::npos;
        },
        60s))
        << service().errorOutput();

    // Start-up is over once a whole second passes without a wake-up; a service that polls never gets there.
    auto before = ownThreads();
    ASSERT_FALSE(before.empty());
    auto quietSince = std::chrono::steady_clock::now();
    tWakeups last;
    const bool settled = VX::GP::Testing::waitUntil(
        [&]
        {
            const auto now = ownThreads();
            last = countWakeups(before, now);
            before = now;
            if (last.nTotal != 0)
                quietSince = std::chrono::steady_clock::now();
            return std::chrono::steady_clock::now() - quietSince >= 1s;
        },
        30s);
    ASSERT_TRUE(settled) << "still waking after 30 s: " << last.describe() << "\n" << service().errorOutput();

    // Then three seconds in which nothing wakes.
    before = ownThreads();
    tWakeups idle;
    EXPECT_FALSE(VX::GP::Testing::waitUntil(
        [&]
        {
            idle = countWakeups(before, ownThreads());
            return idle.nTotal != 0;
        },
        3s))
        << idle.describe();

    EXPECT_TRUE(stop()) << service().errorOutput();
}

} // namespace

} // namespace IdleWakeupsEndToEndTests
