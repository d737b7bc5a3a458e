/*
 * Carries the common state of a device model and takes its unit off the line in an orderly way. A
 * mark in the map handler shows that a disconnect is under way; it lets one caller do the work,
 * while others return or wait. The work runs in the caller's thread or in a worker that stop()
 * joins. Availability and focus are atomic flags that signal changes only.
 */
#include "vx/mapwright/IModel.h"

#include "vx/gp/Format.h"
#include "vx/hwl2/Controller.h"
#include "vx/hwl2/MapHandler.h"

#include <cassert>
#include <chrono>

namespace VX
{

namespace
{

// At 10 ms a step, waiting gives up after about one second, even if the mark is still set.
constexpr int kDisconnectWaitSteps = 100;
constexpr std::chrono::milliseconds kDisconnectWaitStep{10};

void waitWhileDisconnecting(const HWL2::MapHandler& map)
{
    for (int i = 0; i < kDisconnectWaitSteps && map.isDisconnecting(); ++i)
        std::this_thread::sleep_for(kDisconnectWaitStep);
}

} // namespace

IModel::IModel(Model* model, HWL2::ProductDB::eProductType productType)
    : IAsynchronousEventNotifier(model), m_eProductType(productType)
{
}

IModel::~IModel()
{
    assert(m_bStopped.load() && "a model is deleted only through its handle, after stop()");
}

void IModel::stop()
{
    // The exchange lets the first call through only, so stop() may be called again without harm.
    if (m_bStopped.exchange(true))
        return;
    stopTraffic();
}

void IModel::onDeviceAdded(const std::string&) {}

void IModel::onDeviceRemoved(const std::string&) {}

std::shared_ptr<HWL2::Controller> IModel::getControllerPointer()
{
    return {};
}

void IModel::setController(std::shared_ptr<HWL2::Controller>) {}

// With wait set, the disconnect runs in the calling thread; otherwise a worker does it and the
// call returns early. Without a connection nothing happens.
void IModel::disconnectFromDevice(bool wait)
{
    HWL2::MapHandler* map = getMap();
    if (map->isDisconnecting())
    {
        if (wait)
            waitWhileDisconnecting(*map);
        return;
    }
    const HWL2::Controller* held = getController();
    if (held == nullptr || !held->hasConnection())
        return;
    // The shared pointer is copied into the work below and keeps the controller alive until the
    // worker is done, even if the model gets another one.
    std::shared_ptr<HWL2::Controller> controller = getControllerPointer();
    if (!controller)
        return;
    // Another thread may have started meanwhile: the mark is taken by one caller only.
    if (map->setDisconnecting(true))
    {
        if (wait)
            waitWhileDisconnecting(*map);
        return;
    }
    auto work = [map, controller]()
    {
        controller->disconnect();
        // Cleared only after the disconnect has returned, as waiting callers take this for the end
        // of it.
        map->setDisconnecting(false);
    };
    if (wait)
    {
        work();
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the old worker is
    // joined first; the lock keeps joinDisconnectWorker out meanwhile.
    std::lock_guard<std::mutex> lock(m_mtxDisconnect);
    // A previous worker has cleared the mark, so it is at its end.
    if (m_aDisconnectWorker.joinable())
        m_aDisconnectWorker.join();
    m_aDisconnectWorker = std::thread(work);
}

void IModel::joinDisconnectWorker()
{
    std::lock_guard<std::mutex> lock(m_mtxDisconnect);
    if (m_aDisconnectWorker.joinable())
        m_aDisconnectWorker.join();
}

// The wait in the first call can run out, but the join has no limit. Only then is the callback
// detached, so the worker no longer uses the map handler.
void IModel::stopTraffic()
{
    disconnectFromDevice(true);
    joinDisconnectWorker();
    if (HWL2::Controller* controller = getController())
        controller->detachCallback(getMap());
}

bool IModel::isDeviceAvailable() const
{
    return m_bDeviceAvailable.load() && !getMap()->isDisconnecting();
}

void IModel::setDeviceAvailable(bool available)
{
    // The exchange returns the old value, so setting the same state twice signals once.
    if (m_bDeviceAvailable.exchange(available) != available)
        sigDeviceAvailable(getNotifyingModel(), available);
}

void IModel::setFocus(bool focus)
{
    if (m_bFocus.exchange(focus) != focus)
        sigFocus(getNotifyingModel(), focus);
}

bool IModel::supportsHSBFeedbackMode() const
{
    return getMap()->supportsHSBFeedbackMode();
}

std::string IModel::getTemplatePageClipBoardFormat(unsigned pageSet) const
{
    return GP::format("Mapwright.Model.%1%.Pages.%2%", getControllerName(), pageSet);
}

} // namespace VX
