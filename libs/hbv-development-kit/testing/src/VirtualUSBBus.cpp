/*
 * Simulates a USB bus in memory, so that the device layer can run without hardware. Tests plug,
 * change and unplug nodes, feed input reports and read back what was written; the HID and vendor
 * pipe implementations work on the same nodes from the other side. The nodes and the list of
 * watches are guarded by m_aLock, and m_aChanged wakes the waitFor methods. Discovery events
 * travel through the watcher's asio loop, and input reports do so unless they are fed on that
 * loop's thread. ScopedVirtualUSBBackend puts such a bus in place for the length of a test.
 */
#include "vx/hwl2/testing/VirtualUSBBus.h"

#include "vx/hwl2/USBError.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <atomic>
#include <set>

namespace VX::HWL2::TESTING
{

namespace Status = USB::Status;

namespace
{
// Handles are unique in the process, across buses: the identity cache of HID devices is process-wide.
// They start high so that they never meet the system's handles.
std::atomic<USBDeviceOSHandle> s_nNextHandle{0x80000001u};
} // namespace

// The state of one device, shared by the bus and the HID implementations that have it open.
// Unplugging clears bPlugged but keeps the node, so its writes and reports can still be read by
// handle afterwards.
class VirtualUSBBus::tNode
{
public:
    USB::eNodeKind nKind = USB::eNodeHID;
    USBDeviceOSHandle nHandle = 0;
    tVirtualDevice aDevice;
    bool bPlugged = true;
    // Counts the HID implementations that hold this node, not the claims on vendor interfaces.
    unsigned nOpen = 0;
    // Bits that make calls fail on purpose. They start from the device description, and
    // setFailures() replaces them.
    std::uint32_t nFailures = 0;
    // Both maps are keyed by report id and hold the data without it; readReport() puts the id in
    // front where it belongs.
    std::map<std::uint8_t, std::vector<std::uint8_t>> mapInput;
    std::map<std::uint8_t, std::vector<std::uint8_t>> mapFeature;
    std::vector<tVirtualWrite> collWrites;
    // The subscriber of input reports.
    boost::asio::io_context* pLoop = nullptr;
    // At most one at a time. It is a plain pointer, so the subscriber has to sign off before it is
    // destroyed.
    tHIDImpl* pSubscriber = nullptr;
    // True while the subscription lasts. Queued deliveries hold it weakly and check it before they
    // touch pSubscriber.
    std::shared_ptr<bool> pToken;
};

/// One running discovery on the bus. Its reports after the start travel through its loop.
class VirtualUSBBus::tWatch : public USB::IDeviceWatch
{
public:
    tWatch(std::shared_ptr<VirtualUSBBus> bus, USB::eNodeKind kind, boost::asio::io_context* loop,
           USB::IDeviceWatchSink& sink)
        : m_pBus(std::move(bus)), m_nKind(kind), m_pLoop(loop), m_rSink(sink)
    {
    }

    // Clears the flag first, so that reports still queued on the loop do nothing. The flag is a
    // plain bool without a lock, so the watch must not be destroyed while a handler of its loop
    // runs on another thread.
    ~tWatch() override
    {
        *m_pAlive = false;
        // Watches without a loop were never put on the bus's list.
        if (m_pLoop != nullptr)
            m_pBus->removeWatch(this);
    }

    USB::eNodeKind getKind() const { return m_nKind; }

    enum eEvent
    {
        eArrived,
        eRemoved,
        eChanged,
    };

    /// Called under the bus lock; the report runs on the loop.
    void post(eEvent event, USBDeviceOSHandle handle)
    {
        // The handler captures this, which may be gone by the time it runs; the weak token is what
        // it checks first.
        std::weak_ptr<bool> alive = m_pAlive;
        boost::asio::post(*m_pLoop,
                          [this, alive, event, handle]
                          {
                              auto held = alive.lock();
                              if (!held || !*held)
                                  return;
                              report(event, handle);
                          });
    }

