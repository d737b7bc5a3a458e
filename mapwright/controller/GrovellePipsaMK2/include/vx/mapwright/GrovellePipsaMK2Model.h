#pragma once

#include "vx/hwl2/Subscription.h"
#include "vx/hwl2/maps/Grovelle/GrovellePipsaMK2MapHandler.h"
#include "vx/hwl2/models/GrovellePipsaMK2.h"
#include "vx/mapwright/GrovellePipsaModelCommon.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>
#include <string>

namespace VX
{

/// The editing model of the Grovelle Pipsa MK2: the Pipsa's model, with "Control" beside "Main" and a
/// colour for each pad page.
class GrovellePipsaMK2ModelBase
    : public DETAIL::PipsaModel<HWL2::GrovellePipsaMK2::Controller, HWL2::GrovellePipsaMK2::MapHandler>
{
public:
    /// The argument is the framework's unit id; the MK2 has only unit 0.
    explicit GrovellePipsaMK2ModelBase(unsigned);

    /// The special actions and the Shift-click ranges ("Control", "Main" the second).
    bool init() override;
    std::uint32_t getUSBProductID() const override;
    /// "Grovelle Pipsa MK2".
    std::string getControllerName() const override;
    /// The colour of the current template's current pad page, kept by the map handler.
    void setCurrentGroupPageColor(unsigned colour) override;
    unsigned getCurrentGroupPageColor() const override;

    /// Display 0's backlight, 0 to 100 ('DisB').
    void setDisplayBacklight(int value);
    /// A display's contrast, 0 to 1 ('DisC').
    void setDisplayContrast(float value, int display);
    /// The pads' sensitivity, 0 to 1 ('PadS').
    void setPadSensitivity(float value);

protected:
    ~GrovellePipsaMK2ModelBase() override;
};

using GrovellePipsaMK2InstanceModel = tSingleInstanceModelOf<GrovellePipsaMK2ModelBase>;
using GrovellePipsaMK2MasterModel = tSingleMasterModelOf<GrovellePipsaMK2ModelBase>;

} // namespace VX
