/*
 * Draws the state of mapped controls on a device by looking up assignments in a ControllerMap and
 * handing them to the LEDFeedback functions. Most calls turn a control id into an assignment, pass
 * it on with the LED, display or meter interface, and return whether an output changed. Button
 * LEDs take more work here, because a button that selects a page shows the state of that page
 * instead of its own value. The overload for metered touch strips also needs m_pController, since
 * it writes through the controller.
 */
#include "vx/hwl2/IMapDeviceVisualisationSupport.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControlId.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ControllerMap.h"
#include "vx/hwl2/Interfaces/LEDs.h"

namespace VX::HWL2
{

// Walks switches 0 to count - 1 and returns true if at least one LED changed. A switch without an
// assignment or without an LED is skipped, so nothing is written for it.
bool IMapDeviceVisualisationSupport::animateButtonLeds(ControllerMap* map, Interfaces::LEDs* leds,
                                                       unsigned count)
{
    if (map == nullptr || leds == nullptr)
        return false;
    bool changed = false;
    for (unsigned i = 0; i < count; ++i)
    {
        const Assignment* a = map->getAssignmentByID(makeControlId(ControlIdType::Switch, i));
        LEDInfo info;
        if (a == nullptr || !leds->getLEDForControl(eControlTypeSwitch, i, info))
            continue;
        PageSetNavigation nav;
        // Page feedback applies only while pages of that set are enabled; otherwise the button
        // falls back to its ordinary on/off display.
        if (getElementPageSetNavigationInfos(eControlTypeSwitch, i, nav) &&
            map->getPagesOfTypeEnabled(nav.m_nPageSet))
        {
            const AssignmentMapCollBase* pages = map->getPages(nav.m_nPageSet, 0);
            // A null page collection counts as zero pages, so the test nav.m_nPage < n fails and
            // the button is shown as having no page. With 4 pages, indexes 0 to 3 exist and a
            // button for page 4 gets the same treatment.
            const unsigned long n = pages != nullptr ? pages->getPageCount() : 0;
            const unsigned long current = pages != nullptr ? pages->getCurrentPageIndex() : 0;
            changed |= LEDFeedback::showPageButtonLed(*leds, info.index, *a, nav.m_nPage < n,
                                                      current == nav.m_nPage, nav.m_nColor);
        }
        else
            changed |= LEDFeedback::showButtonLed(*leds, info.index, *a);
    }
    return changed;
}

bool IMapDeviceVisualisationSupport::animateLedChain(ControllerMap* map, Interfaces::LEDs* leds,
                                                     unsigned controlId, unsigned ledIndex, bool reverse)
{
    // The map is tested before the lookup; an id without an assignment reaches LEDFeedback as
    // null, which it answers with false and no writes.
    return map != nullptr &&
           LEDFeedback::animateLedChain(map->getAssignmentByID(controlId), leds, ledIndex, reverse);
}

bool IMapDeviceVisualisationSupport::animateLedRing(ControllerMap* map, Interfaces::LEDs* leds,
                                                    unsigned controlId, unsigned ledIndex, bool reverse)
{
    return map != nullptr &&
           LEDFeedback::animateLedRing(map->getAssignmentByID(controlId), leds, ledIndex, reverse);
}

bool IMapDeviceVisualisationSupport::animateLedSegments(ControllerMap* map, Interfaces::LEDDisplay* display,
                                                        unsigned controlId, unsigned firstDigit)
{
    return map != nullptr &&
           LEDFeedback::animateLedSegments(map->getAssignmentByID(controlId), display, firstDigit);
}

bool IMapDeviceVisualisationSupport::animateLevelMeterLeds(const Assignment& assignment,
                                                           Interfaces::LevelMeter* meter, unsigned count)
{
    return LEDFeedback::animateLevelMeterLeds(assignment, meter, count);
}

void IMapDeviceVisualisationSupport::animateLevelMeterLeds(ControllerMap* map, unsigned controlId,
                                                           Interfaces::LevelMeter* meter, unsigned meterIndex)
{
    // A null map is passed on as a null assignment rather than ending the call, so the meter is
    // still set to zero instead of keeping its last level.
    LEDFeedback::setLevelMeterLed(map != nullptr ? map->getAssignmentByID(controlId) : nullptr, meter,
                                  meterIndex);
}

bool IMapDeviceVisualisationSupport::animateTouchStripLeds(ControllerMap* map, Interfaces::LEDs* leds,
                                                           unsigned count, bool reverse)
{
    bool changed = false;
    // Touch control i drives LED chain i. The |= keeps calling for the remaining strips after one
    // has reported a change.
    for (unsigned i = 0; i < count; ++i)
        changed |= animateLedChain(map, leds, makeControlId(ControlIdType::Touch, i), i, reverse);
    return changed;
}

bool IMapDeviceVisualisationSupport::animateTouchStripLeds(const Assignment& assignment, unsigned meterA,
                                                           unsigned meterB, unsigned ledA, unsigned ledB,
                                                           unsigned count, bool interleaved)
{
    // Returns false without drawing when m_pController is null.
    return LEDFeedback::animateTouchStripLeds(assignment, m_pController, meterA, meterB, ledA, ledB, count,
                                              interleaved);
}

bool IMapDeviceVisualisationSupport::supportsHSBFeedbackMode() const
{
    return true;
}

bool IMapDeviceVisualisationSupport::getColorForAssignment(const Assignment* assignment, LEDColor& color,
                                                           LEDState& state, HSBInfo& hsb,
                                                           const Assignment* fallback) const
{
    return LEDFeedback::getColorForAssignment(assignment, color, state, hsb, fallback);
}

} // namespace VX::HWL2
