/*
 * Simulates a MIDI port system in memory, so that code built on IMIDIPorts can run without real
 * ports. LoopbackMIDI and the ports made by its factory share one state object. What a port sends
 * through its open source is logged there under the source name, and what deliver is given goes
 * straight into the callback of the port that opened the destination. Openings can be refused or
 * made to wait, and ScopedLoopbackMIDI installs the factory as the MIDIDevice default for its
 * lifetime.
 */
#include "vx/hwl2/testing/LoopbackMIDI.h"

#include "vx/hwl2/server/MIDIDevice.h"

#include <algorithm>
#include <condition_variable>
#include <map>

namespace VX::HWL2::TESTING
{

using SERVER::IMIDIPorts;
using SERVER::MIDIPacket;

// Held by shared pointer from LoopbackMIDI and from its ports, so a port may outlive the
// LoopbackMIDI that made it.
struct LoopbackMIDI::tState
{
    // Recursive: a device's input callback may send or look at the system while a delivery runs.
    mutable std::recursive_mutex m_theLock;
    std::vector<std::string> m_vecVisible;
    // Gains one entry per port object constructed and never loses one, so it is a history that can
    // hold the same name twice.
    std::vector<std::string> m_vecClients;
    std::map<std::string, std::vector<std::vector<std::uint8_t>>> m_mapSent;
    // Points at the callback stored inside the port object, so a port must remove its entry before
    // it dies.
    std::map<std::string, IMIDIPorts::tReceiveFunction*> m_mapDestinations;
    std::size_t m_nSendsWhileClosed = 0;
    bool m_bRefuseSources = false;
    bool m_bRefuseDestinations = false;
    // Guards m_bHoldOpenings alone. It is separate from m_theLock so that a waiting opening leaves
    // the rest of the state usable.
    std::mutex m_theHoldLock;
    std::condition_variable m_theRelease;
    bool m_bHoldOpenings = false;

    // Removes a single match: if two ports show the same name, closing one leaves the other's
    // entry visible. An unknown name is ignored.
    void hide(const std::string& name)
    {
        auto it = std::find(m_vecVisible.begin(), m_vecVisible.end(), name);
        if (it != m_vecVisible.end())
            m_vecVisible.erase(it);
    }
};

namespace
{

class LoopbackPorts : public IMIDIPorts
{
public:
    LoopbackPorts(std::shared_ptr<LoopbackMIDI::tState> state, const tNames& names, tReceiveFunction receive)
        : m_pState(std::move(state)), m_theNames(names), m_fnReceive(std::move(receive))
    {
        std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
        m_pState->m_vecClients.push_back(names.client);
    }
    // Closing here takes the pointer to m_fnReceive out of the shared map before that member is
    // destroyed.
    ~LoopbackPorts() override { close(); }

    // Waits out a hold first and looks at the refusal flag afterwards, so a refusal set during the
    // hold still applies. Opening an open source succeeds without listing its name again.
    bool openSource() override
    {
        {
            std::unique_lock<std::mutex> hold(m_pState->m_theHoldLock);
            // Must come before m_theLock is taken; waiting with that lock held would block every
            // query and delivery until the release.
            m_pState->m_theRelease.wait(hold, [this] { return !m_pState->m_bHoldOpenings; });
        }
        std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
        if (m_pState->m_bRefuseSources)
            return false;
        if (!m_bSourceOpen)
            m_pState->m_vecVisible.push_back(m_theNames.source);
        m_bSourceOpen = true;
        return true;
    }
    // Unlike openSource this ignores the hold. Registering the callback is what lets deliver find
    // this port by name.
    bool openDestination() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
        if (m_pState->m_bRefuseDestinations)
            return false;
        if (!m_bDestinationOpen)
        {
            m_pState->m_vecVisible.push_back(m_theNames.destination);
            m_pState->m_mapDestinations[m_theNames.destination] = &m_fnReceive;
        }
        m_bDestinationOpen = true;
        return true;
    }
    void close() override
    {
        // Under the system's lock: a delivery that runs now ends before the destination goes.
        std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
        if (m_bSourceOpen)
            m_pState->hide(m_theNames.source);
        if (m_bDestinationOpen)
        {
            m_pState->hide(m_theNames.destination);
            m_pState->m_mapDestinations.erase(m_theNames.destination);
        }
        m_bSourceOpen = m_bDestinationOpen = false;
    }
    // Bytes are copied into the log, so the caller may reuse its buffer. Without an open source
    // the data is dropped and just the counter grows.
    void send(const std::uint8_t* data, std::size_t length) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
        if (m_bSourceOpen)
            m_pState->m_mapSent[m_theNames.source].emplace_back(data, data + length);
        else
            ++m_pState->m_nSendsWhileClosed;
    }

private:
    std::shared_ptr<LoopbackMIDI::tState> m_pState;
    tNames m_theNames;
    tReceiveFunction m_fnReceive;
    bool m_bSourceOpen = false;
    bool m_bDestinationOpen = false;
};

} // namespace

