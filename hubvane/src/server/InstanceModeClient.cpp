// The built-in client of instance selection: the list of connected applications on the device's screen.
#include "vx/hubvane/InstanceModeClient.h"

#include "vx/gp/StringUtil.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgControlEvents.h"

#include <cstring>
#include <map>

namespace VX::HWL2::SERVER
{

namespace
{

/// The built-in clients are never offered.
bool isBuiltInName(const std::string& name)
{
    // The names are the ones that InstanceModeClient, MappingClient and SleepModeClient pass to
    // InternalClient. The comparison is exact, so a built-in client that gets another name must be
    // changed here too, or it turns up as a row in the list.
    return name == "Instance" || name == "MIDI Mapping" || name == "Sleep Mode";
}

/// Each entry of a consistent event record, in order.
template <class tRecord, class tFunction>
void forEachEntry(Message& message, tFunction&& function)
{
    // The consistency test stands before the entry count and the first read, so an inconsistent
    // record leads to no call of `function`.
    tRecord record(message);
    for (std::uint32_t i = 0; record.isConsistent() && i < record.getEntryCount(); ++i)
        function(record.getEntry(i));
}

/// The client list a controller reports is the service's own, yet bounded here like any count.
constexpr std::uint32_t s_nMaxClients = 4096;

} // namespace

InstanceModeClient::UpdateThread::UpdateThread(ControllerBase* controller)
    : ControllerUpdateThread(controller)
{
    m_aInstanceList.clearList();
    m_aInstanceList.m_nVisibleRows = 5;
    m_aInstanceList.m_fStepScale = 5.2f;
    m_aInstanceList.m_fPosition = 0.0f;
    m_aInstanceList.m_bWrap = false;
}

InstanceModeClient::UpdateThread::~UpdateThread() = default;

void InstanceModeClient::UpdateThread::onThreadStarted()
{
    m_bFullRedraw.store(true);
}

// Hands out a copy made under the lock, so a reader can go through the rows at leisure while
// updateInstances rebuilds the original.
Display::DataDefs::InstanceList InstanceModeClient::UpdateThread::getInstanceListCopy() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxList);
    return m_aInstanceList;
}

// Does nothing here; updateInstances calls it when the new list is complete and the lock is
// released.
void InstanceModeClient::UpdateThread::onInstancesUpdated() {}

// Rebuilds the list in three steps: empty it, ask the server for the count and then for the id and
// name at each index, and fill in the result under the lock. If the count cannot be had, the list
// stays empty and no redraw is asked for.
void InstanceModeClient::UpdateThread::updateInstances()
{
    if (m_pClient == nullptr || !m_pClient->hasServerCallback())
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxList);
        m_aInstanceList.clearList();
    }
    // The question goes into the word at offset 16 and the answer is read from the word at 20; the
    // client ids below are fetched in the same way.
    SimpleMessage<32> count(eMsgGetUIntProperty, 8, 20, 4);
    count.writeU32(16, PropertyId::s_nClientCount);
    if (!m_pClient->request(count))
        return;
    // A reported count of 5000 is cut to 4096, which bounds the number of requests the loop can
    // send.
    const std::uint32_t clients = std::min(count.readU32(20), s_nMaxClients);
    // Stays 0 without a controller; unless a listed client has that id, the current row then
    // remains the first.
    std::uint32_t focusId = 0;
    if (ControllerBase* controller = m_pClient->m_pController)
        controller->getUIntProperty(PropertyId::s_nFocusClient, focusId);

    // Requests go out without the list's lock: the drawing thread never waits for them.
    std::map<std::uint32_t, std::string> applications;
    // A failed request leaves out just the client at this index, and the loop goes on with the
    // next. The map sorts by client id and keeps the first name of a repeated id: ids 30, 10, 20
    // become the rows 10, 20, 30.
    for (std::uint32_t i = 0; i < clients; ++i)
    {
        SimpleMessage<32> at(eMsgGetClientIdAt, 8, 20, 4);
        at.writeU32(16, i);
        if (!m_pClient->request(at))
            continue;
        const std::uint32_t clientId = at.readU32(20);
        MessageGetUTF16String name(eMsgGetClientName);
        name.setPayloadSize(8);
        name.writeU32(16, clientId);
        if (!m_pClient->request(name))
            continue;
        const std::string utf8 = GP::StringUtil::fromUTF_filter(name.getString());
        if (!isBuiltInName(utf8))
            applications.emplace(clientId, utf8);
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxList);
        // Cleared a second time because the lock was free during the requests, and another call
        // may have filled the list meanwhile.
        m_aInstanceList.clearList();
        m_aInstanceList.m_nCurrent = 0;
        for (const auto& [clientId, name] : applications)
        {
            // The count before the push is the row the new entry takes, so it must be read first.
            const std::uint32_t row = m_aInstanceList.m_nCount;
            // A refused entry ends the filling. If the focused client is among those left out, the
            // current row stays 0.
            if (!m_aInstanceList.pushBack(clientId, name))
                break;
            if (clientId == focusId)
                m_aInstanceList.m_nCurrent = row;
        }
        // The highlight returns to the first row at each rebuild, since an old row number may now
        // stand for another client. The current row, set above, is independent of it.
        m_aInstanceList.m_nHighlighted = 0;
        m_aInstanceList.m_fPosition = 0.0f;
    }
    onInstancesUpdated();
    invalidateDisplays(0);
    invalidateLEDs();
}

