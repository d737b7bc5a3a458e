/*
 * Models the ALSA sequencer in memory, so code that talks to it can be tested without a sound
 * system. Clients, ports, subscriptions and queued events live in one shared state under one
 * mutex. A sent event is copied into the input queue of each receiver and makes that receiver's
 * descriptor readable; reading it gives the sender its pool cell back. The host class acts as
 * another program on the same state: it opens a client, subscribes to or from named ports, then
 * encodes outgoing and decodes incoming MIDI bytes. The scoped class installs the state as the
 * process's sequencer and removes it at the end.
 */
#include "vx/hwl2/testing/FakeAlsaSequencer.h"

#include "MIDI/linux/AlsaSequencer.h"
#include "vx/gp/UniqueFd.h"
#include "vx/gp/testing/WaitUntil.h"
#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

namespace VX::HWL2::TESTING
{

namespace
{

// open() counts upward from here and does not reuse the number of a closed client: the first is
// 128, the next 129.
constexpr int s_nFirstFakeClient = 128;
/// The kernel keeps client and port names to 63 bytes.
constexpr std::size_t s_nFakeNameBytes = 63;

// A variable-length event carries a pointer to its payload in data.ext, so a plain struct copy
// would still refer to the sender's buffer. The mask leaves out the unrelated flag bits.
bool isVariable(const snd_seq_event_t& event)
{
    return (event.flags & SND_SEQ_EVENT_LENGTH_MASK) == SND_SEQ_EVENT_LENGTH_VARIABLE;
}

} // namespace

// The overrides and subscribe() and ports() take m_theLock themselves, while the small helpers
// expect it to be held. The mutex is not recursive, so a locking method must not call another one.
// The midiEvent calls used by the host are not overridden here and come from the base.
struct FakeAlsaSequencer::tState : public SERVER::DETAIL::LibAlsaSequencer
{
    // One event waiting at one receiver, with its own payload copy, so the sender may reuse its
    // buffer as soon as the send returns. The sender is kept as an id because it may be closed
    // before the event is read.
    struct tQueued
    {
        snd_seq_event_t aEvent = {};
        std::vector<std::uint8_t> collData;
        int nSender = -1;
    };
    // The capabilities decide what sending and subscribing allow; the type is just reported back
    // through ports().
    struct tPortEntry
    {
        int nId = -1;
        std::string strName;
        unsigned nCaps = 0;
        unsigned nType = 0;
    };
    // The address of this object doubles as the snd_seq_t handle given to callers, so it must not
    // move while the client is open.
    struct tClient
    {
        int nId = -1;
        std::string strName;
        // Set by goAway(). The entry stays in the map so that its owner can still poll the handle,
        // get the gone error and close it.
        bool bDead = false;
        std::vector<tPortEntry> collPorts;
        std::deque<tQueued> collInput;
        /// The event the last read handed out, valid until the next read.
        tQueued aCurrent;
        // An eventfd that polls readable while input waits or after the sequencer has gone;
        // bSignalled mirrors its state.
        GP::UniqueFd aPoll;
        bool bSignalled = false;
        // Copies this client has sent that their receivers have not read yet. It counts events,
        // not bytes, and is charged to the sender.
        std::size_t nCellsHeld = 0;
    };
    // A one-way route from a sending port to a receiving port, held by ids. Traffic in both
    // directions needs two entries.
    struct tSubscription
    {
        int nSenderClient;
        int nSenderPort;
        int nClient;
        int nPort;
    };

    // Mutable so that the const ports() can lock it too.
    mutable std::mutex m_theLock;
    // Ordered by id, so listings come out in the order the clients were opened.
    std::map<int, std::unique_ptr<tClient>> m_mapClients;
    std::vector<tSubscription> m_vecSubscriptions;
    int m_nNextClient = s_nFirstFakeClient;
    // Tested by open() alone; clients that are already open do not look at it.
    bool m_bPresent = true;
    // The default means no practical limit; a test lowers it to provoke -EAGAIN.
    std::size_t m_nPoolCells = std::numeric_limits<std::size_t>::max();

