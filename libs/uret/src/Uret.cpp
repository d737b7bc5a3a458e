/*
 * Implements the client's public calls on top of one shared SingletonWorker. init sets up the
 * configuration first, then registers the standard properties, queues the start event and finally
 * starts the configuration update that is handed the sender. Later events pass the gate in
 * enqueue, which queues them before it wakes the sender. deInit runs the other way and ends with
 * the configuration.
 */
#include "vx/uret/Uret.h"

#include "AsyncHttpResult.h"
#include "Configuration.h"
#include "SingletonWorker.h"
#include "SuperProperties.h"
#include "vx/gp/StringUtil.h"

#include <memory>
#include <utility>

namespace vx::uret
{
namespace DETAIL
{

SingletonWorker& SingletonWorker::getInstance()
{
    static SingletonWorker s_instance;
    return s_instance;
}

// The sender keeps references to the queue and the HTTP client; both are declared before it, so
// they are built earlier and destroyed later.
SingletonWorker::SingletonWorker() : m_aWorker(m_aQueue, m_aHttp) {}

bool SingletonWorker::enqueue(Event event, void* userData, Completion completion)
{
    // A refused event is dropped and its completion is not called; the caller learns of it only
    // from the false result.
    if (!isActive() || !isApplicationOptedIn())
        return false;
    m_aQueue.enqueue(std::move(event), userData, true, std::move(completion));
    m_aWorker.wakeUp();
    return true;
}

void SingletonWorker::requestStandardProperties(
    std::optional<std::pair<VX::GP::VersionNumber, ApplicationFlavour>> request)
{
    std::lock_guard<std::mutex> lock(m_aStandardMutex);
    m_aStandardRequest = std::move(request);
}

// The lock is held through the whole survey, so a concurrent caller waits and then finds the
// request gone. A request that cannot be served yet stays pending, and a later opt-in tries it
// again.
void SingletonWorker::installStandardPropertiesIfSending()
{
    std::lock_guard<std::mutex> lock(m_aStandardMutex);
    if (!m_aStandardRequest || !isActive() || !isApplicationOptedIn())
        return;
    addStandardSuperProperties(m_aQueue, m_aStandardRequest->first, m_aStandardRequest->second, m_aStartTime);
    m_aStandardRequest.reset();
}

bool isActive()
{
    return !cfg::getConfigurationHost().empty();
}

} // namespace DETAIL

using DETAIL::SingletonWorker;

void init(const std::string& productName, VX::GP::VersionNumber version, ApplicationFlavour flavour,
          bool withStandardSuperProperties)
{
    cfg::setUp(productName);
    SingletonWorker& worker = SingletonWorker::getInstance();
    worker.setStartTime(std::chrono::system_clock::now());
    if (withStandardSuperProperties)
        worker.requestStandardProperties(std::make_pair(version, flavour));
    else
        worker.requestStandardProperties(std::nullopt);
    worker.installStandardPropertiesIfSending();
    worker.enqueue(Event(constants::event::start), nullptr, Completion());
    // Without a configuration server the client stays inactive: no request and no sender.
    if (DETAIL::isActive())
        cfg::updateFromInternetAndStart(worker.getHttpClient(), worker.getWorker());
}

void deInit()
{
    SingletonWorker& worker = SingletonWorker::getInstance();
    if (worker.getAutomaticEndEvent())
        worker.enqueue(Event(constants::event::end), nullptr, Completion());
    // Requests get 50 ms to finish before they are cancelled, and then the sender is joined. The
    // configuration goes last because the sender loads its endpoint from it on each pass.
    worker.getHttpClient().cancelAndReset(std::chrono::system_clock::now() + std::chrono::milliseconds(50));
    worker.getWorker().stop();
    cfg::deInit();
}

bool enqueueAndWait(Event event, void* userData, std::uint32_t timeoutMs)
{
    // Shared with the completion callback, which may still run after the timeout has ended this
    // call.
    const auto result = std::make_shared<AsyncHttpResult>();
    if (!SingletonWorker::getInstance().enqueue(std::move(event), userData, asyncCompletionCallback(result)))
        return false;
    result->waitForResult(timeoutMs);
    return result->getSuccess();
}

bool isApplicationOptedIn()
{
    // A non-zero override beats the stored status: override 2 with status 3 means opted out. With
    // override 0 only status 2 opts out, so an unset status of 0 counts as opted in.
    const std::int32_t override = cfg::g_configuration.optInOverride;
    if (override != 0)
        return override == 1;
    return cfg::getOptInStatus() != 2;
}

void setApplicationOptIn(bool optIn)
{
    // This must come before the status changes, because with status 2 and no override the gate
    // would refuse the event.
    if (!optIn && isApplicationOptedIn())
        SingletonWorker::getInstance().enqueue(
            Event(VX::GP::StringUtil::fromAscii(constants::event::opt_out)), nullptr, Completion());
    const std::int32_t status = optIn ? 3 : 2;
    if (cfg::g_configuration.optInStatus != status)
    {
        cfg::g_configuration.optInStatus = status;
        cfg::reg::setRegistryFlag(cfg::g_configuration.keyName, cfg::s_strAllowTransferKey, optIn);
    }
    if (optIn)
        SingletonWorker::getInstance().installStandardPropertiesIfSending();
}

Event makeEndEvent()
{
    return Event(constants::event::end, true);
}

void setAutomaticEndEvent(bool automatic)
{
    SingletonWorker::getInstance().setAutomaticEndEvent(automatic);
}

void addSuperProperty(const std::string& name, const PropertyValue& value)
{
    SingletonWorker::getInstance().getQueue().addSuperProperty(name, value);
}

} // namespace vx::uret
