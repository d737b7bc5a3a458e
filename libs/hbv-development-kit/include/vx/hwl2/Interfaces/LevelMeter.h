#pragma once

#include <cstdint>

namespace VX::HWL2::Interfaces
{

/// Level meters of the models that have them.
class LevelMeter
{
public:
    virtual ~LevelMeter() = default;

    virtual std::uint32_t getLevelMeterCount() const = 0;
    /// Sets a meter to a level 0..1, as peak or not; true when it changed.
    virtual bool setLevelMeter(std::uint32_t meter, float level, bool peak) = 0;
};

} // namespace VX::HWL2::Interfaces
