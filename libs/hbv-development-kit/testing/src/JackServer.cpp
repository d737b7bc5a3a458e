#include "vx/hwl2/testing/JackServer.h"

#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/KernelEvents.h"
#include "vx/gp/testing/ReadFile.h"

#include <jack/jack.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace VX::HWL2::TESTING
{

namespace
{

/// Where jackd makes its request socket ("jack_<server>_<uid>_0") and shared memory.
constexpr const char* s_szServerFolder = "/dev/shm";

/// JACK's own messages go to standard error, marked as JACK's.
void printJackError(const char* text)
{
    std::fprintf(stderr, "JACK: %s\n", text);
}

std::string makeUniqueName()
{
    static std::atomic<unsigned> s_nCount{0};
    return "vxtest-" + std::to_string(::getpid()) + "-" + std::to_string(s_nCount++) + "-" +
           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
}

/// Every jackd of the machine registers in a table of eight servers in JACK's shared registry and frees its
/// slot when it exits; a server that was killed (as tests do on purpose) keeps its slot, and once eight are
/// kept no server starts: "Too many servers already active". The slots of servers that no longer run are
/// freed here, under JACK's lock of the registry, as jackd itself frees a dead slot of its own name. Nothing
/// is touched unless the registry has the layout of the JACK this was written against.
void freeSlotsOfEndedServers()
{
    constexpr std::size_t s_nServers = 8;
    constexpr std::size_t s_nHeader = 24;
    constexpr std::size_t s_nSlot = 264;           // the process id and a name of 256 characters and its end
    constexpr std::uint32_t s_nMagic = 0x4A41434B; // "JACK"
    constexpr key_t s_nRegistryLock = 0x282929;
    const VX::GP::UniqueFd registry(::open("/dev/shm/jack-shm-registry", O_RDWR | O_CLOEXEC));
    struct stat status
    {
    };
    const std::size_t size = s_nHeader + s_nServers * s_nSlot;
    if (!registry.valid() || ::fstat(registry.get(), &status) != 0 || std::size_t(status.st_size) < size)
        return;
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, registry.get(), 0);
    if (mapped == MAP_FAILED)
        return;
    auto* bytes = static_cast<unsigned char*>(mapped);
    std::uint32_t magic = 0;
    std::uint32_t headerLength = 0;
    std::memcpy(&magic, bytes, sizeof magic);
    std::memcpy(&headerLength, bytes + 16, sizeof headerLength);
    const int lock = ::semget(s_nRegistryLock, 0, 0);
    sembuf take{0, -1, SEM_UNDO};
    if (magic == s_nMagic && headerLength == size && lock >= 0 && ::semop(lock, &take, 1) == 0)
    {
        for (std::size_t i = 0; i < s_nServers; ++i)
        {
            unsigned char* slot = bytes + s_nHeader + i * s_nSlot;
            pid_t pid = 0;
            std::memcpy(&pid, slot, sizeof pid);
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                std::memset(slot, 0, s_nSlot);
        }
        sembuf give{0, 1, SEM_UNDO};
        ::semop(lock, &give, 1);
    }
    ::munmap(mapped, size);
}

bool waitForExit(pid_t pid, std::chrono::milliseconds timeout)
{
    return VX::GP::Testing::waitForChild(pid, timeout) != -1;
}

/// Starts `args[0]`, found on the path, with no input and its standard output on `out`; its errors go
/// there too or are dropped. 0, or the error number of the start.
int spawnWithOutput(std::vector<std::string> args, int out, bool errorsToOutput, char* const* envp,
                    pid_t& pid)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out, 1);
    if (errorsToOutput)
        posix_spawn_file_actions_adddup2(&actions, out, 2);
    else
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

/// How long one readiness probe may take before it is ended.
constexpr std::chrono::seconds s_tProbeLimit{5};

/// Whether the server `server` takes a client, asked by JACK's own `jack_wait --check` in a process of
/// its own: a client opened and closed in this process while the server was starting once hung inside
/// libjack's `jack_client_close` for good (waiting on the library's lock), and only a process of its own
/// can be ended then. Its messages are dropped: refusals are what a probe expects while the server starts.
bool serverTakesClients(const std::string& server, char* const* envp)
{
    int pipeEnds[2] = {-1, -1};
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return false;
    const VX::GP::UniqueFd reading(pipeEnds[0]);
    VX::GP::UniqueFd writing(pipeEnds[1]);
    pid_t pid = -1;
    const int spawned =
        spawnWithOutput({"jack_wait", "--server", server, "--name", "probe-" + server, "--check"},
                        writing.get(), false, envp, pid);
    writing.reset();
    if (spawned != 0)
        return false;

    // It prints "running" or "not running" and ends; what it says is read until the end of its output.
    std::string said;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + s_tProbeLimit;
    while (!ended)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{reading.get(), POLLIN, 0};
        const int got = ::poll(&ready, 1, int(left.count()) + 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        char buffer[64];
        const ssize_t size = ::read(reading.get(), buffer, sizeof(buffer));
        if (size < 0 && errno == EINTR)
            continue;
        if (size <= 0)
            ended = true;
        else if (said.size() < 256)
            said.append(buffer, std::size_t(size));
    }
    if (!ended)
        ::kill(pid, SIGKILL);
    waitForExit(pid, std::chrono::seconds(10));
    while (!said.empty() && std::isspace(static_cast<unsigned char>(said.back())))
        said.pop_back();
    return ended && said == "running";
}

} // namespace

