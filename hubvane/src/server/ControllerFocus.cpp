// Which client holds a device's focus, the device mode that follows from it, and the transport client.
#include "vx/hubvane/ControllerBase.h"

#include "ControllerTrace.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/hubvane/ClientManager.h"
#include "vx/hwl2/Message.h"

namespace VX::HWL2::SERVER
{

using DETAIL::s_szDeviceGroup;
using DETAIL::s_szTransportGroup;
using HBV1::DETAIL::trace;

namespace
{

// Decides which client holds the device's focus and derives the device mode from that client's
// type. Acquire and release requests, mode changes and removed clients all end in setFocusClient,
// mostly by way of chooseNewFocusClient; it replaces the old holder, tells both sides and runs the
// mode hooks. The focus key, type, kind flag and properties change together under m_mtxFocus,
// which is recursive because these methods call each other while holding it. The transport client
// is kept apart under m_mtxTransport, and whether it is needed depends on the focus holder's kind
// flag and the device mode.
bool belongsTo(std::uint32_t clientType, ControllerBase::eMode mode)
{
    ControllerBase::eMode own = ControllerBase::eModeApplication;
    return ControllerBase::getModeOfClientType(clientType, own) && own == mode;
}

} // namespace

// Key 0 is what marks the focus as free. The type falls back to eClientRolePrimary, so it says
// nothing unless the key is checked with it.
void ControllerBase::clearFocus()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    m_nFocusKey.store(0);
    m_nFocusType.store(eClientRolePrimary);
    m_nFocusKindFlag.store(0);
    m_aFocusProperties = ClientProperties();
}

// Key 0 gives the focus up. `notify` governs only the message to the client that loses the focus;
// the new holder is told in either case, even when it already held it.
void ControllerBase::setFocusClient(std::uint64_t key, bool notify)
{
    ClientProperties properties;
    if (key != 0)
    {
        // Looked up before anything changes, so a key the manager does not know leaves the present
        // holder and mode as they are.
        ClientManager* manager = m_pClientManager.load();
        if (manager == nullptr || !manager->getControllerClientProperties(this, key, properties))
            return;
    }
    std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
    // Taken before clearFocus zeroes the kind flag; the activation test further down needs the
    // state under the old holder.
    const bool bNeededBefore = needsTransportProcessing();
    const std::uint64_t previous = m_nFocusKey.load();
    // Before anyone hears of it: the losing client's screen thread stops drawing now, not when its
    // delivery thread gets to the loss, after the new holder may have drawn its first screen.
    if (previous != key)
        handOffScreens();
    if (previous != 0 && previous != key)
    {
        clearFocus();
        if (notify)
        {
            SimpleMessage<32> lost(eMsgFocusState, 8);
            lost.writeU32(16, 0);
            publishToClient(previous, lost);
        }
    }
    if (key != 0)
    {
        // Starts from the current mode, which stays in force if the client's type yields no mode
        // of its own.
        eMode newMode = m_eDeviceMode.load();
        getModeOfClientType(properties.m_nClientType, newMode);
        // This hook runs while m_eDeviceMode still holds the old mode, and only for a real change.
        if (newMode != m_eDeviceMode.load())
            onDeviceModeWillChange(newMode);
        m_aFocusProperties = properties;
        m_nFocusType.store(properties.m_nClientType);
        m_nFocusKindFlag.store(properties.m_nKindFlag);
        // The key follows the type and the kind flag, because evaluateGate reads the key first and
        // takes no lock: once it sees the new key, it cannot read the type of the holder before.
        m_nFocusKey.store(key);
        m_eDeviceMode.store(newMode);

        SimpleMessage<32> gained(eMsgFocusState, 8);
        gained.writeU32(16, s_nResultTrue);
        publishToClient(key, gained);

        const std::uint64_t transportKey = m_nTransportKey.load();
        // The transport client is told only when the need arises. Passing the focus from a holder
        // with kind flag 0 to one with flag 1 sends the message; passing it between two holders
        // with flag 1 does not, since bNeededBefore is already true.
        if (newMode == eModeApplication && !bNeededBefore && needsTransportProcessing() && transportKey != 0)
        {
            trace(s_szTransportGroup, "activating TransportClient");
            SimpleMessage<32> activate(eMsgUIntPropertyChanged, 12);
            activate.writeU32(16, PropertyId::s_nTransportProcessing);
            activate.writeU32(20, 1);
            publishToClient(transportKey, activate);
        }
    }
    else
    {
        clearFocus();
    }
    // Remembers the last mode other than eModeInstance, so that toggleMode has somewhere to return
    // to from there.
    if (m_eDeviceMode.load() != eModeInstance)
        m_ePreviousMode.store(m_eDeviceMode.load());
    // Runs after each completed call, also when the mode is unchanged or the focus was given up.
    onDeviceModeChanged();
}

