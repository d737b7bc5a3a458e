/*
 * Stands in for the device side of a server with scripted answers and recorded callbacks. A test
 * describes a product through setClass, and the manager's queries then answer from that table,
 * keyed by product id. The controller half logs the client callbacks it receives and hands the
 * logs back through its getters. Both classes guard their state with their own m_mtx, and the
 * getters return copies, so a test can read while callbacks arrive on another thread.
 */
#include "vx/hbv1/testing/FakeDeviceManager.h"

#include "vx/gp/StringUtil.h"
#include "vx/hwl2/MessageStrings.h"
#include "vx/hwl2/MessageTypes.h"
#include "vx/hwl2/MsgDeviceConnect.h"
#include "vx/hwl2/server/Connection.h"

namespace VX::HBV1::TESTING
{

FakeServerController::FakeServerController(std::string deviceName, bool bConnected)
    : TestServerController(std::move(deviceName))
{
    if (bConnected)
        connect(0);
}

bool FakeServerController::onClientRequest(std::uint64_t key, HWL2::Message& message)
{
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        // Logged before the code is examined, so getRequests() also lists the requests that are
        // refused below.
        m_vecRequests.emplace_back(key, message.getCode());
    }
    if (message.getCode() != HWL2::eMsgGetFirmwareVersion)
        return false;
    message.writeU32(16, 0x0105);
    message.setReply(16, 4);
    return true;
}

void FakeServerController::onClientRemoved(std::uint64_t key)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vecRemoved.push_back(key);
}

void FakeServerController::onClientPropertiesChanged(std::uint64_t key,
                                                     const HWL2::SERVER::ClientProperties& properties)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    m_vecPropertyChanges.emplace_back(key, properties);
}

std::vector<std::pair<std::uint64_t, std::uint32_t>> FakeServerController::getRequests() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecRequests;
}

std::vector<std::uint64_t> FakeServerController::getRemoved() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecRemoved;
}

std::vector<std::pair<std::uint64_t, HWL2::SERVER::ClientProperties>>
FakeServerController::getPropertyChanges() const
{
    std::lock_guard<std::mutex> lock(m_mtx);
    return m_vecPropertyChanges;
}

void FakeDeviceManager::setClass(std::uint32_t productId, tClass deviceClass)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    // Replaces the whole entry for a known id, including its serials and controller; nothing is
    // merged.
    m_mapClasses[productId] = std::move(deviceClass);
}

bool FakeDeviceManager::getDeviceEnabled(std::uint32_t productId)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto found = m_mapClasses.find(productId);
    return found != m_mapClasses.end() && found->second.bEnabled;
}

void FakeDeviceManager::onQueryConnected(std::uint32_t productId, HWL2::SERVER::Connection* connection)
{
    // The serials are copied so that sendMessage() runs without m_mtx held. A receiver that called
    // back into this manager would otherwise block on the non-recursive mutex.
    std::vector<std::string> serials;
    {
        std::lock_guard<std::mutex> lock(m_mtx);
        const auto found = m_mapClasses.find(productId);
        if (found == m_mapClasses.end() || !found->second.bEnabled)
            return;
        serials = found->second.vecConnected;
    }
    for (const std::string& serial : serials)
    {
        // Each char becomes one UTF-16 unit without decoding, so serials are expected to be plain
        // ASCII.
        HWL2::MessageSetUTF16String arrival(HWL2::eMsgDeviceArrived,
                                            std::u16string(serial.begin(), serial.end()));
        arrival.writeU32(20, productId);
        connection->sendMessage(arrival);
    }
}

bool FakeDeviceManager::getForwardPortName(std::uint32_t productId, std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto found = m_mapClasses.find(productId);
    // bEnabled plays no part here: a disabled class still reports its port. On false, name keeps
    // its old value.
    if (found == m_mapClasses.end() || found->second.strForwardPort.empty())
        return false;
    name = found->second.strForwardPort;
    return true;
}

std::shared_ptr<HWL2::SERVER::ControllerBase>
FakeDeviceManager::findControllerFor(const HWL2::MsgDeviceConnectBase& request)
{
    std::lock_guard<std::mutex> lock(m_mtx);
    const auto found = m_mapClasses.find(request.getProductId());
    if (found == m_mapClasses.end() || !found->second.bEnabled)
        return nullptr;
    const tClass& deviceClass = found->second;
    // This request is decided by product id alone, so a class with several units gives no
    // controller for it.
    if (request.getCode() == HWL2::eMsgDeviceConnect)
        return deviceClass.bMultiUnit ? nullptr : deviceClass.pController;
    const std::string wanted = GP::StringUtil::fromUTF_filter(request.getName());
    // Other requests must name the unit: either the wildcard text or exactly strSerial. The
    // vecConnected list is not consulted.
    if (wanted == "Don't care" || wanted == deviceClass.strSerial)
        return deviceClass.pController;
    return nullptr;
}

} // namespace VX::HBV1::TESTING
