#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinR6.h"
#include "vx/mapwright/DeckoraScreenDeckModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>

namespace VX
{

/// The Deckora Trelkin R6 in the editor. Its device properties are the display backlight ('DisB'), the LED
/// levels ('LED0', 'LED1') and the start-up mode ('StMM'); a query the unit does not answer yields 0.
struct DeckoraTrelkinR6Device
{
    using tController = HWL2::Deckora::TrelkinR6::Controller;
    using tMapHandler = HWL2::Deckora::TrelkinR6::MapHandler;
    /// "Deckora Trelkin R6"; selected first "KnbFX1Left", "KnbGainC" and "KnbFX1Right"; the touch sensors,
    /// pushes and touch-strip buttons linked to their knobs, encoders and strips.
    static const tDeckoraScreenDeckRow s_aRow;
};

using DeckoraTrelkinR6ModelBase = DeckoraScreenDeckModelBase<DeckoraTrelkinR6Device>;

/// Writes the property to the unit as it is; other codes are ignored. Not reported to the map handler.
template <>
void DeckoraTrelkinR6ModelBase::setModelProperty(const HWL2::MapProperty& property);
/// False, the record untouched, for a code the model does not have; else true, and an integer record
/// gets the unit's value ('DisB': the backlight of display 0).
template <>
bool DeckoraTrelkinR6ModelBase::getModelProperty(HWL2::MapProperty& property) const;
template <>
bool DeckoraTrelkinR6ModelBase::queryModelPropertySupport(std::uint32_t code) const;

using DeckoraTrelkinR6InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR6ModelBase>;
using DeckoraTrelkinR6MasterModel = tSingleMasterModelOf<DeckoraTrelkinR6ModelBase>;

} // namespace VX
