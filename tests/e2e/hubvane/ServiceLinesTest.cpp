// What the person running the service reads on its standard error without any trace settings: the start
// line, a line per unit that arrives or leaves, the status block on SIGUSR1 and the end line.
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hbv1/testing/M3Report.h"
#include "vx/hbv1/testing/PipedServiceFixture.h"
#include "vx/hbv1/testing/PortClient.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>

namespace ServiceLinesTests
{

namespace
{

using namespace HubvaneTest;

constexpr const char* s_szMainPort = "VXHWMainHandler";
constexpr std::uint32_t s_nTrue = VX::GP::makeFourCC("true");

class ServiceLinesTest : public PipedServiceFixture
{
protected:
    /// Connects an application named `name` to the single-unit model `productId` and takes the unit's
    /// focus; true once the focus message arrived. The application stays connected with the fixture.
    bool connectAndTakeFocus(std::uint32_t productId, const std::u16string& name)
    {
        ConnectRequest connect(VX::HWL2::eMsgDeviceConnect, productId, name, eClientRolePrimary);
        if (!send(s_szMainPort, connect) || connect.getResult() != s_nTrue)
            return false;
        m_strRequestPort = connect.getInPortName();
        m_pNotifications = std::make_unique<NotificationPort>(connect.getOutPortName());
        if (!m_pNotifications->open() || !confirm(connect.getInPortName(), connect.getOutPortName()))
            return false;
        VX::HWL2::SimpleMessage<64> acquire(VX::HWL2::eMsgRequestController, 8);
        acquire.writeU32(16, VX::HWL2::eControllerRequestUser);
        if (!send(connect.getInPortName(), acquire))
            return false;
        // The request is one-way: the unit is the application's once its focus message arrives.
        return VX::GP::Testing::waitUntil(
            [&]
            {
                for (const tNotification& n : m_pNotifications->received())
                {
                    if (n.nCode == VX::HWL2::eMsgFocusState && n.nWord16 == s_nTrue)
                        return true;
                }
                return false;
            },
            std::chrono::seconds(10));
    }

    std::unique_ptr<NotificationPort> m_pNotifications;
    /// Where the connected application sends its requests.
    std::string m_strRequestPort;
};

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
        // The Zentro has no client of its own for application mode: it arrives in MIDI mode.
        {0x1500, "ZT3", "Arrived: Grovelle Zentro, serial ZT3; no MIDI ports open", false},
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
    EXPECT_NE(status->find("; 3 device(s); 0 client(s)."), std::string::npos) << *status;
    for (const char* unit : {"Hubvane:   Grovelle Controller MK2, serial GB1; no MIDI ports open",
                             "Hubvane:   Deckora Trelkin M3, serial MX2; no MIDI ports open",
                             "Hubvane:   Grovelle Zentro, serial ZT3; no MIDI ports open"})
    {
        const auto line = m_pPiped->waitForLine(unit, statusAt);
        ASSERT_TRUE(line.has_value()) << m_pPiped->output();
        EXPECT_NE(line->find("; focus: "), std::string::npos) << *line;
        if (line->find("Zentro") != std::string::npos)
        {
            EXPECT_NE(line->find("; MIDI mode; focus: "), std::string::npos) << *line;
        }
    }

    // The service runs on after the status: it still serves the channel and tells a removal.
    EXPECT_EQ(channel().request("unplug " + handles[0]), "ok");
    EXPECT_TRUE(m_pPiped->waitForLine("Hubvane: Left: Grovelle Controller MK2, serial GB1.").has_value())
        << m_pPiped->output();

