// What the person running the service reads on its standard error without any trace settings: the start
// line, a line per unit that arrives or leaves, the status block on SIGUSR1 and the end line.
#include "vx/hbv1/testing/PipedServiceFixture.h"

#include <cstdlib>

namespace ServiceLinesTests
{

namespace
{

using namespace HubvaneTest;

using ServiceLinesTest = PipedServiceFixture;

TEST_F(ServiceLinesTest, StartArrivalStatusLeaveAndEndAreToldWithoutTrace)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    const std::string pid = std::to_string(m_pPiped->pid());
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string ports = (runtime != nullptr && *runtime == '/')
                                  ? std::string(runtime) + "/vxvirt" + std::to_string(::getpid())
                                  : "abstract sockets vxvirt" + std::to_string(::getpid()) + ".";
    EXPECT_NE(m_strStartLine.find(" running (pid "), std::string::npos) << m_strStartLine;
    EXPECT_NE(m_strStartLine.find("message ports in " + ports), std::string::npos) << m_strStartLine;
    EXPECT_NE(m_strStartLine.find("MIDI ports on JACK;"), std::string::npos) << m_strStartLine;
    EXPECT_NE(
        m_strStartLine.find("stop with Ctrl-C or kill -TERM " + pid + ", status with kill -USR1 " + pid),
        std::string::npos)
        << m_strStartLine;

    // A groove box starts in application mode: its line says how to reach MIDI mode; a mixer's does not.
    struct tUnit
    {
        std::uint32_t nProductId;
        const char* szSerial;
        const char* szLine;
        bool bModeHint;
    };
    const tUnit units[] = {
        {0x1140, "GB1", "Arrived: Grovelle Controller MK2, serial GB1; no MIDI ports open", true},
        {0x1210, "MX2", "Arrived: Deckora Trelkin M3, serial MX2; no MIDI ports open", false},
    };
    std::vector<std::string> handles;
    for (const tUnit& unit : units)
    {
        handles.push_back(plugHID(unit.nProductId, unit.szSerial));
        ASSERT_FALSE(handles.back().empty());
        const auto line = m_pPiped->waitForLine(unit.szLine);
        ASSERT_TRUE(line.has_value()) << m_pPiped->output();
        EXPECT_EQ(line->find("It sends MIDI only in MIDI mode: press Shift+Control on the unit.") !=
                      std::string::npos,
                  unit.bModeHint)
            << *line;
    }

    std::size_t statusAt = 0;
    ASSERT_TRUE(m_pPiped->signal(SIGUSR1));
    const auto status = m_pPiped->waitForLine("Hubvane: Status: up ", 0, std::chrono::seconds(10), &statusAt);
    ASSERT_TRUE(status.has_value()) << m_pPiped->output();
    EXPECT_NE(status->find("; 2 device(s); 0 client(s)."), std::string::npos) << *status;
    for (const char* unit : {"Hubvane:   Grovelle Controller MK2, serial GB1; no MIDI ports open",
                             "Hubvane:   Deckora Trelkin M3, serial MX2; no MIDI ports open"})
    {
        const auto line = m_pPiped->waitForLine(unit, statusAt);
        ASSERT_TRUE(line.has_value()) << m_pPiped->output();
        EXPECT_NE(line->find("; focus: "), std::string::npos) << *line;
    }

    // The service runs on after the status: it still serves the channel and tells a removal.
    EXPECT_EQ(channel().request("unplug " + handles[0]), "ok");
    EXPECT_TRUE(m_pPiped->waitForLine("Hubvane: Left: Grovelle Controller MK2, serial GB1.").has_value())
        << m_pPiped->output();

    ASSERT_TRUE(m_pPiped->signal(SIGTERM));
    EXPECT_TRUE(m_pPiped->waitForLine("Hubvane: Stopped: signal SIGTERM.").has_value()) << m_pPiped->output();
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
    // Nothing but these lines without trace settings, the line break after the stop signal and the
    // mixer's complaint that its virtual unit holds no user data (a fault of that unit, always told).
    for (const std::string& line : m_pPiped->lines())
        EXPECT_TRUE(line.empty() || line.rfind("Hubvane: ", 0) == 0 ||
                    line == "HWL.Server.UserData.TrelkinM3: Error reading user data from device")
            << line;
}

} // namespace

} // namespace ServiceLinesTests