    /// As the system's discovery does: a change of a node not seen yet counts as its arrival.
    void report(eEvent event, USBDeviceOSHandle handle)
    {
        // m_collPresent makes the reports consistent for the sink: a second arrival is dropped,
        // and so is the removal of a node that was never reported.
        switch (event)
        {
        case eArrived:
            if (m_collPresent.insert(handle).second)
                m_rSink.onNodeArrived(handle);
            break;
        case eChanged:
            if (m_collPresent.insert(handle).second)
                m_rSink.onNodeArrived(handle);
            else
                m_rSink.onNodeChanged(handle);
            break;
        case eRemoved:
            if (m_collPresent.erase(handle) != 0)
                m_rSink.onNodeRemoved(handle);
            break;
        }
    }

private:
    std::shared_ptr<VirtualUSBBus> m_pBus;
    USB::eNodeKind m_nKind;
    boost::asio::io_context* m_pLoop;
    USB::IDeviceWatchSink& m_rSink;
    std::set<USBDeviceOSHandle> m_collPresent;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};

/// A virtual HID device as the device layer opens it.
class VirtualUSBBus::tHIDImpl : public HIDDevice::OSImpl
{
public:
    tHIDImpl(std::shared_ptr<VirtualUSBBus> bus, HIDDevice& owner)
        : HIDDevice::OSImpl(bus, owner), m_pBus(bus)
    {
    }
    // Reads stop before the device is closed. closeDevice() lets go of the node, and without it
    // stopInputReads() could no longer sign off, leaving the node with a pointer to a destroyed
    // subscriber.
    ~tHIDImpl() override
    {
        stopInputReads();
        closeDevice();
    }

    /// On the subscriber's loop.
    void deliver(const std::uint8_t* bytes, std::size_t size)
    {
        // No buffer means that the reads have stopped.
        if (m_pBuffer == nullptr)
            return;
        // A report longer than the buffer is cut to it.
        const std::size_t count = std::min(size, m_nBufferSize);
        std::copy(bytes, bytes + count, m_pBuffer);
        // For numbered reports the id is the first byte, and it stays in the buffer and in the
        // count: the bytes 1, 16, 32 are passed on as id 1 with a count of 3. Unnumbered and empty
        // reports get id 0.
        onInputReport(m_bNumbered && count > 0 ? m_pBuffer[0] : 0, std::uint32_t(count));
    }

protected:
    // An unknown, unplugged or non-HID handle gives s_nNoDevice, and a planned failure
    // s_nNotPrivileged. In both cases nothing has been changed yet, so there is nothing to close.
    std::int32_t openDevice(USBDeviceOSHandle handle) override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        auto found = m_pBus->m_mapNodes.find(handle);
        if (found == m_pBus->m_mapNodes.end() || !found->second->bPlugged ||
            found->second->nKind != USB::eNodeHID)
            return Status::s_nNoDevice;
        if ((found->second->nFailures & fFailOpen) != 0)
            return Status::s_nNotPrivileged;
        m_pNode = found->second;
        ++m_pNode->nOpen;
        // Copied at opening, because deliver() runs without the bus lock.
        m_bNumbered = m_pNode->aDevice.bNumberedReports;
        m_pBus->m_aChanged.notify_all();
        return Status::s_nSuccess;
    }