    ASSERT_TRUE(m_pPiped->signal(SIGTERM));
    EXPECT_TRUE(m_pPiped->waitForLine("Hubvane: Stopped: signal SIGTERM.").has_value()) << m_pPiped->output();
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
    // Nothing but these lines without trace settings, each naming the service, the mixer's complaint that
    // its virtual unit holds no user data (a fault of that unit, always told) among them; no empty line.
    bool bUserDataLine = false;
    for (const std::string& line : m_pPiped->lines())
    {
        EXPECT_EQ(line.rfind("Hubvane: ", 0), 0u) << line;
        bUserDataLine |=
            line == "Hubvane: HWL.Server.UserData.TrelkinM3: Error reading user data from device";
    }
    EXPECT_TRUE(bUserDataLine) << m_pPiped->output();
}

TEST_F(ServiceLinesTest, ASerialWithControlCharactersIsPrintedEscapedAndForgesNoLine)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    // The device chooses its serial: a line break and a forged end line, a screen clear, a window title.
    const std::string forged = "Hubvane: Stopped: signal SIGTERM.";
    ASSERT_FALSE(
        plugHID(0x1210, "A%1B[2J%0AHubvane:%20Stopped:%20signal%20SIGTERM.%1B]0;t%07%C2%9B").empty());
    const auto line = m_pPiped->waitForLine("Arrived: Deckora Trelkin M3, serial A");
    ASSERT_TRUE(line.has_value()) << m_pPiped->output();
    EXPECT_NE(line->find("serial A\\x1b[2J\\x0aHubvane: Stopped: signal SIGTERM.\\x1b]0;t\\x07\\xc2\\x9b; "),
              std::string::npos)
        << *line;

    // A client's name, shown as the holder of the unit's focus in the status block.
    ASSERT_TRUE(connectAndTakeFocus(0x1210, u"App\x1b[31m\nHubvane: Left: all")) << m_pPiped->output();
    std::size_t statusAt = 0;
    ASSERT_TRUE(m_pPiped->signal(SIGUSR1));
    ASSERT_TRUE(
        m_pPiped->waitForLine("Hubvane: Status: up ", 0, std::chrono::seconds(10), &statusAt).has_value())
        << m_pPiped->output();
    const auto unit = m_pPiped->waitForLine("; focus: ", statusAt);
    ASSERT_TRUE(unit.has_value()) << m_pPiped->output();
    EXPECT_NE(unit->find("; focus: App\\x1b[31m\\x0aHubvane: Left: all."), std::string::npos) << *unit;

    // Stopped by another signal than the one the forged line names.
    ASSERT_TRUE(m_pPiped->signal(SIGHUP));
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
    // Every line the service wrote is one of its own: none starts with what the device or client sent.
    for (const std::string& printed : m_pPiped->lines())
    {
        EXPECT_EQ(printed.rfind("Hubvane: ", 0), 0u) << printed;
        EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
        EXPECT_NE(printed, forged);
        EXPECT_NE(printed, "Hubvane: Left: all");
    }
}

TEST_F(ServiceLinesTest, ASerialWithANulIsPrintedWholeInEveryLineThatNamesTheUnit)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    const std::string handle = plugHID(0x1310, "NUL%00after");
    ASSERT_FALSE(handle.empty());
    const std::string unit = "Deckora Trelkin R5 MK2, serial NUL\\x00after";
    const auto arrival = m_pPiped->waitForLine("Hubvane: Arrived: " + unit + "; ");
    ASSERT_TRUE(arrival.has_value()) << m_pPiped->output();
    EXPECT_NE(arrival->find("no MIDI ports open"), std::string::npos) << *arrival;

    std::size_t statusAt = 0;
    ASSERT_TRUE(m_pPiped->signal(SIGUSR1));
    ASSERT_TRUE(
        m_pPiped->waitForLine("Hubvane: Status: up ", 0, std::chrono::seconds(10), &statusAt).has_value())
        << m_pPiped->output();
    const auto status = m_pPiped->waitForLine("Hubvane:   " + unit + "; ", statusAt);
    ASSERT_TRUE(status.has_value()) << m_pPiped->output();
    EXPECT_NE(status->find("; focus: "), std::string::npos) << *status;

    EXPECT_EQ(channel().request("unplug " + handle), "ok");
    EXPECT_TRUE(m_pPiped->waitForLine("Hubvane: Left: " + unit + ".").has_value()) << m_pPiped->output();
    ASSERT_TRUE(m_pPiped->signal(SIGTERM));
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
    for (const std::string& printed : m_pPiped->lines())
        EXPECT_EQ(printed.find('\0'), std::string::npos) << printed;
}

