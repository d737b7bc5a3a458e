/*
 * Stands in for a device's map handler and records what it is asked to do. Updates are collected
 * in a list, and saves and template or page steps are merely counted, so a test can compare them
 * afterwards. Selecting a template by index is carried out for real, including the MIDI
 * subscription of the controller. Further methods let the test set up templates, device state and
 * special switches directly.
 */
#include "vx/hwl2/testing/TestMapHandler.h"

#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/testing/TestDeviceMap.h"

#include <algorithm>

namespace VX::HWL2::TESTING
{

TestMapHandler::TestMapHandler(ControllerBase* controller, unsigned sections)
    : MapHandler(TestDeviceMap::kTypeName, new TestDeviceMap(), controller), m_nSections(sections)
{
}

ControllerMap* TestMapHandler::createNewItem()
{
    return new TestDeviceMap();
}

void TestMapHandler::onUIntPropertyChanged(std::uint32_t, std::uint32_t) {}

void TestMapHandler::onFloatPropertyChanged(std::uint32_t, float) {}

void TestMapHandler::onDeviceEvent(bool present)
{
    m_bDevicePresent = present;
}

void TestMapHandler::onFocusEvent(bool focus)
{
    m_bHasFocus = focus;
}

void TestMapHandler::onConnectionStateChanged(bool, bool) {}

// Reports success without loading anything, so the handler keeps the template it was constructed
// with.
bool TestMapHandler::loadDefaultConfiguration()
{
    return true;
}

void TestMapHandler::saveDefaultConfiguration() const
{
    // Counts calls instead of writing a file; the method is const, so the counter has to be
    // mutable.
    ++m_nSaves;
}

void TestMapHandler::syncDefaultConfiguration() {}

// An index out of range, or that of the current template, returns early: no subscription, no
// update and no onTemplateChanged().
void TestMapHandler::selectTemplate(unsigned long index, bool notify)
{
    {
        tAutoLock lock(*this, eLockWrite);
        if (index >= m_vecMaps.size() || m_vecMaps[index].get() == m_pCurrentMap)
            return;
        m_pCurrentMap = m_vecMaps[index].get();
        if (m_pController != nullptr)
        {
            // A template that lacks the property counts as 0 and so uses the internal port; only
            // the value 1 selects the external one.
            const bool external = m_pCurrentMap->getTemplateIntegerProperty(kMapPropMidiPort, 0) == 1;
            m_pController->subscribeToMidiEvents(external ? eMidiPortTypeExternal : eMidiPortTypeInternal);
        }
        updateController(tUpdateData(eUpdateTemplate));
    }
    // Called after the inner scope has released the write lock, so this handler does not hold it
    // during the notification.
    onTemplateChanged(notify);
}

// Only counts the request; the current template stays as it is. The three steps below do the same.
void TestMapHandler::selectPreviousTemplate(bool)
{
    ++m_nPreviousTemplate;
}

void TestMapHandler::selectNextTemplate(bool)
{
    ++m_nNextTemplate;
}

void TestMapHandler::selectPreviousPage(unsigned, bool)
{
    ++m_nPreviousPage;
}

void TestMapHandler::selectNextPage(unsigned, bool)
{
    ++m_nNextPage;
}

bool TestMapHandler::isCapacitiveTouch(unsigned switchIndex) const
{
    return std::find(m_vecTouchSwitches.begin(), m_vecTouchSwitches.end(), switchIndex) !=
           m_vecTouchSwitches.end();
}

// Answers for switches that were registered with setPageSetButton(). On false, info is left
// untouched.
bool TestMapHandler::getElementPageSetNavigationInfos(ControlType type, unsigned controlIndex,
                                                      PageSetNavigation& info) const
{
    auto it = m_mapPageSetButtons.find(controlIndex);
    if (type != eControlTypeSwitch || it == m_mapPageSetButtons.end())
        return false;
    info = it->second;
    return true;
}

// The update is stored before the callback runs, so the callback already finds it in the list.
// From selectTemplate() it is called with the write lock held.
void TestMapHandler::updateController(const tUpdateData& data)
{
    m_vecUpdates.push_back(data);
    if (m_fnOnUpdate)
        m_fnOnUpdate();
}

// Returns the index of the new template, taken under the same lock as the insertion. The template
// is not selected.
unsigned long TestMapHandler::addTemplate()
{
    tAutoLock lock(*this, eLockWrite);
    m_vecMaps.emplace_back(createNewItem());
    return m_vecMaps.size() - 1;
}

// Throws std::out_of_range for a bad index. The cast relies on the list holding nothing but
// TestDeviceMap objects, which is what the constructor and createNewItem() make.
TestDeviceMap& TestMapHandler::getTemplate(unsigned long index)
{
    return static_cast<TestDeviceMap&>(*m_vecMaps.at(index));
}

// Sets the flags straight away, without going through the device and focus events.
void TestMapHandler::setActive(bool present, bool focus)
{
    m_bDevicePresent = present;
    m_bHasFocus = focus;
}

void TestMapHandler::setPageSetButton(unsigned switchIndex, const PageSetNavigation& info)
{
    m_mapPageSetButtons[switchIndex] = info;
}

void TestMapHandler::setCapacitiveTouchSwitch(unsigned switchIndex)
{
    m_vecTouchSwitches.push_back(switchIndex);
}

} // namespace VX::HWL2::TESTING