    // Does nothing when the device is not open, so the destructor may call it after an earlier
    // close.
    void closeDevice() override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        if (!m_pNode)
            return;
        --m_pNode->nOpen;
        m_pNode.reset();
        m_pBus->m_aChanged.notify_all();
    }

    // Returns 0 when no device is open.
    std::uint32_t getMaxInputReportSize() override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        return m_pNode ? m_pNode->aDevice.nMaxInputReportSize : 0;
    }

    // Fails when the device is not open or already has a subscriber. The buffer and the loop are
    // kept by address, so both must stay valid until stopInputReads().
    bool startInputReads(boost::asio::io_context& loop, std::uint8_t* buffer, std::size_t size) override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        if (!m_pNode || m_pNode->pSubscriber != nullptr)
            return false;
        m_pBuffer = buffer;
        m_nBufferSize = size;
        m_pNode->pLoop = &loop;
        m_pNode->pSubscriber = this;
        // A new token for each subscription: a delivery queued for an earlier one finds its own
        // token gone and cannot reach this one.
        m_pNode->pToken = std::make_shared<bool>(true);
        m_pBus->m_aChanged.notify_all();
        return true;
    }

    void stopInputReads() override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        // Only the subscriber itself may end the subscription; another implementation with the
        // same node open leaves it alone.
        if (m_pNode && m_pNode->pSubscriber == this)
        {
            *m_pNode->pToken = false;
            m_pNode->pToken.reset();
            m_pNode->pSubscriber = nullptr;
            m_pNode->pLoop = nullptr;
            m_pBus->m_aChanged.notify_all();
        }
        // Makes deliver() return early from here on.
        m_pBuffer = nullptr;
        m_nBufferSize = 0;
    }

    // On entry count is the room in the buffer, on success the number of bytes written, id
    // included. A report that was never set gives s_nPipeStalled.
    std::int32_t readReport(eReportType type, std::uint8_t reportId, std::uint8_t* buffer,
                            std::size_t& count) override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        const std::int32_t status = check(fFailRead);
        if (status != Status::s_nSuccess)
            return status;
        const auto& store = type == eReportFeature ? m_pNode->mapFeature : m_pNode->mapInput;
        auto found = store.find(reportId);
        if (found == store.end())
            return Status::s_nPipeStalled;
        // Feature reports carry the id as first byte even when it is 0; input reports do so only
        // for a nonzero id.
        const bool bIdInBuffer = type == eReportFeature || reportId != 0;
        std::size_t pos = 0;
        if (bIdInBuffer)
        {
            if (count == 0)
                return Status::s_nOverrun;
            buffer[pos++] = reportId;
        }
        // Data that does not fit is cut: feature report 3 with 8 stored bytes and a count of 5
        // gives the id, four data bytes and a count of 5.
        const std::size_t data = std::min(found->second.size(), count - pos);
        std::copy(found->second.begin(), found->second.begin() + std::ptrdiff_t(data), buffer + pos);
        count = pos + data;
        return Status::s_nSuccess;
    }

    std::int32_t writeReport(eReportType type, std::uint8_t reportId, const std::uint8_t* buffer,
                             std::size_t count) override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        const std::int32_t status = check(fFailWrite);
        if (status != Status::s_nSuccess)
            return status;
        const bool bIdInBuffer = type == eReportFeature || reportId != 0;
        // The id byte is dropped from the record, since nTarget already holds it: a feature write
        // of 5, 1, 2 to report 5 is kept as 1, 2. An empty buffer has no id to skip.
        const std::size_t skip = bIdInBuffer && count > 0 ? 1 : 0;
        tVirtualWrite write;
        write.nKind = type == eReportFeature ? tVirtualWrite::eFeatureReport : tVirtualWrite::eOutputReport;
        write.nTarget = reportId;
        write.collBytes.assign(buffer + skip, buffer + count);
        // The device remembers its feature reports, so a later read of the same id returns what
        // was written here.
        if (type == eReportFeature)
            m_pNode->mapFeature[reportId] = write.collBytes;
        m_pNode->collWrites.push_back(std::move(write));
        m_pBus->m_aChanged.notify_all();
        return Status::s_nSuccess;
    }

private:
    /// Under the bus lock.
    std::int32_t check(std::uint32_t failure) const
    {
        // A device that was unplugged while open still has its node here, so the flag has to be
        // checked too. This comes before the planned failures.
        if (!m_pNode || !m_pNode->bPlugged)
            return Status::s_nNoDevice;
        return (m_pNode->nFailures & failure) != 0 ? Status::s_nIOError : Status::s_nSuccess;
    }

    std::shared_ptr<VirtualUSBBus> m_pBus;
    std::shared_ptr<tNode> m_pNode;
    bool m_bNumbered = true;
    std::uint8_t* m_pBuffer = nullptr;
    std::size_t m_nBufferSize = 0;
};

/// The vendor pipes of a virtual USB device.
class VirtualUSBBus::tPipesImpl : public XMOSDevice::OSImpl
{
public:
    explicit tPipesImpl(std::shared_ptr<VirtualUSBBus> bus) : XMOSDevice::OSImpl(bus), m_pBus(bus) {}

protected:
    // The list keeps the order of the device description. It is empty both for a device that went
    // and for one without a matching interface.
    std::vector<tInterface> listVendorInterfaces(std::uint8_t subclass) override
    {
        std::vector<tInterface> result;
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        auto node = nodeLocked();
        if (!node)
            return result;
        for (const tVirtualInterface& interface : node->aDevice.collInterfaces)
        {
            if (interface.nSubclass == subclass)
                result.push_back(interface.aInterface);
        }
        return result;
    }