TEST_F(ServiceLinesTest, ADeviceRefusedForPermissionIsOpenedOnceUdevReportsItChanged)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    const std::string served = plugHID(0x1210, "SRV");
    ASSERT_FALSE(served.empty());
    ASSERT_TRUE(m_pPiped->waitForLine("Hubvane: Arrived: Deckora Trelkin M3, serial SRV;").has_value())
        << m_pPiped->output();
    // A groove box whose node the user may not open yet (no udev rules installed).
    const std::string answer =
        channel().request("plug hid vendor=" + std::to_string(VX::HWL2::USBDeviceDB::getMakerVendorId()) +
                          " product=0x1140 version=0x0100 serial=DEN fail=1");
    ASSERT_EQ(answer.rfind("ok ", 0), 0u) << answer;
    const std::string denied = answer.substr(3);
    // Discovery reports in order: once a unit plugged later arrived, the refused one was tried.
    const auto syncWithDiscovery = [&](const char* serial)
    {
        const std::string marker = plugHID(0x1500, serial);
        ASSERT_FALSE(marker.empty());
        ASSERT_TRUE(
            m_pPiped->waitForLine(std::string("Arrived: Grovelle Zentro, serial ") + serial).has_value())
            << m_pPiped->output();
        EXPECT_EQ(channel().request("unplug " + marker), "ok");
        ASSERT_TRUE(m_pPiped->waitForLine(std::string("Left: Grovelle Zentro, serial ") + serial).has_value())
            << m_pPiped->output();
    };
    syncWithDiscovery("MK1");
    EXPECT_EQ(channel().request("state " + denied), "ok open=0 subscribed=0");

    // Changes while the node still refuses, and of a unit served already, open or close nothing.
    EXPECT_EQ(channel().request("change " + denied), "ok");
    EXPECT_EQ(channel().request("change " + served), "ok");
    syncWithDiscovery("MK2");
    EXPECT_EQ(channel().request("state " + denied), "ok open=0 subscribed=0");
    EXPECT_FALSE(m_pPiped->waitForLine("serial DEN", 0, std::chrono::milliseconds(0)).has_value())
        << m_pPiped->output();
    EXPECT_FALSE(
        m_pPiped->waitForLine("Left: Deckora Trelkin M3", 0, std::chrono::milliseconds(0)).has_value())
        << m_pPiped->output();

    // The rules apply: the node may be opened now, and udev reports it changed. No replug.
    EXPECT_EQ(channel().request("fail " + denied + " 0"), "ok");
    EXPECT_EQ(channel().request("change " + denied), "ok");
    EXPECT_TRUE(m_pPiped->waitForLine("Hubvane: Arrived: Grovelle Controller MK2, serial DEN;").has_value())
        << m_pPiped->output();
    EXPECT_EQ(channel().request("state " + denied), "ok open=1 subscribed=1");
    EXPECT_FALSE(
        m_pPiped->waitForLine("Left: Deckora Trelkin M3", 0, std::chrono::milliseconds(0)).has_value())
        << m_pPiped->output();
    ASSERT_TRUE(m_pPiped->signal(SIGTERM));
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
}

/// The configuration folder made read-only for the test's life: a read-only memory file system over it for
/// root (whom permissions do not stop), its write permission taken away for another user.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(std::string path) : m_strPath(std::move(path))
    {
        if (::geteuid() == 0)
        {
            if (::mount("tmpfs", m_strPath.c_str(), "tmpfs", MS_RDONLY, "size=16k") == 0)
            {
                m_bMounted = true;
                m_strCause = std::strerror(EROFS);
            }
        }
        else if (::chmod(m_strPath.c_str(), 0555) == 0)
            m_strCause = std::strerror(EACCES);
    }
    ~ReadOnlyFolder()
    {
        if (m_bMounted)
            ::umount2(m_strPath.c_str(), MNT_DETACH);
        else
            ::chmod(m_strPath.c_str(), 0755);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    /// The system's words for why nothing can be written there; empty when the folder stayed writable.
    const std::string& getCause() const { return m_strCause; }

private:
    std::string m_strPath;
    bool m_bMounted = false;
    std::string m_strCause;
};