// An id that no client of this controller carries leaves the focus alone.
void ControllerBase::setFocusClientByID(std::uint32_t clientId, bool notify)
{
    ClientManager* manager = m_pClientManager.load();
    if (manager == nullptr)
        return;
    const std::uint64_t key = manager->findControllerClient(
        this, [clientId](const ClientProperties& properties) { return properties.m_nClientId == clientId; });
    if (key == 0)
        return;
    manager->moveControllerClientTo(this, key, ClientManager::eMoveToFront);
    setFocusClient(key, notify);
}

// Prefers the present holder if its type belongs to `mode`, then a client of that mode, then a
// MIDI-role client, then the mapping client, and at last nobody. With a fallback the device can
// end in another mode than the one asked for, as setFocusClient goes by the client's type. Pass
// false for `takeLock` when m_mtxFocus is already held.
void ControllerBase::chooseNewFocusClient(eMode mode, bool takeLock)
{
    if (takeLock)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        chooseNewFocusClient(mode, false);
        return;
    }
    const std::uint64_t current = m_nFocusKey.load();
    if (current != 0 && belongsTo(m_nFocusType.load(), mode))
    {
        // The holder stays, but its properties are read afresh, it is told again that it has the
        // focus, and onDeviceModeChanged runs.
        setFocusClient(current, true);
        return;
    }

    ClientManager* manager = m_pClientManager.load();
    bool bMappingFallback = false, bMidiFallback = false;
    std::uint32_t mappingFallback = 0, midiFallback = 0;
    std::uint64_t found = 0;
    if (manager != nullptr)
    {
        // The predicate does two jobs: it accepts a client of the mode and notes fallbacks among
        // those it turns down. A later fallback of the same kind overwrites an earlier one, so the
        // last one visited counts.
        found = manager->findControllerClient(this,
                                              [&](const ClientProperties& properties)
                                              {
                                                  if (belongsTo(properties.m_nClientType, mode))
                                                      return true;
                                                  if (properties.m_nClientType == eClientRoleServiceMapping)
                                                  {
                                                      bMappingFallback = true;
                                                      mappingFallback = properties.m_nClientId;
                                                  }
                                                  else if (properties.m_nClientType == eClientRoleMidi)
                                                  {
                                                      bMidiFallback = true;
                                                      midiFallback = properties.m_nClientId;
                                                  }
                                                  return false;
                                              });
    }
    if (found != 0)
    {
        manager->moveControllerClientTo(this, found, ClientManager::eMoveToFront);
        setFocusClient(found, true);
    }
    else if (bMidiFallback)
        setFocusClientByID(midiFallback, true);
    else if (bMappingFallback)
        setFocusClientByID(mappingFallback, true);
    else
    {
        // Nobody to serve the mode: the device is in it all the same (a model's toggle checks the focus).
        if (mode != m_eDeviceMode.load())
        {
            onDeviceModeWillChange(mode);
            m_eDeviceMode.store(mode);
        }
        setFocusClient(0, true);
        clearFocus();
    }
}

// The return value does not tell whether the focus was granted. A client that gets it learns so
// from the focus message sent by setFocusClient.
bool ControllerBase::onControllerAcquire(std::uint64_t key, Message& message)
{
    ClientManager* manager = m_pClientManager.load();
    if (manager == nullptr)
        return true;
    manager->moveControllerClientTo(this, key, ClientManager::eMoveToFront);
    const std::uint32_t request = message.readU32(16);
    bool bTakes = true;
    // Application mode grants requests except in the one case below, instance mode grants only
    // eControllerRequestUser, and other modes grant whatever comes.
    switch (m_eDeviceMode.load())
    {
    case eModeApplication:
        if (request == eControllerRequestInstance)
        {
            // An application's MIDI-role instance does not take the device from a primary application.
            ClientProperties properties;
            if (manager->getControllerClientProperties(this, key, properties) &&
                properties.m_nClientType == eClientRoleMidi)
            {
                std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
                bTakes = !(m_nFocusKey.load() != 0 && m_aFocusProperties.m_nClientType == eClientRolePrimary);
            }
        }
        break;
    case eModeInstance:
        bTakes = request == eControllerRequestUser;
        break;
    default:
        break;
    }
    if (bTakes)
        setFocusClient(key, true);
    // The manager is told even after a refusal, because the client was moved to the front all the
    // same.
    manager->onControllerInstancesChanged(this);
    return true;
}

bool ControllerBase::onControllerRelease(std::uint64_t key, Message&)
{
    if (ClientManager* manager = m_pClientManager.load())
        manager->moveControllerClientTo(this, key, ClientManager::eMoveToBack);
    chooseNewFocusClient(m_eDeviceMode.load(), true);
    return true;
}