    // Keeps no record of the claim, so claiming twice succeeds and releaseInterface() has nothing
    // to undo. fFailOpen makes it fail, as it does when a HID device is opened.
    std::int32_t claimInterface(const tInterface& /*interface*/) override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        auto node = nodeLocked();
        if (!node)
            return Status::s_nNoDevice;
        return (node->nFailures & fFailOpen) != 0 ? Status::s_nNotPrivileged : Status::s_nSuccess;
    }

    void releaseInterface(std::uint8_t /*number*/) override {}

    // Records the transfer and completes at once, so the timeout never comes into play. One call
    // makes one entry, whatever its length.
    std::int32_t transferOut(const tEndpoint& endpoint, const std::uint8_t* data, std::size_t length,
                             unsigned /*timeoutMs*/) override
    {
        std::lock_guard<std::mutex> lock(m_pBus->m_aLock);
        auto node = nodeLocked();
        if (!node)
            return Status::s_nNoDevice;
        if ((node->nFailures & fFailWrite) != 0)
            return Status::s_nIOError;
        tVirtualWrite write;
        // Transfer type 3 is recorded as an interrupt transfer, and any other type as bulk.
        write.nKind =
            endpoint.nTransferType == 3 ? tVirtualWrite::eInterruptTransfer : tVirtualWrite::eBulkTransfer;
        write.nTarget = endpoint.nAddress;
        write.collBytes.assign(data, data + length);
        node->collWrites.push_back(std::move(write));
        m_pBus->m_aChanged.notify_all();
        return Status::s_nSuccess;
    }

    void releaseDevice() override {}

private:
    // The caller must hold the bus lock. The node is looked up by handle at each call and not
    // kept, so an unplugged device is noticed by the next transfer.
    std::shared_ptr<tNode> nodeLocked() const
    {
        auto found = m_pBus->m_mapNodes.find(m_nHandle);
        if (found == m_pBus->m_mapNodes.end() || !found->second->bPlugged ||
            found->second->nKind != USB::eNodeUSB)
            return nullptr;
        return found->second;
    }

    std::shared_ptr<VirtualUSBBus> m_pBus;
};

// The bus has to be owned by a shared_ptr from the start, because watches and device
// implementations are made with shared_from_this().
std::shared_ptr<VirtualUSBBus> VirtualUSBBus::create()
{
    return std::shared_ptr<VirtualUSBBus>(new VirtualUSBBus());
}

// Watches and device implementations hold the bus by shared_ptr, so none of them is left when this
// runs.
VirtualUSBBus::~VirtualUSBBus() = default;

USBDeviceOSHandle VirtualUSBBus::plugHID(const tVirtualDevice& device)
{
    return plug(USB::eNodeHID, device);
}

USBDeviceOSHandle VirtualUSBBus::plugUSB(const tVirtualDevice& device)
{
    return plug(USB::eNodeUSB, device);
}

// Each call makes a new node with a new handle; plugging the same description again counts as
// another device, not as the return of the old one.
USBDeviceOSHandle VirtualUSBBus::plug(USB::eNodeKind kind, const tVirtualDevice& device)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = std::make_shared<tNode>();
    node->nKind = kind;
    node->nHandle = s_nNextHandle++;
    node->aDevice = device;
    node->nFailures = device.nFailures;
    m_mapNodes.emplace(node->nHandle, node);
    // Posting under the lock keeps each watch alive meanwhile: the destructor of a watch with a
    // loop waits for this lock in removeWatch().
    for (tWatch* watch : m_collWatches)
    {
        if (watch->getKind() == kind)
            watch->post(tWatch::eArrived, node->nHandle);
    }
    m_aChanged.notify_all();
    return node->nHandle;
}

// False for an unknown handle and for a second unplug, so watchers get one removal per device.
bool VirtualUSBBus::unplug(USBDeviceOSHandle handle)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto found = m_mapNodes.find(handle);
    if (found == m_mapNodes.end() || !found->second->bPlugged)
        return false;
    found->second->bPlugged = false;
    for (tWatch* watch : m_collWatches)
    {
        if (watch->getKind() == found->second->nKind)
            watch->post(tWatch::eRemoved, handle);
    }
    m_aChanged.notify_all();
    return true;
}

// Changes nothing on the node and only tells the watchers. No waiter depends on it, so m_aChanged
// is not notified.
bool VirtualUSBBus::change(USBDeviceOSHandle handle)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto found = m_mapNodes.find(handle);
    if (found == m_mapNodes.end() || !found->second->bPlugged)
        return false;
    for (tWatch* watch : m_collWatches)
    {
        if (watch->getKind() == found->second->nKind)
            watch->post(tWatch::eChanged, handle);
    }
    return true;
}

std::vector<USBDeviceOSHandle> VirtualUSBBus::getPlugged() const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    std::vector<USBDeviceOSHandle> result;
    for (const auto& entry : m_mapNodes)
    {
        if (entry.second->bPlugged)
            result.push_back(entry.first);
    }
    return result;
}

