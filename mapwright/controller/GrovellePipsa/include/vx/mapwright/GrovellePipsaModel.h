#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMapHandler.h"
#include "vx/hwl2/models/GrovellePipsa.h"
#include "vx/mapwright/GrovellePipsaModelCommon.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Grovelle Pipsa: a single unit with knob and pad pages and the display and
/// pad settings of its preference panel.
class GrovellePipsaModelBase
    : public DETAIL::PipsaModel<HWL2::GrovellePipsa::Controller, HWL2::GrovellePipsa::MapHandler>
{
public:
    /// The argument is the framework's unit id; the Pipsa has only unit 0.
    explicit GrovellePipsaModelBase(unsigned);

    /// The special actions and the Shift-click ranges ("Main", "Enter" the second).
    bool init() override;
    std::uint32_t getUSBProductID() const override;
    /// "Grovelle Pipsa".
    std::string getControllerName() const override;

    /// Display 0's backlight, 0 to 100 ('DisB').
    void setBrightness(int value);
    /// A display's contrast, 0 to 1 ('DisC').
    void setContrast(float value, int display);
    /// The pads' sensitivity, 0 to 1 ('PadS').
    void setPadSensitivity(float value);

protected:
    ~GrovellePipsaModelBase() override;
};

using GrovellePipsaInstanceModel = tSingleInstanceModelOf<GrovellePipsaModelBase>;
using GrovellePipsaMasterModel = tSingleMasterModelOf<GrovellePipsaModelBase>;

} // namespace VX
