/*
 * Gives a device its MIDI ports by joining a shared unit, which holds names, ports and input
 * function, to the one keeper that starts and stops units. Input runs from the unit to the owner's
 * callback, packet by packet; output runs from sendEvents into the unit. The unit is shared with
 * the keeper, so it can outlive the MIDIDevice, and the destructor therefore cuts the input off.
 */
#include "vx/hwl2/server/MIDIDevice.h"

#include "MIDI/MIDIPortsKeeper.h"
#include "MIDI/linux/MIDIDeviceOSImpl.h"

#include <mutex>

namespace VX::HWL2::SERVER
{

namespace
{

std::mutex s_theFactoryLock;
// Guarded by s_theFactoryLock; while it is empty, getDefaultFactory supplies one that makes an
// OSImpl.
tMIDIPortsFactory s_fnDefaultFactory;

// Returns a copy, so the factory itself runs without the lock, and a later setDefaultPortsFactory
// does not alter a copy already handed out.
tMIDIPortsFactory getDefaultFactory()
{
    std::lock_guard<std::mutex> lock(s_theFactoryLock);
    if (s_fnDefaultFactory)
        return s_fnDefaultFactory;
    return [](const IMIDIPorts::tNames& names,
              IMIDIPorts::tReceiveFunction receive) -> std::unique_ptr<IMIDIPorts>
    { return std::make_unique<MIDIDevice::OSImpl>(names, std::move(receive)); };
}

DETAIL::MIDIPortsKeeper& keeper()
{
    return DETAIL::MIDIPortsKeeper::getInstance();
}

} // namespace

MIDIDevice::MIDIDevice(const std::string& name, bool splitNames)
    : MIDIDevice(name, splitNames, getDefaultFactory())
{
}

MIDIDevice::MIDIDevice(const std::string& name, bool splitNames, const tMIDIPortsFactory& factory)
    : m_pUnit(std::make_shared<DETAIL::MIDIUnitPorts>(name, splitNames, factory))
{
}

MIDIDevice::~MIDIDevice()
{
    stop();
    // After this no input reaches the owner, even from ports the MIDI system still holds.
    m_pUnit->setInput(nullptr);
}

// For "Pad" the client is "Pad Midi"; the ports are "Pad Input" and "Pad Output" when split, else
// both "Pad".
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
    // Ports that share one name are mentioned once.
    return names.source == names.destination ? client : client + " and \"" + names.destination + "\"";
}

void MIDIDevice::setDefaultPortsFactory(tMIDIPortsFactory factory)
{
    std::lock_guard<std::mutex> lock(s_theFactoryLock);
    s_fnDefaultFactory = std::move(factory);
}

void MIDIDevice::noteSystemChange()
{
    keeper().noteChange();
}

MIDIDevice::eSettle MIDIDevice::settle(std::chrono::milliseconds limit)
{
    // A service that never started a device's ports (none plugged in) stops without starting the keeper's
    // thread and watch only to hear that nothing is left.
    DETAIL::MIDIPortsKeeper* started = DETAIL::MIDIPortsKeeper::getIfMade();
    return started == nullptr ? eSettle::eSettled : started->settle(limit);
}

IMIDIPorts::tNames MIDIDevice::getNames() const
{
    return m_pUnit->getNames();
}

std::string MIDIDevice::describeAbsence() const
{
    return m_pUnit->describeAbsence();
}

void MIDIDevice::setInputCallback(tInputCallback callback)
{
    // An empty callback must not be wrapped, as calling it on the first packet would throw.
    if (!callback)
    {
        m_pUnit->setInput(nullptr);
        return;
    }
    m_pUnit->setInput(
        [callback = std::move(callback)](const std::vector<MIDIPacket>& packets)
        {
            // The bytes belong to the packet, so the callback must copy what it wants to keep
            // after returning.
            for (const MIDIPacket& packet : packets)
                callback(eMidiPortTypeExternal, 0, packet.bytes.data(), std::uint32_t(packet.bytes.size()),
                         packet.timestamp);
        });
}

bool MIDIDevice::start(USBDevice* /*device*/)
{
    // The keeper does the work and gets a time limit; its result is passed on.
    return keeper().start(m_pUnit, s_tStartPatience);
}

void MIDIDevice::stop()
{
    keeper().stop(m_pUnit, s_tStopPatience);
}

bool MIDIDevice::isStarted() const
{
    return m_pUnit->hasPorts();
}

void MIDIDevice::sendEvents(eMidiPortType portType, const USBMidiBuffer& buffer)
{
    // Data for the external port type is dropped here and never reaches the unit's ports.
    if (portType == eMidiPortTypeExternal)
        return;
    // A count beyond the buffer's bytes describes no packet: nothing is emitted.
    if (buffer.byteCount == 0 || buffer.byteCount > USBMidiBuffer::s_nCapacity)
        return;
    m_pUnit->send(buffer.data, buffer.byteCount);
}

} // namespace VX::HWL2::SERVER