// The caller must hold m_aLock. Nodes already unplugged are found too, so callers that care have
// to check bPlugged.
std::shared_ptr<VirtualUSBBus::tNode> VirtualUSBBus::findNode(USBDeviceOSHandle handle) const
{
    auto found = m_mapNodes.find(handle);
    return found != m_mapNodes.end() ? found->second : nullptr;
}

// Hands a report to the subscriber: queued when called from another thread, directly when already
// on the loop's thread. False means an unplugged or unknown device, or no subscriber; true means
// accepted, not yet necessarily delivered.
bool VirtualUSBBus::feedInputReport(USBDeviceOSHandle handle, const std::uint8_t* bytes, std::size_t count)
{
    // Both are taken under the lock and used after it is released, so the token has to be checked
    // again before the subscriber is touched.
    std::weak_ptr<bool> token;
    tHIDImpl* subscriber = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_aLock);
        auto node = findNode(handle);
        if (!node || !node->bPlugged || node->pSubscriber == nullptr)
            return false;
        token = node->pToken;
        subscriber = node->pSubscriber;
        if (!node->pLoop->get_executor().running_in_this_thread())
        {
            // The bytes are copied into the handler, since the caller's buffer may be gone when it
            // runs.
            boost::asio::post(*node->pLoop,
                              [token, subscriber, queued = std::vector<std::uint8_t>(bytes, bytes + count)]
                              {
                                  // A subscriber that stopped (or a device that went) is not touched.
                                  auto held = token.lock();
                                  if (held && *held)
                                      subscriber->deliver(queued.data(), queued.size());
                              });
            return true;
        }
    }
    // On the loop's thread, where the subscriber stops too: no second trip through the loop, which would
    // put the caller's own work (the channel's answer) before the report. Outside the lock, which the
    // subscriber's handling of the report may take (its reads and writes of reports).
    auto held = token.lock();
    if (held && *held)
        subscriber->deliver(bytes, count);
    return true;
}

// Sets what readReport() returns for this id, given without the id byte. It does not send anything
// to a subscriber; that is what feedInputReport() does. An unknown handle is ignored.
void VirtualUSBBus::setInputReport(USBDeviceOSHandle handle, std::uint8_t reportId,
                                   std::vector<std::uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    if (auto node = findNode(handle))
        node->mapInput[reportId] = std::move(bytes);
}

// Fills the same store that feature writes go to, so the device may overwrite this value later.
void VirtualUSBBus::setFeatureReport(USBDeviceOSHandle handle, std::uint8_t reportId,
                                     std::vector<std::uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    if (auto node = findNode(handle))
        node->mapFeature[reportId] = std::move(bytes);
}

// Returns a copy. An empty map may also mean that the handle is unknown.
std::map<std::uint8_t, std::vector<std::uint8_t>>
VirtualUSBBus::getFeatureReports(USBDeviceOSHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = findNode(handle);
    return node ? node->mapFeature : std::map<std::uint8_t, std::vector<std::uint8_t>>();
}

// Replaces the whole set: ids missing from reports are gone afterwards and stall when read.
void VirtualUSBBus::replaceFeatureReports(USBDeviceOSHandle handle,
                                          std::map<std::uint8_t, std::vector<std::uint8_t>> reports)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    if (auto node = findNode(handle))
        node->mapFeature = std::move(reports);
}

// Tells a report that does not exist (no value) from one that exists but is empty.
std::optional<std::vector<std::uint8_t>> VirtualUSBBus::getFeatureReport(USBDeviceOSHandle handle,
                                                                         std::uint8_t reportId) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = findNode(handle);
    if (!node)
        return std::nullopt;
    auto found = node->mapFeature.find(reportId);
    if (found == node->mapFeature.end())
        return std::nullopt;
    return found->second;
}

// A copy of the writes in the order they came, with HID reports and pipe transfers in the same
// list.
std::vector<tVirtualWrite> VirtualUSBBus::getWrites(USBDeviceOSHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = findNode(handle);
    return node ? node->collWrites : std::vector<tVirtualWrite>();
}

// waitForWrites() counts from zero again after this.
void VirtualUSBBus::clearWrites(USBDeviceOSHandle handle)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    if (auto node = findNode(handle))
        node->collWrites.clear();
}

// Replaces all bits at once; 0 lets the calls succeed again. A device that is already open is
// affected from its next call.
void VirtualUSBBus::setFailures(USBDeviceOSHandle handle, std::uint32_t failures)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    if (auto node = findNode(handle))
        node->nFailures = failures;
}