// Whichever switch it is, the press selects the highlighted row; the release does nothing but
// counts as handled too.
bool InstanceModeClient::UpdateThread::handleSwitch(unsigned, bool pressed)
{
    if (pressed)
        selectHighlighted();
    return true;
}

// Makes the highlighted application the focused one: its id is read under the lock, and the server
// is asked afterwards.
void InstanceModeClient::UpdateThread::selectHighlighted()
{
    if (m_pClient == nullptr)
        return;
    std::uint32_t clientId = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxList);
        // Covers the empty list as well: with highlight 0 and count 0 there is no row to read.
        if (m_aInstanceList.m_nHighlighted >= m_aInstanceList.m_nCount)
            return;
        clientId = m_aInstanceList.m_aValues[m_aInstanceList.m_nHighlighted];
        m_aInstanceList.m_nCurrent = m_aInstanceList.m_nHighlighted;
    }
    // Sent with the lock released, so a thread that wants the list does not wait for the server.
    SimpleMessage<32> select(eMsgSetUIntProperty, 12);
    select.writeU32(16, PropertyId::s_nFocusClient);
    select.writeU32(20, clientId);
    m_pClient->request(select);
}

// The result tells handleEncoder whether the highlight moved and a redraw is due.
bool InstanceModeClient::UpdateThread::moveHighlightBy(int rows)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxList);
    return m_aInstanceList.highlightInt(rows);
}

// The display is marked invalid first, so that the update which follows has something to draw.
void InstanceModeClient::UpdateThread::redraw()
{
    invalidateDisplays(0);
    performPendingUpdates();
}

bool InstanceModeClient::UpdateThread::hasInstances() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxList);
    return m_aInstanceList.m_nCount != 0;
}

bool InstanceModeClient::UpdateThread::clientHasFocus() const
{
    return m_pClient != nullptr && m_pClient->hasFocus();
}

// Turns the control's value into a highlight position. The inner block ends the lock before
// redraw, and an unchanged highlight costs no drawing.
bool InstanceModeClient::UpdateThread::handlePoti(unsigned, float value)
{
    bool moved = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mtxList);
        moved = m_aInstanceList.highlight(value);
    }
    if (moved)
        redraw();
    return true;
}

bool InstanceModeClient::UpdateThread::handleEncoder(unsigned, int delta)
{
    if (moveHighlightBy(delta))
        redraw();
    return true;
}

InstanceModeClient::InstanceModeClient(ControllerBase* controller, tHandle<UpdateThread> thread)
    : InternalClient(eClientRoleInstance, eClientRoleInstance, 0, "Instance"), m_pController(controller),
      m_pThread(std::move(thread))
{
    // updateInstances and selectHighlighted send their requests through this pointer and return at
    // once when it is null.
    m_pThread->setClient(this);
}

InstanceModeClient::~InstanceModeClient() = default;

// The list is filled before the thread is told that the controller is available, so the first
// drawing already has the applications.
void InstanceModeClient::activate()
{
    m_pThread->updateInstances();
    m_pThread->onControllerAvailable(true);
    m_pThread->performPendingUpdates();
}

void InstanceModeClient::deactivate()
{
    m_pThread->onControllerAvailable(false);
}

// Keeps two flags, focus and device presence, and runs the screen while both hold. The two reports
// may come in either order: the first is just stored, and the second calls activate.
void InstanceModeClient::onMessage(Message& message)
{
    if (!message.hasType())
        return;
    switch (message.getCode())
    {
    case eMsgFocusState:
        m_bHasFocus.store(message.readU32(16) == s_nResultTrue);
        // Without a device the focus is merely remembered; the eMsgDeviceState case below acts on
        // it later.
        if (!m_bDevicePresent.load())
            break;
        if (m_bHasFocus.load())
            activate();
        else
            deactivate();
        break;
    case eMsgDeviceState:
        m_bDevicePresent.store(message.readU32(16) == s_nResultTrue);
        if (!m_bHasFocus.load())
            break;
        // The screen runs only while the device is there.
        if (m_bDevicePresent.load())
            activate();
        else
            deactivate();
        break;
    case eMsgUIntPropertyChanged:
        if (message.readU32(16) == PropertyId::s_nInstanceList &&
            message.readU32(20) == PropertyId::s_nInstanceListUpdated)
        {
            // The list is refreshed even while the screen is not running; drawing waits for both
            // flags.
            m_pThread->updateInstances();
            if (m_bDevicePresent.load() && m_bHasFocus.load())
                m_pThread->performPendingUpdates();
        }
        break;
    case MsgPotisChanged::s_nCode:
        forEachEntry<MsgPotisChanged>(message, [&](const auto& entry)
                                      { m_pThread->handlePoti(entry.m_nIndex, entry.m_fValue); });
        break;
    case MsgSwitchesChanged::s_nCode:
        // Any state other than 0 counts as pressed.
        forEachEntry<MsgSwitchesChanged>(message, [&](const auto& entry)
                                         { m_pThread->handleSwitch(entry.m_nIndex, entry.m_nState != 0); });
        break;
    case MsgEncodersChanged::s_nCode:
        forEachEntry<MsgEncodersChanged>(message, [&](const auto& entry)
                                         { m_pThread->handleEncoder(entry.m_nIndex, entry.m_nSteps); });
        break;
    default:
        break;
    }
}

} // namespace VX::HWL2::SERVER
