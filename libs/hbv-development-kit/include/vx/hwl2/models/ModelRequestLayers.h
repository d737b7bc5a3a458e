#pragma once

#include "vx/hwl2/DisplayEncoding.h"
#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Interfaces/TableInterfaceImpl.h"
#include "vx/hwl2/ModelRequests.h"
#include "vx/hwl2/PadPropertyIds.h"

#include <cstdint>

// Requests that several models' client controllers send, each as a layer over the model's stack T (a
// `VX::HWL2::Controller` with its LED store and interfaces). They add no data.
namespace VX::HWL2::Interfaces
{

/// 'Cg#' and 'Cs#': the models with a device id.
template <class T>
class DeviceIDClient : public T
{
public:
    using T::T;
    bool getDeviceID(std::uint8_t& id) const override { return HWL2::DETAIL::requestDeviceID(*this, id); }
    void setDeviceID(std::uint8_t id) override { HWL2::DETAIL::sendDeviceID(*this, id); }

protected:
    ~DeviceIDClient() override = default;
};

/// 'eq0': the models with potentiometers ask for every value again.
template <class T>
class PotiQueryClient : public T
{
public:
    using T::T;
    void queryPotiValues() override { HWL2::DETAIL::sendQueryPotiValues(*this); }

protected:
    ~PotiQueryClient() override = default;
};

/// 'Dgs' and 'Dss': whether the device starts in MIDI mode.
template <class T>
class StartupModeClient : public T
{
public:
    using T::T;
    bool getStartupInMidiMode() const { return HWL2::DETAIL::requestStartupInMidiMode(*this); }
    bool setStartupInMidiMode(bool midi) { return HWL2::DETAIL::sendStartupInMidiMode(*this, midi); }

protected:
    ~StartupModeClient() override = default;
};

/// The pad models whose pad sensitivity is a device property.
template <class T>
class PadSensitivityClient : public T, public PadControl
{
public:
    using T::T;
    /// 0.0 when the request fails.
    float getPadSensitivity() const
    {
        float value = 0.0f;
        return this->getFloatProperty(PropertyId::s_nPadSensitivity, value) ? value : 0.0f;
    }
    bool setPadSensitivity(float sensitivity)
    {
        return this->setFloatProperty(PropertyId::s_nPadSensitivity, sensitivity);
    }

protected:
    ~PadSensitivityClient() override = default;
};

/// 480 x 272 displays drawn with bulk requests in format 96; `drawDisplay` ignores the channel and draws
/// without a previous picture.
template <class T>
class BulkDisplayClient : public T
{
public:
    using T::T;
    Display::eDataFormat getDisplayDataFormat() const override
    {
        return Display::eDataFormatCompressedRGB565;
    }
    bool drawDisplay(std::uint32_t display, const UIA::Picture& picture, std::uint32_t,
                     const GP::Rect* rect) override
    {
        return this->drawDisplayEx(display, picture, rect, nullptr);
    }
    bool drawDisplayEx(std::uint32_t display, const UIA::Picture& picture, const GP::Rect* rect,
                       const UIA::Picture* previous) override
    {
        return HWL2::DETAIL::drawBulk(*this, display, picture, rect, previous);
    }

protected:
    ~BulkDisplayClient() override = default;
};

} // namespace VX::HWL2::Interfaces