// Speaks of HID openings only; claimed vendor interfaces do not count. An unplugged device stays
// open until its user closes it.
bool VirtualUSBBus::isOpen(USBDeviceOSHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = findNode(handle);
    return node && node->nOpen > 0;
}

bool VirtualUSBBus::isSubscribed(USBDeviceOSHandle handle) const
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = findNode(handle);
    return node && node->pSubscriber != nullptr;
}

// The lock is released while waiting, so startInputReads() can get in from another thread. Returns
// at once if the subscription is there already, and false when the limit passes first.
bool VirtualUSBBus::waitForSubscription(USBDeviceOSHandle handle, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_aLock);
    return m_aChanged.wait_for(lock, limit,
                               [&]
                               {
                                   auto node = findNode(handle);
                                   return node && node->pSubscriber != nullptr;
                               });
}

// The count is the total since the last clearWrites(), not the number of new ones: with 2
// recorded, a count of 3 waits for one more.
bool VirtualUSBBus::waitForWrites(USBDeviceOSHandle handle, std::size_t count,
                                  std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_aLock);
    return m_aChanged.wait_for(lock, limit,
                               [&]
                               {
                                   auto node = findNode(handle);
                                   return node && node->collWrites.size() >= count;
                               });
}

// Reports the devices already present before it returns, on the caller's thread. With a null loop
// that is all the watch does, as it is not registered for later events.
std::unique_ptr<USB::IDeviceWatch>
VirtualUSBBus::startWatch(USB::eNodeKind kind, boost::asio::io_context* loop, USB::IDeviceWatchSink& sink)
{
    auto watch = std::make_unique<tWatch>(shared_from_this(), kind, loop, sink);
    std::vector<USBDeviceOSHandle> present;
    {
        // The devices present and the registration for later changes are taken together, so that no
        // change falls between them.
        std::lock_guard<std::mutex> lock(m_aLock);
        for (const auto& entry : m_mapNodes)
        {
            if (entry.second->bPlugged && entry.second->nKind == kind)
                present.push_back(entry.first);
        }
        if (loop != nullptr)
            m_collWatches.push_back(watch.get());
    }
    // Done outside the lock, so the sink may call back into the bus. m_collPresent has no lock of
    // its own, so the loop must not run this watch's events on another thread at the same time.
    for (USBDeviceOSHandle handle : present)
        watch->report(tWatch::eArrived, handle);
    return watch;
}

void VirtualUSBBus::removeWatch(tWatch* watch)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    m_collWatches.erase(std::remove(m_collWatches.begin(), m_collWatches.end(), watch), m_collWatches.end());
}

// Without strings, the three strings that info already holds are kept and the rest is replaced. On
// false, info is not touched.
bool VirtualUSBBus::readDeviceInfo(USBDeviceOSHandle handle, USBDeviceInfo& info, bool withStrings)
{
    std::lock_guard<std::mutex> lock(m_aLock);
    auto node = findNode(handle);
    if (!node || !node->bPlugged)
        return false;
    USBDeviceInfo read = node->aDevice.aInfo;
    if (!withStrings)
    {
        read.strManufacturer = info.strManufacturer;
        read.strProductName = info.strProductName;
        read.strSerialNumber = info.strSerialNumber;
    }
    info = read;
    return true;
}

// The implementation shares ownership of the bus, so an open device stays usable even if the test
// has let go of it.
std::unique_ptr<HIDDevice::OSImpl> VirtualUSBBus::createHIDDeviceImpl(HIDDevice& owner)
{
    return std::make_unique<tHIDImpl>(shared_from_this(), owner);
}

std::unique_ptr<XMOSDevice::OSImpl> VirtualUSBBus::createXMOSDeviceImpl()
{
    return std::make_unique<tPipesImpl>(shared_from_this());
}

// The bus must exist before it can be installed. Members are initialised in the order of their
// declaration, so m_pBus has to be declared before m_pPrevious.
ScopedVirtualUSBBackend::ScopedVirtualUSBBackend()
    : m_pBus(VirtualUSBBus::create()), m_pPrevious(USB::setBackend(m_pBus))
{
}

// Puts back the backend found at construction, so nested scopes must end in reverse order.
ScopedVirtualUSBBackend::~ScopedVirtualUSBBackend()
{
    USB::setBackend(m_pPrevious);
}

} // namespace VX::HWL2::TESTING