LoopbackMIDI::LoopbackMIDI() : m_pState(std::make_shared<tState>()) {}
LoopbackMIDI::~LoopbackMIDI() = default;

SERVER::tMIDIPortsFactory LoopbackMIDI::factory() const
{
    // The lambda captures the state rather than this, so the factory stays usable after the
    // LoopbackMIDI is gone.
    std::shared_ptr<tState> state = m_pState;
    return [state](const IMIDIPorts::tNames& names, IMIDIPorts::tReceiveFunction receive) {
        return std::unique_ptr<IMIDIPorts>(std::make_unique<LoopbackPorts>(state, names, std::move(receive)));
    };
}

std::vector<std::string> LoopbackMIDI::getVisiblePorts() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    return m_pState->m_vecVisible;
}

bool LoopbackMIDI::isVisible(const std::string& portName) const
{
    const auto ports = getVisiblePorts();
    return std::find(ports.begin(), ports.end(), portName) != ports.end();
}

std::vector<std::string> LoopbackMIDI::getClients() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    return m_pState->m_vecClients;
}

std::vector<std::vector<std::uint8_t>> LoopbackMIDI::getSent(const std::string& sourceName) const
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    // Uses find because indexing the map would add an empty entry for a name that never sent. The
    // log survives closing and accumulates over ports that share a source name.
    auto it = m_pState->m_mapSent.find(sourceName);
    return it == m_pState->m_mapSent.end() ? std::vector<std::vector<std::uint8_t>>() : it->second;
}

std::size_t LoopbackMIDI::getSendsWhileClosed() const
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    return m_pState->m_nSendsWhileClosed;
}

// Runs the callback on the calling thread before returning. The result says whether an open
// destination has that name, so it is true even when the port was given an empty callback.
bool LoopbackMIDI::deliver(const std::string& destinationName, const std::vector<MIDIPacket>& packets)
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    auto it = m_pState->m_mapDestinations.find(destinationName);
    if (it == m_pState->m_mapDestinations.end())
        return false;
    if (*it->second)
        (*it->second)(packets);
    return true;
}

void LoopbackMIDI::setRefuseSources(bool refuse)
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    m_pState->m_bRefuseSources = refuse;
}

void LoopbackMIDI::setRefuseDestinations(bool refuse)
{
    std::lock_guard<std::recursive_mutex> lock(m_pState->m_theLock);
    m_pState->m_bRefuseDestinations = refuse;
}

void LoopbackMIDI::setHoldOpenings(bool hold)
{
    {
        // Changing the flag under the lock keeps a waiter from missing the change between testing
        // it and going to sleep.
        std::lock_guard<std::mutex> lock(m_pState->m_theHoldLock);
        m_pState->m_bHoldOpenings = hold;
    }
    // Waiters test the flag again on waking, so notifying when a hold begins releases nobody.
    m_pState->m_theRelease.notify_all();
}

ScopedLoopbackMIDI::ScopedLoopbackMIDI(const LoopbackMIDI& midi)
{
    SERVER::MIDIDevice::setDefaultPortsFactory(midi.factory());
}

ScopedLoopbackMIDI::~ScopedLoopbackMIDI()
{
    // Resets the default to null instead of putting back an earlier factory, so an inner scope
    // that ends also clears what an outer one installed.
    SERVER::MIDIDevice::setDefaultPortsFactory(nullptr);
}

} // namespace VX::HWL2::TESTING