TEST_F(ServiceLinesTest, ASaveIntoAReadOnlyFolderNamesTheCause)
{
    const std::string folder = m_strFolder + "/data/Velmora/Mapwright";
    for (const std::string& path : {m_strFolder + "/data", m_strFolder + "/data/Velmora", folder})
        ::mkdir(path.c_str(), 0755);
    ReadOnlyFolder readOnly(folder);
    if (readOnly.getCause().empty())
        GTEST_SKIP() << "the configuration folder cannot be made read-only here";
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    const std::string handle = plugHID(0x1210, "RO1");
    ASSERT_FALSE(handle.empty());
    ASSERT_TRUE(m_pPiped->waitForLine("Hubvane: Arrived: Deckora Trelkin M3, serial RO1;").has_value())
        << m_pPiped->output();
    // A press in MIDI mode changes the template's values; its light shows that the map handled it.
    EXPECT_EQ(channel().request("clear-writes " + handle), "ok");
    for (std::uint8_t switches : {std::uint8_t(0), std::uint8_t(1u << 2), std::uint8_t(0)})
        EXPECT_EQ(channel().request("input " + handle + " " + m3Report(switches)), "ok");
    ASSERT_TRUE(VX::GP::Testing::waitUntil(
        [&] { return channel().request("writes " + handle).find("output:") != std::string::npos; },
        std::chrono::seconds(10)))
        << m_pPiped->output();
    // An application takes the unit: the built-in mapping saves the changed template, which fails.
    ASSERT_TRUE(connectAndTakeFocus(0x1210, u"App")) << m_pPiped->output();
    const auto line = m_pPiped->waitForLine("configuration not saved: " + folder + "/");
    ASSERT_TRUE(line.has_value()) << m_pPiped->output();
    EXPECT_EQ(line->rfind("Hubvane: HWL.Config: ", 0), 0u) << *line;
    EXPECT_NE(line->find(readOnly.getCause()), std::string::npos) << *line;
    EXPECT_EQ(line->find("locked"), std::string::npos) << *line;
    ASSERT_TRUE(m_pPiped->signal(SIGTERM));
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
}

TEST_F(ServiceLinesTest, APreferenceThatCannotBeSavedNamesTheCauseOnce)
{
    const std::string folder = m_strFolder + "/config/Velmora";
    for (const std::string& path : {m_strFolder + "/config", folder})
        ::mkdir(path.c_str(), 0755);
    ReadOnlyFolder readOnly(folder);
    if (readOnly.getCause().empty())
        GTEST_SKIP() << "the preferences folder cannot be made read-only here";
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    ASSERT_FALSE(plugHID(0x1210, "PRF").empty());
    ASSERT_TRUE(m_pPiped->waitForLine("Hubvane: Arrived: Deckora Trelkin M3, serial PRF;").has_value())
        << m_pPiped->output();
    // The application locks the unit for itself and lets it go again: the mixer stores each as a key.
    ASSERT_TRUE(connectAndTakeFocus(0x1210, u"App")) << m_pPiped->output();
    for (std::uint32_t locked : {s_nTrue, 0u, s_nTrue})
    {
        VX::HWL2::SimpleMessage<64> lock(VX::HWL2::eMsgSetMidiLockForApp, 12);
        lock.writeU32(16, 0);
        lock.writeU32(20, locked);
        ASSERT_TRUE(send(m_strRequestPort, lock)) << m_pPiped->output();
    }
    const std::string line = "Hubvane: GP.Preferences: preferences not saved: " + folder +
                             "/com.velmora.Controller Settings.xml: ";
    const auto said = m_pPiped->waitForLine(line);
    ASSERT_TRUE(said.has_value()) << m_pPiped->output();
    EXPECT_NE(said->find(readOnly.getCause()), std::string::npos) << *said;
    ASSERT_TRUE(m_pPiped->signal(SIGTERM));
    EXPECT_EQ(m_pPiped->waitForExit(), 0);
    EXPECT_EQ(m_pPiped->countLines(line), 1u) << "once, not at every save: " << m_pPiped->output();
}

/// How a stop signal ends the service: one end line naming it, straight after the other lines.
struct tStopCase
{
    const char* szName;
    int nSignal;
    const char* szEndLine;
};

void PrintTo(const tStopCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ServiceStopTest : public PipedServiceFixture, public testing::WithParamInterface<tStopCase>
{
};

TEST_P(ServiceStopTest, StopsInOrderWithItsEndLineAndRemovesTheMainPort)
{
    ASSERT_TRUE(startPiped()) << (m_pPiped ? m_pPiped->output() : std::string());
    struct stat status
    {
    };
    ASSERT_EQ(::stat(mainPort().c_str(), &status), 0) << mainPort();
    ASSERT_TRUE(m_pPiped->signal(GetParam().nSignal));
    EXPECT_EQ(m_pPiped->waitForExit(), 0) << m_pPiped->output();
    const std::vector<std::string> lines = m_pPiped->lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), GetParam().szEndLine) << m_pPiped->output();
    for (const std::string& line : lines)
        EXPECT_FALSE(line.empty()) << m_pPiped->output();
    EXPECT_NE(::stat(mainPort().c_str(), &status), 0) << "the main port's socket stays behind";
}

