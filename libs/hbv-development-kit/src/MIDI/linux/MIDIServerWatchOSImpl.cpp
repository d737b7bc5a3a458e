/*
 * Tells its owner when a MIDI server may have started, by watching with inotify the folders where
 * JACK's sockets and the ALSA sequencer's node appear. The constructor opens the descriptors and
 * sets the first watches, then starts one thread that sleeps in poll until a folder event, a poke
 * or the stop signal arrives. That thread judges new entry names with `isStart`, which also adds
 * watches for folders that appear later, and calls the owner's callback itself. When the set-up
 * fails there is no thread, and `isWatching` tells the owner so.
 */
#include "MIDI/MIDIServerWatch.h"

#include "MIDI/linux/MIDIDeviceOSImpl.h"
#include "vx/gp/DebugTrace.h"
#include "vx/gp/UniqueFd.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace VX::HWL2::SERVER::DETAIL
{

namespace
{

constexpr const char* s_szMidiTraceGroup = "HWL.Server.MIDI";
/// Where JACK (1 and 2, as Debian builds them) makes its servers' sockets.
constexpr const char* s_szJackFolder = "/dev/shm";
constexpr const char* s_szDevFolder = "/dev";
constexpr const char* s_szSoundFolder = "/dev/snd";
/// Room for a burst of events; more wait for the next read.
constexpr std::size_t s_nEventBytes = 4096;

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The size check comes first: for a text shorter than the suffix, the start position would wrap
// around.
bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

class MIDIServerWatch::OSImpl
{
public:
    using eChange = MIDIServerWatch::eChange;

    // `changed` runs on the watch's own thread, so it must not destroy the watch: the destructor
    // joins that thread.
    explicit OSImpl(std::function<void(eChange)> changed) : m_fnChanged(std::move(changed))
    {
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        m_strServer = server != nullptr && *server != '\0' ? server : "default";
        m_strJackUserFolder = "jack-" + std::to_string(::getuid());
        m_aInotify.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        m_aStop.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        m_aPoke.reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        if (!m_aInotify.valid() || !m_aStop.valid() || !m_aPoke.valid() ||
            !watch(s_szJackFolder, eFolder::eJack))
        {
            GP::DebugTrace::printLine(s_szMidiTraceGroup,
                                      "No watch on " + std::string(s_szJackFolder) +
                                          ": a MIDI server that starts is found by trying");
            return;
        }
        // Folders that exist already are watched now; those that appear later when they do.
        watch(std::string(s_szJackFolder) + "/" + m_strJackUserFolder, eFolder::eJackUser);
        // /dev is watched only when /dev/snd cannot be; once "snd" appears there, `isStart` adds
        // the watch on the sound folder. With JACK alone requested, neither matters.
        if (!MIDIDevice::OSImpl::isJackRequested() && !watch(s_szSoundFolder, eFolder::eSound))
            watch(s_szDevFolder, eFolder::eDev);
        // Started last: from here on the thread uses the descriptors and the folder map without a
        // lock.
        m_aThread = std::thread([this] { run(); });
    }

    // The thread sleeps in poll without a timeout, so the stop event has to be signalled before
    // the join.
    ~OSImpl()
    {
        if (!m_aThread.joinable())
            return;
        signal(m_aStop);
        m_aThread.join();
    }

    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    bool isWatching() const { return m_aThread.joinable(); }
    // Pokes made before the thread wakes add up in the event's counter and lead to a single
    // `ePoked`.
    void poke()
    {
        if (m_aPoke.valid())
            signal(m_aPoke);
    }

private:
    /// What an entry that appears in a watched folder means.
    enum class eFolder
    {
        eJack,     ///< JACK's folder: JACK 2's server sockets, JACK 1's per-user folder
        eJackUser, ///< JACK 1's per-user folder: one folder per server
        eDev,      ///< /dev: the sound folder
        eSound     ///< the sound folder: the ALSA sequencer's node
    };

    // Adds 1 to the event's counter, which makes it readable for poll. Only an interrupted write
    // is repeated: a full counter refuses the write but is readable already, so the wake-up is not
    // lost.
    static void signal(const GP::UniqueFd& event)
    {
        const std::uint64_t one = 1;
        while (::write(event.get(), &one, sizeof one) < 0 && errno == EINTR)
        {
        }
    }

    // False when the folder is missing or is no directory; a symbolic link in its place is refused
    // too. IN_MOVED_TO catches entries renamed into the folder. Watching the same folder twice
    // gives the same descriptor, so the map entry is merely written again.
    bool watch(const std::string& folder, eFolder kind)
    {
        const int wd = ::inotify_add_watch(m_aInotify.get(), folder.c_str(),
                                           IN_CREATE | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW);
        if (wd < 0)
            return false;
        m_mapFolders[wd] = kind;
        return true;
    }

    /// Whether `name`, new in a folder of this kind, may mean a server started; watches new folders.
    bool isStart(eFolder kind, const std::string& name)
    {
        switch (kind)
        {
        // For the server "default", "jack_default_1000_0" counts as a start and
        // "jack_default_1000_1" does not. The user id in between is not compared.
        case eFolder::eJack:
            if (name == m_strJackUserFolder)
            {
                watch(std::string(s_szJackFolder) + "/" + name, eFolder::eJackUser);
                // The server's folder may have been made inside before the watch was in place, so
                // the user folder alone already counts.
                return true;
            }
            // JACK 2's request socket: "jack_<server>_<uid>_0".
            return startsWith(name, "jack_" + m_strServer + "_") && endsWith(name, "_0");
        case eFolder::eJackUser:
            return name == m_strServer;
        case eFolder::eDev:
            if (name != "snd")
                return false;
            // The sequencer's node may likewise be there before this watch is, hence the start
            // reported for the folder itself.
            watch(s_szSoundFolder, eFolder::eSound);
            return true;
        case eFolder::eSound:
            return name == "seq";
        }
        return false;
    }

    void run()
    {
        ::pthread_setname_np(::pthread_self(), "MIDI watch");
        alignas(inotify_event) char buffer[s_nEventBytes];
        pollfd polled[3] = {
            {m_aInotify.get(), POLLIN, 0}, {m_aStop.get(), POLLIN, 0}, {m_aPoke.get(), POLLIN, 0}};
        for (;;)
        {
            if (::poll(polled, 3, -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                return;
            }
            // The stop event is never read and so stays readable; it is tested first, so a stop
            // wins over events that came with it.
            if ((polled[1].revents & POLLIN) != 0)
                return;
            if ((polled[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                return;
            bool started = false;
            std::uint64_t pokes = 0;
            // Reading resets the counter: after three pokes `pokes` is 3, and the next poll sleeps
            // again.
            if ((polled[2].revents & POLLIN) != 0 &&
                ::read(m_aPoke.get(), &pokes, sizeof pokes) != sizeof pokes)
                pokes = 0;
            // Reads until the non-blocking descriptor is empty, so a burst of new entries ends in
            // one `eServerStarted`.
            for (;;)
            {
                const ssize_t got = ::read(m_aInotify.get(), buffer, sizeof buffer);
                if (got <= 0)
                    break;
                for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;)
                {
                    const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                    // Events vary in size: `len` counts the name with its padding of null bytes
                    // and is 0 when there is no name.
                    at += ssize_t(sizeof(inotify_event) + event->len);
                    // An overflow event carries the descriptor -1, which the map does not hold, so
                    // its mask is tested before the lookup's result. IN_IGNORED comes when a
                    // watched folder is gone and its descriptor is dead. If JACK 1's user folder
                    // returns, the watch on /dev/shm sees it and adds a new one.
                    const auto folder = m_mapFolders.find(event->wd);
                    // Events were dropped: whatever they were, a server may have started.
                    if ((event->mask & IN_Q_OVERFLOW) != 0)
                        started = true;
                    else if ((event->mask & IN_IGNORED) != 0 && folder != m_mapFolders.end())
                        m_mapFolders.erase(folder);
                    else if (event->len > 0 && folder != m_mapFolders.end() &&
                             isStart(folder->second, std::string(event->name)))
                        started = true;
                }
            }
            if (pokes != 0)
                m_fnChanged(eChange::ePoked);
            if (started)
                m_fnChanged(eChange::eServerStarted);
        }
    }

    const std::function<void(eChange)> m_fnChanged;
    std::string m_strServer;
    std::string m_strJackUserFolder;
    GP::UniqueFd m_aInotify;
    GP::UniqueFd m_aStop;
    GP::UniqueFd m_aPoke;
    /// The watched folders by watch descriptor; used by the watch's thread alone once it runs.
    std::map<int, eFolder> m_mapFolders;
    std::thread m_aThread;
};

MIDIServerWatch::MIDIServerWatch(std::function<void(eChange)> changed)
    : m_pImpl(std::make_unique<OSImpl>(std::move(changed)))
{
}

MIDIServerWatch::~MIDIServerWatch() = default;

bool MIDIServerWatch::isWatching() const
{
    return m_pImpl->isWatching();
}

void MIDIServerWatch::poke()
{
    m_pImpl->poke();
}

} // namespace VX::HWL2::SERVER::DETAIL
