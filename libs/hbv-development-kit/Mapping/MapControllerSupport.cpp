#include "vx/hwl2/IMapControllerSupport.h"
#include "vx/hwl2/IMapDeviceSectionSupport.h"
#include "vx/hwl2/IMapNotifier.h"
#include "vx/hwl2/IMapReadWriteAccess.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace VX::HWL2
{

// --- IMapNotifier ---

IMapNotifier::~IMapNotifier()
{
    // Last to first, so that a callback that outlives an earlier one never sees it half gone.
    m_fnCapacitiveTouchChanged = nullptr;
    m_fnDevicePropertyChanged = nullptr;
    m_fnMidiActivity = nullptr;
    m_fnControlTouched = nullptr;
    m_fnPageChanged = nullptr;
    m_fnTemplateChanged = nullptr;
    m_fnFocusChanged = nullptr;
    m_fnDeviceAvailabilityChanged = nullptr;
}

void IMapNotifier::onPageChanged(unsigned pageSet, bool notify)
{
    if (m_fnPageChanged)
        m_fnPageChanged(pageSet, notify);
}

void IMapNotifier::onTemplateChanged(bool notify)
{
    if (m_fnTemplateChanged)
        m_fnTemplateChanged(notify);
}

void IMapNotifier::onAnyCapacitiveTouchChanged(bool touched)
{
    if (m_fnCapacitiveTouchChanged)
        m_fnCapacitiveTouchChanged(touched);
}

// --- IMapControllerSupport ---

void IMapControllerSupport::onControllerClientsChanged() {}

void IMapControllerSupport::onFocusGained() {}

void IMapControllerSupport::onFocusLost(const AssignmentMap*) {}

void IMapControllerSupport::setController(ControllerBase* controller)
{
    m_pController = controller;
    m_bHasFocus = false;
}

void IMapControllerSupport::setControllerWithStatus(ControllerBase* controller, bool present)
{
    setController(controller);
    onDeviceEvent(present);
}

void IMapControllerSupport::setDeviceID(unsigned) {}

unsigned IMapControllerSupport::getDeviceID() const
{
    return 0;
}

void IMapControllerSupport::updateController(const tUpdateData&) {}

bool IMapControllerSupport::updateVisualisationLEDs(ControllerMap*)
{
    return false;
}

bool IMapControllerSupport::updateMappedLEDs(ControllerMap*)
{
    return false;
}

bool IMapControllerSupport::updateUnmappedLEDs(ControllerMap*)
{
    return false;
}

// --- IMapDeviceSectionSupport ---

unsigned IMapDeviceSectionSupport::getCurrentDeviceSection() const
{
    return m_nCurrentDeviceSection.load();
}

void IMapDeviceSectionSupport::selectDeviceSection(unsigned section)
{
    if (section < getNumDeviceSections())
        m_nCurrentDeviceSection = section;
}

void IMapDeviceSectionSupport::setOtherSectionNeedsUpdate(bool update)
{
    m_bOtherSectionNeedsUpdate = update;
}

bool IMapDeviceSectionSupport::getOtherSectionNeedsUpdate() const
{
    return m_bOtherSectionNeedsUpdate.load();
}

// --- IMapReadWriteAccess ---

#ifndef NDEBUG
namespace
{
/// The map-handler locks the calling thread holds. A handler's lock is never nested, so a handler
/// appears at most once.
thread_local std::vector<const IMapReadWriteAccess*> t_vecHeldLocks;
} // namespace

void IMapReadWriteAccess::noteAcquire(eLockMode mode) const
{
    if (std::find(t_vecHeldLocks.begin(), t_vecHeldLocks.end(), this) != t_vecHeldLocks.end())
    {
        // Taking it again would dead-lock (a reader behind its own writer, or a writer behind its own
        // reader) or corrupt the writer's critical section: stop here where the cause is visible.
        std::fprintf(stderr, "Map handler lock taken again for %s by the thread that holds it\n",
                     mode != eLockRead ? "writing" : "reading");
        std::abort();
    }
    t_vecHeldLocks.push_back(this);
}

void IMapReadWriteAccess::noteRelease() const
{
    auto it = std::find(t_vecHeldLocks.begin(), t_vecHeldLocks.end(), this);
    if (it != t_vecHeldLocks.end())
        t_vecHeldLocks.erase(it);
}
#endif

bool IMapReadWriteAccess::isLockHeldByCurrentThread() const
{
#ifndef NDEBUG
    return std::find(t_vecHeldLocks.begin(), t_vecHeldLocks.end(), this) != t_vecHeldLocks.end();
#else
    return false;
#endif
}

} // namespace VX::HWL2
