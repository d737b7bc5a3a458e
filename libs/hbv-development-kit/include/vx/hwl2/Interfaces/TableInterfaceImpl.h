#pragma once

#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/LEDTable.h"
#include "vx/hwl2/Interfaces/LevelMeter.h"

#include <cstdint>

namespace VX::HWL2::Interfaces
{

/// The parts of a model's `InterfaceImpl` that answer from the model's LED table `D`. T is the client
/// controller (or the service's controller) with its LED store; these add no data.

/// LED descriptions, the controls' LEDs and the model's palette.
template <class T, const DETAIL::tModelLEDTable& D>
class TableLEDsImpl : public T
{
public:
    using T::T;

    bool getLEDInfo(LEDInfo& info) const override { return DETAIL::describeLED(D, info); }
    bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info) const override
    {
        return DETAIL::findControlLED(D, type, index, info);
    }
    const ColorPalette* getColorPalette() const override { return DETAIL::paletteOf(D); }

protected:
    ~TableLEDsImpl() override = default;
};

/// The model's level meters.
template <class T, const DETAIL::tModelLEDTable& D>
class TableLevelMetersImpl : public T, public LevelMeter
{
public:
    using T::T;

    LevelMeter* getLevelMeterInterface() override { return this; }
    std::uint32_t getLevelMeterCount() const override { return std::uint32_t(D.aMeters.nSize); }
    bool setLevelMeter(std::uint32_t meter, float level, bool clip) override
    {
        return DETAIL::setLevelMeter(*this, D, meter, level, clip);
    }

protected:
    ~TableLevelMetersImpl() override = default;
};

/// The model's seven-segment LED displays.
template <class T, const DETAIL::tModelLEDTable& D>
class TableLEDDisplaysImpl : public T, public LEDDisplay
{
public:
    using T::T;

    LEDDisplay* getLEDDisplayInterface() override { return this; }
    std::uint32_t getLEDDisplayCount() const override { return D.aDisplays.nCount; }
    bool setLEDDisplayContent(std::uint32_t display, std::uint8_t segments) override
    {
        return DETAIL::setLEDDisplayContent(*this, D, display, segments);
    }

protected:
    ~TableLEDDisplaysImpl() override = default;
};

} // namespace VX::HWL2::Interfaces
