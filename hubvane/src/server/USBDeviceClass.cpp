// A supported model's units: their controllers, connected and disconnected as the units come and go.
#include "vx/hubvane/USBDeviceClass.h"

#include "DeviceLines.h"
#include "Trace.h"
#include "vx/gp/Format.h"
#include "vx/gp/UtfConversion.h"
#include "vx/hubvane/ClientManager.h"
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/USBDeviceManager.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/USBDeviceFactory.h"
#include "vx/hwl2/server/Connection.h"

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_szDeviceClassGroup = "HWL.Server.Device";
/// The Deckora Trelkin R3 is known to clients by this id; its HID interface has the next one.
constexpr std::uint32_t s_nR3ClientProductId = 0x1100;
constexpr std::uint32_t s_nR3HIDProductId = 0x1101;

} // namespace

USBDeviceClass::USBDeviceClass(std::string name, const USBDeviceFilter& filter, std::uint32_t maxInstances)
    : m_strName(std::move(name)), m_aFilter(filter), m_nMaxInstances(maxInstances),
      m_pFactory(std::make_unique<USBDeviceFactory>())
{
}

// detach comes first, so that the factory is shut down before the controllers go. It also clears
// the manager, so removeDevices makes no onControllerRemoved calls from here.
USBDeviceClass::~USBDeviceClass()
{
    detach();
    removeDevices();
}

// Maps 0x1101 to 0x1100 and returns other ids unchanged, so clients see one id for this model in
// arrivals and removals alike.
std::uint32_t USBDeviceClass::getAnnouncedProductId() const
{
    const std::uint32_t productId = m_aFilter.getProductId();
    return productId == s_nR3HIDProductId ? s_nR3ClientProductId : productId;
}

std::size_t USBDeviceClass::getControllerCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    return m_collControllers.size();
}

// The controller is initialised before it gets the client manager and its built-in clients.
// Without a manager it is still returned, but with neither.
std::shared_ptr<ControllerBase> USBDeviceClass::makeController()
{
    std::shared_ptr<ControllerBase> controller = createInstance();
    if (!controller)
        return nullptr;
    controller->init();
    USBDeviceManager* manager = m_pManager.load();
    if (ClientManager* clients = manager != nullptr ? manager->getClientManager() : nullptr)
    {
        controller->setClientManager(clients);
        controller->registerInternalClientsFor(controller);
    }
    return controller;
}

// Call with m_mtxControllers held. The controller is made at the first need and kept, so a client
// can be given it before the unit is plugged in. If creation fails the list stays empty, and the
// next call tries again.
std::shared_ptr<ControllerBase> USBDeviceClass::singleUnitController()
{
    if (m_collControllers.empty())
    {
        if (std::shared_ptr<ControllerBase> controller = makeController())
            m_collControllers.push_back(std::move(controller));
    }
    return m_collControllers.empty() ? nullptr : m_collControllers.front();
}