    // Under the lock.
    tClient* find(snd_seq_t* handle) const
    {
        // Addresses are compared and the handle is not dereferenced, so null or a pointer that
        // belongs to no client simply gives nullptr.
        for (const auto& entry : m_mapClients)
            if (reinterpret_cast<snd_seq_t*>(entry.second.get()) == handle)
                return entry.second.get();
        return nullptr;
    }
    // Used for the clients an event or subscription names by id; a dead one counts as absent.
    tClient* findLive(int id) const
    {
        auto it = m_mapClients.find(id);
        return it != m_mapClients.end() && !it->second->bDead ? it->second.get() : nullptr;
    }
    // The result points into collPorts and is invalidated when a port is added, so use it only
    // while the lock is held.
    static const tPortEntry* findPortOf(const tClient& client, int port)
    {
        for (const tPortEntry& entry : client.collPorts)
            if (entry.nId == port)
                return &entry;
        return nullptr;
    }
    /// Wakes the client's reader: something waits, or the sequencer is gone.
    static void signal(tClient& client)
    {
        // One raise is enough however many events wait, so the eventfd counter never goes above 1
        // and a single read clears it.
        if (client.bSignalled)
            return;
        const std::uint64_t one = 1;
        // A write interrupted by a signal is repeated, otherwise the reader could miss its
        // wake-up.
        while (::write(client.aPoll.get(), &one, sizeof one) < 0 && errno == EINTR)
        {
        }
        client.bSignalled = true;
    }
    static void unsignal(tClient& client)
    {
        if (!client.bSignalled)
            return;
        std::uint64_t count = 0;
        // Reading an eventfd resets its counter to zero, which makes the descriptor stop polling
        // readable.
        while (::read(client.aPoll.get(), &count, sizeof count) < 0 && errno == EINTR)
        {
        }
        client.bSignalled = false;
    }
    /// A client that exists: 0; otherwise the answer of a call on it.
    int check(snd_seq_t* handle, tClient*& client) const
    {
        // The output is filled in even for a dead client, so callers go on with it only when the
        // result is 0.
        client = find(handle);
        if (client == nullptr)
            return -EBADFD;
        return client->bDead ? s_nGoneError : 0;
    }