// Application and MIDI mode swap; from another mode the device goes back to m_ePreviousMode.
void ControllerBase::toggleMode()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        const eMode mode = m_eDeviceMode.load();
        const eMode next = mode == eModeApplication
                               ? eModeMidi
                               : (mode == eModeMidi ? eModeApplication : m_ePreviousMode.load());
        m_eDeviceMode.store(next);
        chooseNewFocusClient(next, false);
    }
    // Reads the mode again, since the choice of client may have settled on another one than
    // `next`.
    trace(s_szDeviceGroup, "Switched " + m_strDeviceName + " (" + m_strSerialNumber + ") to " +
                               getModeName(m_eDeviceMode.load()));
}

// Setting the value already stored does nothing and saves nothing. A new value also reaches the
// running device when a built-in client holds the focus; with nobody holding it, the current mode
// stays.
void ControllerBase::setStartupMode(eMode mode)
{
    if (m_eStartupMode.exchange(mode) == mode)
        return;
    if (mode != m_eDeviceMode.load())
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        const std::uint32_t type = m_nFocusType.load();
        const bool bBuiltIn =
            m_nFocusKey.load() != 0 &&
            (type == eClientRoleInstance || type == eClientRoleServiceMapping || type == eClientRoleSleep);
        // An application holding the focus keeps it.
        if (bBuiltIn)
            chooseNewFocusClient(mode, false);
    }
    onSaveUserPreferences();
}

// One client can be focus holder and transport client at once, so both roles are checked, each
// under its own lock.
void ControllerBase::onClientRemoved(std::uint64_t key)
{
    if (key == 0)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        if (key == m_nFocusKey.load())
        {
            // Cleared before the choice, so that chooseNewFocusClient cannot keep the removed
            // client and setFocusClient has no previous holder to send a loss to.
            clearFocus();
            chooseNewFocusClient(m_eDeviceMode.load(), false);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_mtxTransport);
    if (key == m_nTransportKey.load())
    {
        m_nTransportKey.store(0);
        m_aTransportProperties = ClientProperties();
        // With the key now 0, passing the unchanged setting makes setMIDITransportEnabled look for
        // a successor if transport is on. It locks m_mtxTransport again, which the recursive mutex
        // allows.
        setMIDITransportEnabled(m_bMIDITransportEnabled.load());
    }
}

// Refreshes the stored copies only. The focus does not move and the device mode is not derived
// anew, even if the client's type changed.
void ControllerBase::onClientPropertiesChanged(std::uint64_t key, const ClientProperties& properties)
{
    if (key == 0)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxFocus);
        if (key == m_nFocusKey.load())
        {
            m_aFocusProperties = properties;
            m_nFocusType.store(properties.m_nClientType);
            m_nFocusKindFlag.store(properties.m_nKindFlag);
        }
    }
    std::lock_guard<std::recursive_mutex> lock(m_mtxTransport);
    if (key == m_nTransportKey.load())
        m_aTransportProperties = properties;
}

bool ControllerBase::getMIDITransportEnabled() const
{
    return m_bMIDITransportEnabled.load();
}

// Switching on keeps a transport client that is already set, else adopts a mapping or MIDI-role
// client; if there is none the key stays 0. Switching off forgets the client.
bool ControllerBase::setMIDITransportEnabled(bool enabled)
{
    m_bMIDITransportEnabled.store(enabled);
    if (enabled && m_nTransportKey.load() == 0)
    {
        std::uint64_t found = 0;
        if (ClientManager* manager = m_pClientManager.load())
            found = manager->findControllerClient(this,
                                                  [](const ClientProperties& properties)
                                                  {
                                                      return properties.m_nClientType ==
                                                                 eClientRoleServiceMapping ||
                                                             properties.m_nClientType == eClientRoleMidi;
                                                  });
        if (found != 0)
        {
            std::lock_guard<std::recursive_mutex> lock(m_mtxTransport);
            m_nTransportKey.store(found);
        }
        trace(s_szTransportGroup, GP::format("TransportClient set to 0x%016X", found));
    }
    else if (!enabled && m_nTransportKey.load() != 0)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxTransport);
        m_nTransportKey.store(0);
        m_aTransportProperties = ClientProperties();
    }
    return true;
}

// Reads atomics only, so evaluateGate can call it without a lock. With no focus holder it is
// false, because clearFocus sets the kind flag to 0.
bool ControllerBase::needsTransportProcessing() const
{
    return m_bMIDITransportEnabled.load() && m_eDeviceMode.load() != eModeMidi &&
           m_nFocusKindFlag.load() == 1;
}

} // namespace VX::HWL2::SERVER