bool USBDeviceClass::init(USBDeviceManager* manager)
{
    // Stored before the factory starts, since its callbacks announce units through the manager.
    m_pManager.store(manager);
    // For HID models the factory is not started, so no unit reports come through the callbacks
    // below.
    if (m_aFilter.getType() == eUSBDeviceTypeHID)
        return true;
    m_pFactory->setCallbacks([this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
                             { onDeviceAdded(handle, filter); },
                             [this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
                             { onDeviceRemoved(handle, filter); },
                             [this](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
                             { onDeviceChanged(handle, filter); });
    return m_pFactory->initWithDeviceFilter(m_aFilter, true);
}

// With the manager gone, a callback still under way finds no one to notify. deInit is called
// without m_mtxControllers, because the callbacks take that lock themselves.
void USBDeviceClass::detach()
{
    m_pManager.store(nullptr);
    m_pFactory->deInit();
}

// Tells the subscribers of a unit by its serial number, with the product id in the word at 20.
// Without a manager or client manager it does nothing.
void USBDeviceClass::announce(std::uint32_t code, const std::string& serial) const
{
    USBDeviceManager* manager = m_pManager.load();
    ClientManager* clients = manager != nullptr ? manager->getClientManager() : nullptr;
    if (clients == nullptr)
        return;
    MessageSetUTF16String message(eMessageType(code), GP::utf_to_utf<char16_t>(serial));
    message.writeU32(20, getAnnouncedProductId());
    clients->notifySubscribers(message);
}

void USBDeviceClass::announceUnit(std::uint32_t code, const ControllerBase& controller) const
{
    // Uses the stored serial text rather than getSerialNumber, because a removal is announced
    // after the disconnect.
    announce(code, controller.getSerialNumberText());
    if (code == eMsgDeviceArrived)
        DETAIL::printArrival(m_strName, controller);
    else
        DETAIL::printRemoval(controller);
}

// Returns owning pointers, so the controllers outlive the lock while the caller works with them.
std::vector<std::shared_ptr<ControllerBase>> USBDeviceClass::getConnectedControllers() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    std::vector<std::shared_ptr<ControllerBase>> connected;
    for (const auto& controller : m_collControllers)
    {
        if (controller->isConnected())
            connected.push_back(controller);
    }
    return connected;
}

void USBDeviceClass::onDeviceAdded(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
{
    USBDeviceInfo info;
    // A single-unit model has one controller whatever the serial number, so the empty info will
    // do. With several units the serial number decides, and a unit whose info cannot be read is
    // not added.
    if (m_nMaxInstances < 2)
    {
        onDeviceAddedEx(handle, info);
        return;
    }
    if (USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(handle, filter, info, true))
        onDeviceAddedEx(handle, info);
}

// Picks the controller for an arriving unit; call with m_mtxControllers held. The choice goes by
// known serial number first, then an idle controller if the list is full, then a new one. With a
// maximum of 2, A connected and B idle, a new unit C gets B's controller.
std::shared_ptr<ControllerBase> USBDeviceClass::chooseMultiUnitController(const std::string& serial)
{
    std::size_t connected = 0;
    std::shared_ptr<ControllerBase> idle;
    for (const auto& controller : m_collControllers)
    {
        // Tested before the limit, so a known unit gets its own controller back even when the
        // maximum is connected.
        if (controller->getSerialNumberText() == serial)
            return controller;
        if (controller->isConnected())
            ++connected;
        else if (!idle)
            idle = controller;
    }
    // As many units as permitted are being served; the newcomer gets no controller and is not
    // announced.
    if (connected >= m_nMaxInstances)
        return nullptr;
    // Units with a new serial number at every plug would otherwise add a controller each time: once the
    // list holds the maximum, the first controller without a unit serves the newcomer.
    if (m_collControllers.size() >= m_nMaxInstances && idle)
        return idle;
    std::shared_ptr<ControllerBase> created = makeController();
    if (created)
        m_collControllers.push_back(created);
    return created;
}

// Connects a unit to its controller and announces it. The lock is recursive because
// onDeviceChanged calls this while holding it.
void USBDeviceClass::onDeviceAddedEx(const USBDeviceOSHandle& handle, const USBDeviceInfo& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    const std::shared_ptr<ControllerBase> controller =
        m_nMaxInstances >= 2 ? chooseMultiUnitController(info.strSerialNumber) : singleUnitController();
    if (!controller)
        return;
    if (controller->isConnected())
    {
        // The same unit again without its removal: it is served anew.
        controller->disconnect();
        // Announced before connect can store a new serial text, so that clients see the removal
        // under the number they know.
        announceUnit(eMsgDeviceRemoved, *controller);
    }
    // A failed connection is not announced; onDeviceChanged may try the unit again later.
    if (controller->connect(handle))
        announceUnit(eMsgDeviceArrived, *controller);
}

// The unit is recognised by its OS handle among the connected controllers. The controller stays in
// the list after the disconnect, ready for the same serial number to return.
void USBDeviceClass::onDeviceRemoved(const USBDeviceOSHandle& handle, const USBDeviceFilter&)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    for (const auto& controller : m_collControllers)
    {
        if (controller->isConnected() && controller->getUSBDeviceOSHandle() == handle)
        {
            controller->disconnect();
            announceUnit(eMsgDeviceRemoved, *controller);
            return;
        }
    }
}

// Gives a unit that could not be served at its arrival another chance when it reports a change.
// Units already served are left alone.
void USBDeviceClass::onDeviceChanged(const USBDeviceOSHandle& handle, const USBDeviceFilter& filter)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    USBDeviceInfo info;
    const bool bMultiUnit = m_nMaxInstances >= 2;
    // Without its serial number a unit of a multi-unit model cannot be matched, so the change is
    // ignored.
    if (bMultiUnit && !USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(handle, filter, info, true))
        return;
    for (const auto& controller : m_collControllers)
    {
        if (!controller->isConnected())
            continue;
        // Served already: this very device, the one unit of a single-unit model, or the unit of this
        // serial number (an arrival would serve it anew).
        if (controller->getUSBDeviceOSHandle() == handle || !bMultiUnit ||
            controller->getSerialNumberText() == info.strSerialNumber)
            return;
    }
    HBV1::DETAIL::trace(s_szDeviceClassGroup, m_strName + ": a device not served changed; it is tried again");
    onDeviceAddedEx(handle, info);
}

// Finds the controller a client asks to connect to. It need not have a unit connected at the
// moment.
std::shared_ptr<ControllerBase> USBDeviceClass::find(const MsgDeviceConnectBase& request)
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    switch (request.getCode())
    {
    case eMsgDeviceConnectInstance:
    {
        const std::string serial = GP::utf_to_utf<char>(request.getName());
        // This text asks for whichever unit there is. A single-unit model makes its controller if
        // need be; the others offer the first in the list, or null if it is empty.
        if (serial == "Don't care")
        {
            if (m_nMaxInstances == 1)
                return singleUnitController();
            return m_collControllers.empty() ? nullptr : m_collControllers.front();
        }
        for (const auto& controller : m_collControllers)
        {
            if (controller->getSerialNumberText() == serial)
                return controller;
        }
        return nullptr;
    }
    case eMsgDeviceConnect:
        // This request is answered without looking at a serial number, so it suits only a model
        // with exactly one unit.
        return m_nMaxInstances == 1 ? singleUnitController() : nullptr;
    default:
        return nullptr;
    }
}

