/*
 * Owns the controllers of the supported models and takes them from creation through setup and
 * selection to teardown, as one instance for the process. Controllers are created from the binding
 * table, then set up either on the calling thread or on a single startup thread, of which one run
 * at a time is allowed. The selected controller is kept as an index and as an atomic pointer,
 * through which the subscription monitor finds the model being shown. Teardown goes through
 * releaseInstance, which stops the monitor and joins the startup thread before the destructor
 * takes the controllers apart.
 */
#include "vx/mapwright/ControllerManager.h"

#include "vx/hwl2/MapHandler.h"
#include "vx/hwl2/Message.h"
#include "vx/hwl2/MessagePort.h"
#include "vx/mapwright/ControllerSubscriptionMonitor.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"

#include <cassert>

namespace VX
{

std::atomic<ControllerManager*> ControllerManager::s_pInstance{nullptr};

namespace
{

/// The service's version word from its main port; 0 when it does not answer.
std::uint32_t askServiceVersion()
{
    HWL2::SimpleMessage<32> request(ControllerManager::s_nGetServiceVersion, 4, 16, 4);
    if (!HWL2::MessageSendPort::sendMessageToConnectionPort(request, nullptr))
        return 0;
    // The answer is read from the request's own buffer, which is why the message must still exist
    // after the send.
    return request.readU32(16);
}

} // namespace

std::mutex& ControllerManager::instanceMutex()
{
    static std::mutex s_mtx;
    return s_mtx;
}

ControllerManager* ControllerManager::getInstance()
{
    if (ControllerManager* manager = s_pInstance.load())
        return manager;
    std::lock_guard<std::mutex> lock(instanceMutex());
    // Another thread may have created the manager while this one waited for the mutex.
    if (ControllerManager* manager = s_pInstance.load())
        return manager;
    auto* manager = new ControllerManager();
    // Published only after construction has finished, so a thread that takes the path without the
    // lock finds a complete object.
    s_pInstance.store(manager);
    return manager;
}

ControllerManager* ControllerManager::getExistingInstance()
{
    return s_pInstance.load();
}

void ControllerManager::releaseInstance()
{
    ControllerManager* manager = s_pInstance.load();
    if (manager == nullptr)
        return;
    // Published until it is gone: the controllers' masters leave the monitor through it. Its workers end
    // while it is whole, before any part of it goes.
    manager->shutdown();
    delete manager;
    s_pInstance.store(nullptr);
}

ControllerManager::ControllerManager()
    : m_nServiceVersion(askServiceVersion()), m_pMonitor(std::make_unique<ControllerSubscriptionMonitor>(
                                                  [this]() -> Model*
                                                  {
                                                      // Read anew at each call, so the monitor follows the
                                                      // selection without being told; the pointer is
                                                      // atomic because the monitor may ask from another
                                                      // thread. Until something is selected the answer is
                                                      // null.
                                                      IController* selected = m_pSelected.load();
                                                      return selected ? selected->getModel() : nullptr;
                                                  }))
{
}

void ControllerManager::refreshServiceVersion()
{
    // 0 stands for no answer yet. Once a version is known, the service is not asked again.
    if (m_nServiceVersion.load() == 0)
        m_nServiceVersion.store(askServiceVersion());
}

ControllerManager::~ControllerManager()
{
    assert(isShutDown() && "the manager is destroyed only by releaseInstance, after shutdown()");
    for (std::unique_ptr<IController>& controller : m_collControllers)
    {
        if (Model* model = controller->getModel())
        {
            // The model is shut down and lets go of its controller while the controller object
            // still exists; only then is that object destroyed.
            model->deInit();
            model->disposeController();
        }
        controller.reset();
    }
    m_collControllers.clear();
    // Last, because the controllers' masters still unsubscribe from the monitor while they are
    // taken down above.
    m_pMonitor.reset();
}

void ControllerManager::addSupportedControllers()
{
    addSupportedControllers(getControllerModelBindings());
}

void ControllerManager::addSupportedControllers(const std::vector<tControllerModelBinding>& models)
{
    for (const tControllerBinding& row : listControllerBindings(models))
    {
        // A model without a factory, or a factory that returns null, adds nothing. An index into
        // the manager is therefore a position among the controllers created, not a row of the
        // binding table. A second call appends further controllers.
        if (row.m_pModel->m_fnCreate == nullptr)
            continue;
        if (std::unique_ptr<IController> controller = row.m_pModel->m_fnCreate(row.m_nInstanceId))
            m_collControllers.push_back(std::move(controller));
    }
}

IController* ControllerManager::getControllerAtIndex(int index) const
{
    if (index < 0 || std::size_t(index) >= m_collControllers.size())
        return nullptr;
    return m_collControllers[std::size_t(index)].get();
}

IController* ControllerManager::getControllerWithInstanceID(const std::string& name, unsigned id) const
{
    for (const std::unique_ptr<IController>& controller : m_collControllers)
    {
        const Model* model = controller->getModel();
        // Compares the plain name, not the display name with its unit number; `id` counts from
        // zero.
        if (model != nullptr && controller->getName() == name && model->getModelInstanceID() == id)
            return controller.get();
    }
    return nullptr;
}

void ControllerManager::selectController(unsigned index)
{
    // Selecting the current controller again emits no signal and leaves the last touches alone.
    if (index >= m_collControllers.size() || int(index) == m_nSelectedIndex)
        return;
    m_nSelectedIndex = int(index);
    m_pSelected.store(m_collControllers[index].get());
    // A handler reports a touch only of a control other than the one touched last: the controllers not
    // shown now forget theirs, so that any touch on one of them shows it, even of the control that a
    // touch showed it with before.
    for (unsigned i = 0; i < m_collControllers.size(); ++i)
        if (Model* model = i != index ? m_collControllers[i]->getModel() : nullptr)
            if (HWL2::MapHandler* map = model->getMap())
                map->forgetLastTouchedControl();
    // Emitted after the index and the pointer are set, so slots that ask the manager already see
    // the new selection.
    sigControllerSelected(m_collControllers[index].get());
}

void ControllerManager::selectEnabledController(const std::string& displayName)
{
    unsigned best = 0;
    int bestScore = 0;
    for (unsigned i = 0; i < m_collControllers.size(); ++i)
    {
        const IController& controller = *m_collControllers[i];
        const Model* model = controller.getModel();
        if (model == nullptr || !model->isDeviceEnabled())
            continue;
        // Being available weighs more than the name: an available device with another name scores
        // 2 and beats an absent one with the wanted name, which scores 1; both together give 3.
        const int score =
            (model->isDeviceAvailable() ? 2 : 0) + (controller.getDisplayName() == displayName ? 1 : 0);
        // The strict comparison keeps the first of equal scores. If no enabled controller scores
        // above 0, index 0 is selected, and with an empty list selectController does nothing.
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    selectController(best);
}

void ControllerManager::initControllers(IAsynchronousEventListener* listener)
{
    for (unsigned i = 0; i < m_collControllers.size(); ++i)
        initControllerAtIndex(i, listener);
}

void ControllerManager::initControllerAtIndex(unsigned index, IAsynchronousEventListener* listener)
{
    if (index >= m_collControllers.size())
        return;
    Model* model = m_collControllers[index]->getModel();
    if (model == nullptr)
        return;
    // Each step runs whatever the one before answered: a model that cannot set itself up still edits.
    model->init();
    model->attachAsynchronousEventListener(listener);
    model->initControllerAndMapping();
    model->loadFactoryMap();
}

bool ControllerManager::startInitControllerAtIndex(unsigned index, IAsynchronousEventListener* listener,
                                                   std::function<void()> finished)
{
    // Held across the launch, since launchStartup relies on its caller having locked the mutex.
    // When the result is false, nothing was started and `finished` is not called.
    std::lock_guard<std::mutex> lock(m_mtxStartup);
    if (index >= m_collControllers.size())
        return false;
    return launchStartup([this, index, listener] { initControllerAtIndex(index, listener); },
                         std::move(finished));
}

bool ControllerManager::startInitControllers(IAsynchronousEventListener* listener,
                                             std::function<void(unsigned)> starting,
                                             std::function<void()> finished)
{
    std::lock_guard<std::mutex> lock(m_mtxStartup);
    // The controllers follow each other on this thread: no hand-over through the main thread, whose
    // turn comes late on a loaded machine, stands between two of them.
    return launchStartup(
        [this, listener, starting = std::move(starting)]
        {
            // The stop flag is read before each controller, so shutdown() waits for at most the
            // one being set up. `finished` is called after an early stop too.
            for (unsigned index = 0; index < m_collControllers.size() && !m_bStopStartup.load(); ++index)
            {
                if (starting)
                    starting(index);
                initControllerAtIndex(index, listener);
            }
        },
        std::move(finished));
}

// Call with m_mtxStartup held; it must not lock the mutex itself, as std::mutex is not recursive.
bool ControllerManager::launchStartup(std::function<void()> work, std::function<void()> finished)
{
    if (m_bShutDown || (m_pStartupRunning && m_pStartupRunning->load()))
        return false;
    // A run that has ended leaves its thread joinable, and assigning over a joinable std::thread
    // would terminate the program.
    if (m_aStartupThread.joinable())
        m_aStartupThread.join();
    // Each run has its own flag, shared with its thread, so an earlier run cannot clear the flag
    // of a later one.
    auto running = std::make_shared<std::atomic<bool>>(true);
    m_pStartupRunning = running;
    m_aStartupThread = std::thread(
        [running, work = std::move(work), finished = std::move(finished)]
        {
            work();
            // Cleared before the callback, so that code which `finished` wakes on another thread
            // no longer sees the setup as running.
            running->store(false);
            if (finished)
                finished();
        });
    return true;
}

bool ControllerManager::isInitControllerRunning() const
{
    std::lock_guard<std::mutex> lock(m_mtxStartup);
    return m_pStartupRunning && m_pStartupRunning->load();
}

void ControllerManager::joinInitController()
{
    std::lock_guard<std::mutex> lock(m_mtxStartup);
    // Waits for the `finished` callback as well, since it runs on the same thread. Returns at once
    // when no thread was started or it is already joined.
    if (m_aStartupThread.joinable())
        m_aStartupThread.join();
}

void ControllerManager::deinitControllers()
{
    // The controllers stay in the list, and the destructor calls deInit() on their models again,
    // so deInit() must bear a second call.
    for (const std::unique_ptr<IController>& controller : m_collControllers)
        if (Model* model = controller->getModel())
            model->deInit();
}

void ControllerManager::startDeviceMonitor(std::function<void()> serviceCheck)
{
    // Set before the start, so the check is in place when the monitor begins to run.
    m_pMonitor->setServiceCheck(std::move(serviceCheck));
    m_pMonitor->start();
}

bool ControllerManager::subscribeModelToNotifications(Model* model)
{
    return m_pMonitor->subscribeModelToNotifications(model);
}

void ControllerManager::unsubscribeModelFromNotifications(Model* model)
{
    m_pMonitor->unsubscribeModelFromNotifications(model);
}

bool ControllerManager::isShutDown() const
{
    std::lock_guard<std::mutex> lock(m_mtxStartup);
    return m_bShutDown;
}

void ControllerManager::shutdown()
{
    {
        // Under the mutex a launch has either completed, and its thread is joined below, or it
        // finds the flag set and is refused. The lock ends with this block because
        // joinInitController takes the same mutex.
        std::lock_guard<std::mutex> lock(m_mtxStartup);
        m_bShutDown = true;
    }
    m_bStopStartup.store(true);
    m_pMonitor->stop();
    joinInitController();
}

} // namespace VX