    // The name, streams and mode make no difference: each call creates a new client without ports.
    // On failure the caller's handle is left as it was.
    int open(snd_seq_t** handle, const char* /*name*/, int /*streams*/, int /*mode*/) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        if (!m_bPresent)
            return s_nMissingError;
        auto client = std::make_unique<tClient>();
        // Non-blocking, so a read of an empty counter fails at once instead of hanging with the
        // lock held.
        client->aPoll.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!client->aPoll.valid())
            return -errno;
        client->nId = m_nNextClient++;
        // A placeholder such as "Client-128" until setClientName() is called.
        client->strName = "Client-" + std::to_string(client->nId);
        *handle = reinterpret_cast<snd_seq_t*>(client.get());
        // Moving the unique_ptr leaves the object where it is, so the handle taken just before
        // stays valid.
        m_mapClients[client->nId] = std::move(client);
        return 0;
    }

    int setClientName(snd_seq_t* handle, const char* name) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* client = nullptr;
        if (const int error = check(handle, client))
            return error;
        // Cut by bytes, not characters: a 70-byte name keeps its first 63. The name must not be
        // null.
        client->strName = std::string(name).substr(0, s_nFakeNameBytes);
        return 0;
    }

    int createSimplePort(snd_seq_t* handle, const char* name, unsigned caps, unsigned type) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* client = nullptr;
        if (const int error = check(handle, client))
            return error;
        tPortEntry port;
        // Ports are not removed one by one, so the last entry has the highest id and the numbering
        // runs 0, 1, 2 within each client.
        port.nId = client->collPorts.empty() ? 0 : client->collPorts.back().nId + 1;
        port.strName = std::string(name).substr(0, s_nFakeNameBytes);
        port.nCaps = caps;
        port.nType = type;
        client->collPorts.push_back(port);
        return port.nId;
    }

    // Delivers to all receivers or to none: the source port, the destination, the pool and the
    // payload are all checked before the first copy is queued.
    int eventOutputDirect(snd_seq_t* handle, snd_seq_event_t* event) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* sender = nullptr;
        if (const int error = check(handle, sender))
            return error;
        if (findPortOf(*sender, event->source.port) == nullptr)
            return -EINVAL;
        std::vector<std::pair<tClient*, int>> receivers;
        if (event->dest.client == SND_SEQ_ADDRESS_SUBSCRIBERS)
        {
            // Dead receivers are skipped. With no subscriber at all the send still succeeds and
            // costs no cell.
            for (const tSubscription& subscription : m_vecSubscriptions)
                if (subscription.nSenderClient == sender->nId &&
                    subscription.nSenderPort == event->source.port)
                    if (tClient* receiver = findLive(subscription.nClient))
                        receivers.emplace_back(receiver, subscription.nPort);
        }
        else
        {
            tClient* receiver = findLive(event->dest.client);
            if (receiver == nullptr)
                return -ENOENT;
            const tPortEntry* port = findPortOf(*receiver, event->dest.port);
            if (port == nullptr)
                return -ENOENT;
            // Direct addressing needs the write capability only; the subscription capability
            // matters in subscribe().
            if ((port->nCaps & SND_SEQ_PORT_CAP_WRITE) == 0)
                return -EPERM;
            receivers.emplace_back(receiver, event->dest.port);
        }
        // Each receiver costs one cell. With a pool of 10 and 8 held, two receivers pass (8 > 8 is
        // false) and three fail (8 > 7). The first test keeps the unsigned subtraction from
        // wrapping below zero.
        if (receivers.size() > m_nPoolCells || sender->nCellsHeld > m_nPoolCells - receivers.size())
            return -EAGAIN;
        const bool variable = isVariable(*event);
        if (variable && event->data.ext.len > 0 && event->data.ext.ptr == nullptr)
            return -EINVAL;
        for (const auto& [receiver, port] : receivers)
        {
            tQueued queued;
            queued.aEvent = *event;
            // The sender's id is stamped here, whatever the event claimed, and the destination
            // becomes the actual receiver instead of the subscribers address.
            queued.aEvent.source.client = std::uint8_t(sender->nId);
            queued.aEvent.dest.client = std::uint8_t(receiver->nId);
            queued.aEvent.dest.port = std::uint8_t(port);
            if (variable)
            {
                const auto* data = static_cast<const std::uint8_t*>(event->data.ext.ptr);
                queued.collData.assign(data, data + event->data.ext.len);
                // The sender's pointer must not survive in the queue; eventInput() sets it to the
                // copied bytes once the event has reached its final place.
                queued.aEvent.data.ext.ptr = nullptr;
            }
            queued.nSender = sender->nId;
            receiver->collInput.push_back(std::move(queued));
            ++sender->nCellsHeld;
            signal(*receiver);
        }
        return int(sizeof(snd_seq_event_t) + (variable ? event->data.ext.len : 0));
    }

    // Does not block: an empty queue answers -EAGAIN. On success the result is the number of
    // events still waiting, so 0 means this was the last one, not that nothing was read.
    int eventInput(snd_seq_t* handle, snd_seq_event_t** event) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* client = nullptr;
        if (const int error = check(handle, client))
            return error;
        if (client->collInput.empty())
        {
            unsignal(*client);
            return -EAGAIN;
        }
        client->aCurrent = std::move(client->collInput.front());
        client->collInput.pop_front();
        // Looked up by id, since the sender may have been closed while its event was waiting.
        auto sender = m_mapClients.find(client->aCurrent.nSender);
        if (sender != m_mapClients.end() && sender->second->nCellsHeld > 0)
            --sender->second->nCellsHeld;
        // Done after the move into aCurrent, so the pointer refers to the buffer that lives until
        // the next read.
        if (isVariable(client->aCurrent.aEvent))
            client->aCurrent.aEvent.data.ext.ptr = client->aCurrent.collData.data();
        // Lowered together with the last event, so a poll after this waits until the next delivery
        // raises it again.
        if (client->collInput.empty())
            unsignal(*client);
        *event = &client->aCurrent.aEvent;
        return int(client->collInput.size());
    }

    int pollDescriptorsCount(snd_seq_t* handle, short /*events*/) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        // Uses find() rather than check(), so a dead client still offers its descriptor and its
        // reader can wake up and learn of the loss.
        return find(handle) != nullptr ? 1 : -EBADFD;
    }

    int pollDescriptors(snd_seq_t* handle, pollfd* descriptors, unsigned space, short events) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* client = find(handle);
        if (client == nullptr)
            return -EBADFD;
        if (space < 1)
            return 0;
        // The descriptor stays owned by the client; the caller must not close it or use it after
        // close().
        descriptors[0] = pollfd{client->aPoll.get(), events, 0};
        return 1;
    }

    // Also accepts a dead client. Events it sent that others have not read stay in their queues.
    int close(snd_seq_t* handle) override
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* client = find(handle);
        if (client == nullptr)
            return -EBADFD;
        const int id = client->nId;
        // What it had not read frees its senders' cells.
        for (const tQueued& queued : client->collInput)
        {
            auto sender = m_mapClients.find(queued.nSender);
            if (sender != m_mapClients.end() && sender->second->nCellsHeld > 0)
                --sender->second->nCellsHeld;
        }
        // Both directions go, so no subscription is left naming an id that no longer exists.
        m_vecSubscriptions.erase(std::remove_if(m_vecSubscriptions.begin(), m_vecSubscriptions.end(),
                                                [id](const tSubscription& subscription) {
                                                    return subscription.nSenderClient == id ||
                                                           subscription.nClient == id;
                                                }),
                                 m_vecSubscriptions.end());
        // This destroys the client, which is why the id was copied out earlier.
        m_mapClients.erase(id);
        return 0;
    }

    /// Subscribes `client:port` to what `senderClient:senderPort` sends, as the kernel checks it.
    int subscribe(int senderClient, int senderPort, int client, int port)
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        tClient* sender = findLive(senderClient);
        tClient* receiver = findLive(client);
        if (sender == nullptr || receiver == nullptr)
            return -ENOENT;
        const tPortEntry* from = findPortOf(*sender, senderPort);
        const tPortEntry* to = findPortOf(*receiver, port);
        if (from == nullptr || to == nullptr)
            return -ENOENT;
        // Subscribing needs two bits on each side: a port with the plain read capability but not
        // the subscription one is refused with -EPERM.
        constexpr unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
        constexpr unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
        if ((from->nCaps & readable) != readable || (to->nCaps & writable) != writable)
            return -EPERM;
        // A second identical route would deliver each event twice, so it is refused.
        for (const tSubscription& subscription : m_vecSubscriptions)
            if (subscription.nSenderClient == senderClient && subscription.nSenderPort == senderPort &&
                subscription.nClient == client && subscription.nPort == port)
                return -EBUSY;
        m_vecSubscriptions.push_back(tSubscription{senderClient, senderPort, client, port});
        return 0;
    }

    // Returns copies, so the caller can walk the list without the lock. Dead clients are left out.
    std::vector<tPort> ports() const
    {
        std::lock_guard<std::mutex> lock(m_theLock);
        std::vector<tPort> all;
        for (const auto& entry : m_mapClients)
        {
            if (entry.second->bDead)
                continue;
            for (const tPortEntry& port : entry.second->collPorts)
                all.push_back(tPort{entry.first, port.nId, entry.second->strName, port.strName, port.nCaps,
                                    port.nType});
        }
        return all;
    }
};