// Brings one connection up to date by sending it an arrival for each unit that can give its serial
// number; the other subscribers hear nothing.
void USBDeviceClass::onQueryConnected(Connection* connection)
{
    if (connection == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    for (const auto& controller : m_collControllers)
    {
        std::string serial;
        if (!controller->getSerialNumber(serial))
            continue;
        MessageSetUTF16String message(eMsgDeviceArrived, GP::utf_to_utf<char16_t>(serial));
        message.writeU32(20, getAnnouncedProductId());
        connection->sendMessage(message);
    }
}

void USBDeviceClass::removeDevices()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    USBDeviceManager* manager = m_pManager.load();
    ClientManager* clients = manager != nullptr ? manager->getClientManager() : nullptr;
    for (const auto& controller : m_collControllers)
    {
        if (controller->isConnected())
        {
            // The displays must go dark while the device is still connected to receive it.
            controller->turnAllDisplaysOff();
            controller->disconnect();
        }
        // Told before the list is cleared, so the raw pointer still refers to a living controller.
        if (clients != nullptr)
            clients->onControllerRemoved(controller.get());
    }
    m_collControllers.clear();
}

// Works on connected units and leaves both the list and the connections as they are, so resume
// finds the same controllers.
void USBDeviceClass::suspend()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    for (const auto& controller : m_collControllers)
    {
        if (!controller->isConnected())
            continue;
        HBV1::DETAIL::trace(
            s_szDeviceClassGroup,
            GP::format("Suspending %s (%s)", controller->getDeviceName(), controller->getSerialNumberText()));
        controller->suspend();
    }
}

void USBDeviceClass::resume()
{
    std::lock_guard<std::recursive_mutex> lock(m_mtxControllers);
    for (const auto& controller : m_collControllers)
    {
        // A unit unplugged since the suspend is passed over.
        if (!controller->isConnected())
            continue;
        HBV1::DETAIL::trace(s_szDeviceClassGroup, GP::format("Resuming %s (%s)", controller->getDeviceName(),
                                                             controller->getSerialNumberText()));
        controller->resume();
    }
}

} // namespace VX::HWL2::SERVER