JackServer::JackServer(unsigned periodFrames) : m_strName(makeUniqueName()), m_nPeriodFrames(periodFrames)
{
    jack_set_error_function(&printJackError);
}

JackServer::~JackServer()
{
    stop();
}

bool JackServer::isCI()
{
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

std::string JackServer::readLog() const
{
    const std::string log = VX::GP::Testing::readWholeFile(m_strFolder + "/jackd.log");
    return log.size() > 2000 ? log.substr(log.size() - 2000) : log;
}

bool JackServer::start(std::string& whyNot, std::chrono::milliseconds timeout)
{
    if (startOnce(whyNot, timeout))
        return true;
    // Only when the table is full: a process that still has clients of an ended server must not see
    // the registry change under them.
    if (whyNot.find("Too many servers") == std::string::npos)
        return false;
    freeSlotsOfEndedServers();
    return startOnce(whyNot, timeout);
}

bool JackServer::startOnce(std::string& whyNot, std::chrono::milliseconds timeout)
{
    stop();
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxjack-XXXXXX";
    std::vector<char> folder(pattern.begin(), pattern.end());
    folder.push_back('\0');
    if (::mkdtemp(folder.data()) == nullptr)
    {
        whyNot = std::string("no temporary folder: ") + std::strerror(errno);
        return false;
    }
    m_strFolder = folder.data();
    const std::string log = m_strFolder + "/jackd.log";

    // The child's environment: ours, plus the server name, no device reservation over D-Bus and the
    // temporary folder.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry(*e);
        if (entry.rfind("JACK_DEFAULT_SERVER=", 0) != 0 && entry.rfind("JACK_NO_AUDIO_RESERVATION=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("JACK_DEFAULT_SERVER=" + m_strName);
    env.push_back("JACK_NO_AUDIO_RESERVATION=1");
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // Synchronous mode: a client that is late under load delays the cycle instead of missing its events,
    // which JACK's default (asynchronous) mode drops.
    const VX::GP::UniqueFd logFile(::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    const int spawned = logFile.get() < 0
                            ? errno
                            : spawnWithOutput({"jackd", "--no-realtime", "-S", "-n", m_strName, "-d", "dummy",
                                               "-r", "48000", "-p", std::to_string(m_nPeriodFrames)},
                                              logFile.get(), true, envp.data(), m_nPid);
    if (spawned != 0)
    {
        m_nPid = -1;
        whyNot = std::string("cannot run jackd: ") + std::strerror(spawned);
        return false;
    }

    // Ready when a client gets in, tried each time jackd's folder changes once its request socket is
    // there; given up when jackd ends or the time is over.
    const std::string socket =
        std::string(s_szServerFolder) + "/jack_" + m_strName + "_" + std::to_string(::getuid()) + "_0";
    const VX::GP::UniqueFd ended = VX::GP::Testing::openProcessFd(m_nPid);
    const bool served = VX::GP::Testing::waitForFolderEvent(
        s_szServerFolder,
        [&]
        {
            struct stat status
            {
            };
            if (::stat(socket.c_str(), &status) != 0)
                return false;
            return serverTakesClients(m_strName, envp.data());
        },
        ended.get(), timeout);
    if (served)
        return true;
    int exitStatus = 0;
    if (::waitpid(m_nPid, &exitStatus, WNOHANG) == m_nPid)
    {
        m_nPid = -1;
        whyNot = "jackd ended before it served (status " + std::to_string(exitStatus) + "): " + readLog();
    }
    else
        whyNot = "jackd did not answer in time: " + readLog();
    stop();
    return false;
}

bool JackServer::signal(int signo)
{
    if (m_nPid <= 0 || ::kill(m_nPid, signo) != 0)
        return false;
    if (signo != SIGKILL && signo != SIGTERM)
        return true;
    if (!waitForExit(m_nPid, std::chrono::seconds(10)))
    {
        ::kill(m_nPid, SIGKILL);
        waitForExit(m_nPid, std::chrono::seconds(10));
    }
    m_nPid = -1;
    return true;
}

void JackServer::stop()
{
    if (m_nPid > 0)
    {
        // A stopped server takes SIGTERM only once it runs again.
        ::kill(m_nPid, SIGCONT);
        ::kill(m_nPid, SIGTERM);
        if (!waitForExit(m_nPid, std::chrono::seconds(10)))
        {
            ::kill(m_nPid, SIGKILL);
            waitForExit(m_nPid, std::chrono::seconds(10));
        }
        m_nPid = -1;
    }
    if (!m_strFolder.empty())
    {
        std::error_code error;
        std::filesystem::remove_all(m_strFolder, error);
        m_strFolder.clear();
    }
}

} // namespace VX::HWL2::TESTING