// Shared, so hosts and the installed sequencer can keep the state alive beyond this object.
FakeAlsaSequencer::FakeAlsaSequencer() : m_pState(std::make_shared<tState>()) {}

FakeAlsaSequencer::~FakeAlsaSequencer() = default;

// Passing false just makes further open() calls fail; open clients go on working. Use goAway() to
// cut those off too.
void FakeAlsaSequencer::setPresent(bool present)
{
    {
        // The inner scope releases the lock before the notification, so anything that opens the
        // sequencer in response does not wait on a mutex held here.
        std::lock_guard<std::mutex> lock(m_pState->m_theLock);
        m_pState->m_bPresent = present;
    }
    // A sequencer that comes back is seen as the real one's device node would be.
    if (present)
        SERVER::MIDIDevice::noteSystemChange();
}

// Clients already open stay dead even after setPresent(true); their owners must close them and
// open new ones.
void FakeAlsaSequencer::goAway()
{
    std::lock_guard<std::mutex> lock(m_pState->m_theLock);
    m_pState->m_bPresent = false;
    m_pState->m_vecSubscriptions.clear();
    for (auto& entry : m_pState->m_mapClients)
    {
        entry.second->bDead = true;
        entry.second->collInput.clear();
        entry.second->nCellsHeld = 0;
        // The descriptor then stays readable, because eventInput() returns the gone error before
        // it gets to the point of lowering it.
        tState::signal(*entry.second);
    }
}

