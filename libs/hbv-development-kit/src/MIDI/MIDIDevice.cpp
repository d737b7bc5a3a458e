#include "vx/hwl2/server/MIDIDevice.h"

#include "MIDI/linux/MIDIDeviceOSImpl.h"
#include "vx/gp/DebugTrace.h"

#include <algorithm>

namespace VX::HWL2::SERVER
{

namespace
{

/// The lines a person running the service always sees.
constexpr const char* s_szServiceLineGroup = "+Hubvane";

std::mutex s_theFactoryLock;
tMIDIPortsFactory s_fnDefaultFactory;

tMIDIPortsFactory getDefaultFactory()
{
    std::lock_guard<std::mutex> lock(s_theFactoryLock);
    if (s_fnDefaultFactory)
        return s_fnDefaultFactory;
    return [](const IMIDIPorts::tNames& names,
              IMIDIPorts::tReceiveFunction receive) -> std::unique_ptr<IMIDIPorts>
    { return std::make_unique<MIDIDevice::OSImpl>(names, std::move(receive)); };
}

} // namespace

MIDIDevice::MIDIDevice(const std::string& name, bool splitNames)
    : MIDIDevice(name, splitNames, getDefaultFactory())
{
}

MIDIDevice::MIDIDevice(const std::string& name, bool splitNames, const tMIDIPortsFactory& factory)
    : m_theNames(makeNames(name, splitNames))
{
    m_pImpl =
        factory(m_theNames, [this](const std::vector<MIDIPacket>& packets) { receivePackets(packets); });
}

MIDIDevice::~MIDIDevice()
{
    stopWatch();
    std::lock_guard<std::recursive_mutex> lock(m_theLock);
    m_bStarted = false;
    // The ports go first: their thread may be inside the input callback until they are gone.
    m_pImpl.reset();
    m_fnInput = nullptr;
}

IMIDIPorts::tNames MIDIDevice::makeNames(const std::string& name, bool splitNames)
{
    IMIDIPorts::tNames names;
    names.client = name + " Midi";
    names.source = splitNames ? name + " Input" : name;
    names.destination = splitNames ? name + " Output" : name;
    return names;
}

std::string MIDIDevice::describePorts(const IMIDIPorts::tNames& names)
{
    const std::string client = "MIDI client \"" + names.client + "\" with the ports \"" + names.source + "\"";
    return names.source == names.destination ? client : client + " and \"" + names.destination + "\"";
}

void MIDIDevice::setDefaultPortsFactory(tMIDIPortsFactory factory)
{
    std::lock_guard<std::mutex> lock(s_theFactoryLock);
    s_fnDefaultFactory = std::move(factory);
}

bool MIDIDevice::openPorts()
{
    std::lock_guard<std::recursive_mutex> lock(m_theLock);
    if (m_bStarted)
        return true;
    const bool opened = m_pImpl && m_pImpl->openSource() && m_pImpl->openDestination();
    if (!opened && m_pImpl)
        m_pImpl->close(); // a source without its destination stays hidden too
    m_bStarted = opened;
    return opened;
}

bool MIDIDevice::start(USBDevice* /*device*/)
{
    const bool opened = openPorts();
    std::lock_guard<std::mutex> lock(m_theWatchLock);
    if (!m_aWatch.joinable())
    {
        m_bWatchEnds = false;
        m_aWatch = std::thread([this] { watch(); });
    }
    return opened;
}

void MIDIDevice::stop()
{
    stopWatch();
    std::lock_guard<std::recursive_mutex> lock(m_theLock);
    m_bStarted = false;
    if (m_pImpl)
        m_pImpl->close();
}

void MIDIDevice::stopWatch()
{
    std::thread ended;
    {
        std::lock_guard<std::mutex> lock(m_theWatchLock);
        m_bWatchEnds = true;
        ended = std::move(m_aWatch);
    }
    m_theWatchWake.notify_all();
    if (ended.joinable())
        ended.join();
}

void MIDIDevice::watch()
{
    std::unique_lock<std::mutex> wait(m_theWatchLock);
    while (!m_theWatchWake.wait_for(wait, s_tWatchPeriod, [this] { return m_bWatchEnds; }))
    {
        wait.unlock();
        {
            std::lock_guard<std::recursive_mutex> lock(m_theLock);
            if (m_bStarted && m_pImpl && m_pImpl->isLost())
            {
                m_bStarted = false;
                m_pImpl->close();
                GP::DebugTrace::printLine(s_szServiceLineGroup,
                                          "The MIDI server ended: \"" + m_theNames.client +
                                              "\" has no MIDI ports until it runs again.");
            }
            if (!m_bStarted && openPorts())
                GP::DebugTrace::printLine(s_szServiceLineGroup, describePorts(m_theNames) + " is open now.");
        }
        wait.lock();
    }
}

void MIDIDevice::sendEvents(eMidiPortType portType, const USBMidiBuffer& buffer)
{
    if (portType == eMidiPortTypeExternal)
        return;
    // A count beyond the buffer's bytes describes no packet: nothing is emitted.
    if (buffer.byteCount == 0 || buffer.byteCount > USBMidiBuffer::s_nCapacity)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_theLock);
    if (!m_bStarted || !m_pImpl)
        return;
    m_pImpl->send(buffer.data, buffer.byteCount);
}

void MIDIDevice::receivePackets(const std::vector<MIDIPacket>& packets)
{
    if (!m_fnInput)
        return;
    std::vector<const MIDIPacket*> sorted;
    sorted.reserve(packets.size());
    for (const auto& packet : packets)
        sorted.push_back(&packet);
    // Equal time stamps keep their arrival order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const MIDIPacket* a, const MIDIPacket* b)
                     { return a->timestamp.getTicks() < b->timestamp.getTicks(); });
    for (const MIDIPacket* packet : sorted)
        m_fnInput(eMidiPortTypeExternal, 0, packet->bytes.data(), std::uint32_t(packet->bytes.size()),
                  packet->timestamp);
}

} // namespace VX::HWL2::SERVER
