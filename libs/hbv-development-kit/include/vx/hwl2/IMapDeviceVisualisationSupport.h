#pragma once

#include "vx/hwl2/IMapDeviceNavigationSupport.h"
#include "vx/hwl2/LEDFeedback.h"

#include <cstdint>

namespace VX::HWL2
{

class Assignment;
class ControllerMap;

namespace Interfaces
{
class LEDs;
class LEDDisplay;
class LevelMeter;
} // namespace Interfaces

/// LED feedback of the map handler: the per-model handlers call these from their LED hooks with the
/// current template and the device's LED, segment-display and level-meter interfaces. Each operation
/// writes values into the interfaces and answers whether any changed; it takes no lock (the callers hold
/// the handler's lock while the template is read). Missing templates, assignments or interfaces change
/// nothing.
class IMapDeviceVisualisationSupport : public IMapDeviceNavigationSupport
{
public:
    /// The LEDs of switches 0 .. count - 1: page-set buttons show their page, others their assignment.
    virtual bool animateButtonLeds(ControllerMap* map, Interfaces::LEDs* leds, unsigned count);
    virtual bool animateLedChain(ControllerMap* map, Interfaces::LEDs* leds, unsigned controlId,
                                 unsigned ledIndex, bool reverse);
    virtual bool animateLedRing(ControllerMap* map, Interfaces::LEDs* leds, unsigned controlId,
                                unsigned ledIndex, bool reverse);
    virtual bool animateLedSegments(ControllerMap* map, Interfaces::LEDDisplay* display, unsigned controlId,
                                    unsigned firstDigit);
    virtual bool animateLevelMeterLeds(const Assignment& assignment, Interfaces::LevelMeter* meter,
                                       unsigned count);
    virtual void animateLevelMeterLeds(ControllerMap* map, unsigned controlId, Interfaces::LevelMeter* meter,
                                       unsigned meterIndex);
    /// The touch strips 0 .. count - 1 on LED chains.
    virtual bool animateTouchStripLeds(ControllerMap* map, Interfaces::LEDs* leds, unsigned count,
                                       bool reverse);
    /// One touch strip on two LED rows and two level meters of the bound controller.
    virtual bool animateTouchStripLeds(const Assignment& assignment, unsigned meterA, unsigned meterB,
                                       unsigned ledA, unsigned ledB, unsigned count, bool interleaved);
    virtual bool supportsHSBFeedbackMode() const;
    virtual bool getColorForAssignment(const Assignment* assignment, LEDColor& color, LEDState& state,
                                       HSBInfo& hsb, const Assignment* fallback) const;
};

} // namespace VX::HWL2