INSTANTIATE_TEST_SUITE_P(Signals, ServiceStopTest,
                         testing::Values(tStopCase{"Hangup", SIGHUP, "Hubvane: Stopped: signal SIGHUP."},
                                         tStopCase{"Terminate", SIGTERM, "Hubvane: Stopped: signal SIGTERM."},
                                         tStopCase{"Interrupt", SIGINT, "Hubvane: Stopped: signal SIGINT."}),
                         [](const testing::TestParamInfo<tStopCase>& info) { return info.param.szName; });

class ServiceRefusalTest;

/// A start that cannot serve: the service says why in one line and ends with a code that says whether a
/// service runs (another Hubvane of the user serves) or none can (the port cannot be used).
struct tRefusalCase
{
    const char* szName;
    int nExitCode;
    /// Makes the service's main port unusable; the line expected (after "Hubvane: HWL.Server.Startup: ").
    std::function<std::string(ServiceRefusalTest&)> fnSpoil;
    /// Only root can give a folder to another user.
    bool bNeedsRoot = false;
};

void PrintTo(const tRefusalCase& c, std::ostream* os)
{
    *os << c.szName;
}

class ServiceRefusalTest : public PipedServiceFixture, public testing::WithParamInterface<tRefusalCase>
{
public:
    /// A first service, which holds the main port.
    bool startFirst() { return startPiped(); }
    const std::string& portFolder() const { return m_strPortFolder; }
    std::string mainPortFile() const { return mainPort(); }
};

TEST_P(ServiceRefusalTest, PrintsOnlyTheRefusalWithItsTrueReasonAndEndsWithItsCode)
{
    if (GetParam().bNeedsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the port folder to another user";
    const std::string expected = "Hubvane: HWL.Server.Startup: " + GetParam().fnSpoil(*this);
    PipedServiceProcess refused(VX_HUBVANE_VIRTUAL_EXECUTABLE);
    {
        // Its own control channel, so that a first service keeps its own.
        VX::GP::Testing::ScopedEnv control("VX_VIRTUAL_USB_CONTROL", (m_strFolder + "/refused.sock").c_str());
        ASSERT_TRUE(refused.start());
    }
    EXPECT_EQ(refused.waitForExit(), GetParam().nExitCode) << refused.output();
    // Its lines are read once the pipe is at its end, which may come after the exit is seen.
    ASSERT_TRUE(refused.waitForEnd(std::chrono::seconds(10)));
    EXPECT_EQ(refused.lines(), std::vector<std::string>{expected});
    if (m_pPiped)
    {
        // The running service is untouched and still answers.
        EXPECT_TRUE(answersServiceVersion());
        EXPECT_TRUE(m_pPiped->signal(SIGTERM));
        EXPECT_EQ(m_pPiped->waitForExit(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, ServiceRefusalTest,
    testing::Values(
        tRefusalCase{"AnotherServiceOfThisUserRuns", 0,
                     [](ServiceRefusalTest& fixture)
                     {
                         EXPECT_TRUE(fixture.startFirst());
                         return std::string(
                             "Couldn't create connection port. Is the service already running?");
                     }},
        tRefusalCase{"ThePortFolderBelongsToAnotherUser", 1,
                     [](ServiceRefusalTest& fixture)
                     {
                         const std::string folder = fixture.portFolder();
                         EXPECT_EQ(::chown(folder.c_str(), 65534, 65534), 0) << std::strerror(errno);
                         return "Couldn't create connection port: the port folder " + folder +
                                " belongs to user 65534, not to this user (" + std::to_string(::geteuid()) +
                                ").";
                     },
                     true},
        tRefusalCase{
            "AFileHoldsTheMainPortsName", 1,
            [](ServiceRefusalTest& fixture)
            {
                const std::string port = fixture.mainPortFile();
                EXPECT_EQ(::close(::open(port.c_str(), O_CREAT | O_WRONLY, 0600)), 0);
                return "Couldn't create connection port: Something else than a port holds the name " + port +
                       ".";
            }}),
    [](const testing::TestParamInfo<tRefusalCase>& info) { return info.param.szName; });

} // namespace

} // namespace ServiceLinesTests