// Applies from the next send; events already queued are kept. With 0 cells, a send that has a
// receiver answers -EAGAIN.
void FakeAlsaSequencer::setOutputPool(std::size_t cells)
{
    std::lock_guard<std::mutex> lock(m_pState->m_theLock);
    m_pState->m_nPoolCells = cells;
}

std::vector<FakeAlsaSequencer::tPort> FakeAlsaSequencer::getPorts() const
{
    return m_pState->ports();
}

// Both names must match exactly, as stored after the 63-byte cut. Among equal names the client
// with the lowest id wins.
std::optional<FakeAlsaSequencer::tPort> FakeAlsaSequencer::findPort(const std::string& clientName,
                                                                    const std::string& portName) const
{
    for (const tPort& port : m_pState->ports())
        if (port.strClient == clientName && port.strPort == portName)
            return port;
    return std::nullopt;
}

// Unlike getPorts(), this also shows clients that have no port yet.
std::vector<std::string> FakeAlsaSequencer::getClients() const
{
    std::lock_guard<std::mutex> lock(m_pState->m_theLock);
    std::vector<std::string> names;
    for (const auto& entry : m_pState->m_mapClients)
        if (!entry.second->bDead)
            names.push_back(entry.second->strName);
    return names;
}

struct FakeSequencerHost::tImpl
{
    std::shared_ptr<FakeAlsaSequencer::tState> pState;
    // Borrowed for name lookups, so the sequencer object must outlive calls to listenTo() and
    // playTo().
    const FakeAlsaSequencer* pSequencer = nullptr;
    snd_seq_t* pClient = nullptr;
    int nClient = -1;
    int nPort = -1;
    snd_midi_event_t* pDecoder = nullptr;
    // Grows over the host's whole life; received() appends to it and does not clear it.
    std::vector<std::vector<std::uint8_t>> collReceived;

    // Sends from the host's port to its subscribers at once, without a queue. True means accepted,
    // even if nobody is subscribed.
    bool output(snd_seq_event_t& event)
    {
        snd_seq_ev_set_source(&event, nPort);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        return pState->eventOutputDirect(pClient, &event) >= 0;
    }
};

