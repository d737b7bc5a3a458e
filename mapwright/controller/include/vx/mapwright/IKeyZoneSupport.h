#pragma once

#include "vx/mapwright/Multiple.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The key zones of a model whose device splits its keys into zones: what the inspector reads and
/// edits of the selected zones. A model offers it through `Model::getKeyZoneSupport`; the inspector
/// asks for it instead of knowing the device. Main thread.
class IKeyZoneSupport
{
public:
    virtual ~IKeyZoneSupport();

    virtual std::uint32_t getNumSelectedKeyZones() const = 0;
    virtual Multiple<std::string> getSelectedKeyZoneLabel() const = 0;
    /// False, changing nothing, for an empty label.
    virtual bool setSelectedKeyZoneLabel(const std::string& label) = 0;
    virtual Multiple<bool> isSelectedKeyZoneOff() const = 0;
    virtual void switchSelectedKeyZoneOff() = 0;
    virtual void switchSelectedKeyZoneOn() = 0;
    virtual Multiple<std::uint32_t> getSelectedKeyZoneColor() const = 0;
    /// False, changing nothing, for a colour index the device does not have.
    virtual bool setSelectedKeyZoneColor(std::uint32_t color) = 0;
    virtual Multiple<std::uint32_t> getSelectedKeyZoneChannel() const = 0;
    /// False, changing nothing, above the last MIDI channel.
    virtual bool setSelectedKeyZoneChannel(std::uint32_t channel) = 0;
    virtual Multiple<std::int32_t> getSelectedKeyZoneTranspose() const = 0;
    virtual void setSelectedKeyZoneTranspose(std::int32_t transpose) = 0;
    virtual Multiple<std::uint32_t> getSelectedKeyZoneVelocityCurve() const = 0;
    virtual void setSelectedKeyZoneVelocityCurve(std::uint32_t curve) = 0;
    virtual Multiple<std::uint32_t> getSelectedKeyZoneLowerKey() const = 0;
    virtual Multiple<std::uint32_t> getSelectedKeyZoneUpperKey() const = 0;
};

} // namespace VX