FakeSequencerHost::FakeSequencerHost(const FakeAlsaSequencer& sequencer, const std::string& name)
    : m_pImpl(std::make_unique<tImpl>())
{
    m_pImpl->pState = sequencer.m_pState;
    m_pImpl->pSequencer = &sequencer;
    tImpl& impl = *m_pImpl;
    // A failed open leaves the host unusable but destructible, and isOpen() reports it.
    if (impl.pState->open(&impl.pClient, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
    {
        impl.pClient = nullptr;
        return;
    }
    impl.pState->setClientName(impl.pClient, name.c_str());
    // All four capabilities are set, so the port can stand on either side of a subscription.
    impl.nPort =
        impl.pState->createSimplePort(impl.pClient, (name + " Port").c_str(),
                                      SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ |
                                          SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                      SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    {
        // find() needs the lock held, whereas the calls above lock for themselves, so it is taken
        // just for this lookup.
        std::lock_guard<std::mutex> lock(impl.pState->m_theLock);
        if (auto* client = impl.pState->find(impl.pClient))
            impl.nClient = client->nId;
    }
    impl.pState->midiEventNew(4096, &impl.pDecoder);
    // Turns running status off, so each decoded message starts with its own status byte.
    if (impl.pDecoder != nullptr)
        impl.pState->midiEventNoStatus(impl.pDecoder, 1);
}

FakeSequencerHost::~FakeSequencerHost()
{
    if (m_pImpl->pDecoder != nullptr)
        m_pImpl->pState->midiEventFree(m_pImpl->pDecoder);
    if (m_pImpl->pClient != nullptr)
        m_pImpl->pState->close(m_pImpl->pClient);
}

bool FakeSequencerHost::isOpen() const
{
    return m_pImpl->pClient != nullptr && m_pImpl->nPort >= 0 && m_pImpl->pDecoder != nullptr;
}

bool FakeSequencerHost::listenTo(const std::string& clientName, const std::string& portName)
{
    // The lookup and the subscription lock separately; subscribe() checks the ids again, so a
    // client closed in between makes this return false. So does a route that already exists.
    const auto port = m_pImpl->pSequencer->findPort(clientName, portName);
    return isOpen() && port &&
           m_pImpl->pState->subscribe(port->nClient, port->nPort, m_pImpl->nClient, m_pImpl->nPort) == 0;
}

// The reverse of listenTo(): here the host is the sender and the named port must be writable by
// subscription.
bool FakeSequencerHost::playTo(const std::string& clientName, const std::string& portName)
{
    const auto port = m_pImpl->pSequencer->findPort(clientName, portName);
    return isOpen() && port &&
           m_pImpl->pState->subscribe(m_pImpl->nClient, m_pImpl->nPort, port->nClient, port->nPort) == 0;
}

// chunkBytes is the encoder's buffer size, so longer SysEx is split: 10 bytes with a chunk of 4 go
// out as events of 4, 4 and 2 bytes.
bool FakeSequencerHost::send(const std::vector<std::uint8_t>& bytes, std::size_t chunkBytes)
{
    if (!isOpen())
        return false;
    snd_midi_event_t* encoder = nullptr;
    if (m_pImpl->pState->midiEventNew(chunkBytes, &encoder) < 0)
        return false;
    bool sent = true;
    std::size_t offset = 0;
    while (sent && offset < bytes.size())
    {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        // The encoder stops after one complete event and reports the bytes it took, so the loop
        // resumes right behind them.
        const long used = m_pImpl->pState->midiEventEncode(encoder, bytes.data() + offset,
                                                           long(bytes.size() - offset), &event);
        if (used <= 0)
            break;
        offset += std::size_t(used);
        // No event comes out when the bytes end in the middle of a message; they still count as
        // used.
        if (event.type != SND_SEQ_EVENT_NONE)
            sent = m_pImpl->output(event);
    }
    m_pImpl->pState->midiEventFree(encoder);
    return sent && offset == bytes.size();
}

// Sends the bytes unchanged as a single event, bypassing the encoder, so a test can place chunk
// borders wherever it likes.
bool FakeSequencerHost::sendSysExEvent(const std::vector<std::uint8_t>& bytes)
{
    if (!isOpen())
        return false;
    // The setter wants a non-const pointer. The copy has to last only until output() returns, as
    // the payload is copied into the queues.
    std::vector<std::uint8_t> data = bytes;
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    snd_seq_ev_set_sysex(&event, unsigned(data.size()), data.data());
    return m_pImpl->output(event);
}

// Drains the queue and returns everything received since construction, not just what is new.
std::vector<std::vector<std::uint8_t>> FakeSequencerHost::received()
{
    if (!isOpen())
        return m_pImpl->collReceived;
    std::vector<std::uint8_t> bytes(4096);
    for (;;)
    {
        snd_seq_event_t* event = nullptr;
        if (m_pImpl->pState->eventInput(m_pImpl->pClient, &event) < 0 || event == nullptr)
            break;
        // The payload is raw MIDI already, so it skips the decoder and its 4096-byte buffer. Each
        // event becomes its own entry; split SysEx is not joined.
        if (event->type == SND_SEQ_EVENT_SYSEX)
        {
            const auto* data = static_cast<const std::uint8_t*>(event->data.ext.ptr);
            m_pImpl->collReceived.emplace_back(data, data + event->data.ext.len);
            continue;
        }
        const long size =
            m_pImpl->pState->midiEventDecode(m_pImpl->pDecoder, bytes.data(), long(bytes.size()), event);
        // Events that decode to no MIDI bytes are dropped.
        if (size > 0)
            m_pImpl->collReceived.emplace_back(bytes.begin(), bytes.begin() + size);
    }
    return m_pImpl->collReceived;
}

std::vector<std::vector<std::uint8_t>> FakeSequencerHost::waitFor(std::size_t count,
                                                                  std::chrono::milliseconds timeout)
{
    // The count is a running total: after two messages, waiting for one more means passing 3. On a
    // timeout the shorter list is returned, so callers must check its size.
    GP::Testing::waitUntil([&] { return received().size() >= count; }, timeout);
    return received();
}

ScopedFakeAlsaSequencer::ScopedFakeAlsaSequencer(const FakeAlsaSequencer& sequencer)
{
    SERVER::DETAIL::setAlsaSequencer(sequencer.m_pState);
}

ScopedFakeAlsaSequencer::~ScopedFakeAlsaSequencer()
{
    // No earlier sequencer was remembered, so none is put back; these scopes are not meant to be
    // nested.
    SERVER::DETAIL::setAlsaSequencer(nullptr);
}

} // namespace VX::HWL2::TESTING
