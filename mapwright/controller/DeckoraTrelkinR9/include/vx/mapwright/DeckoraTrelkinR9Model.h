#pragma once

#include "vx/hwl2/maps/Deckora/TrelkinScreenModels.h"
#include "vx/hwl2/models/Deckora/TrelkinR9.h"
#include "vx/mapwright/DeckoraScreenDeckModel.h"
#include "vx/mapwright/SingleControllerModels.h"

#include <cstdint>

namespace VX
{

/// The Deckora Trelkin R9 in the editor. Its device properties are the display backlight ('DisB'), the LED
/// levels ('LED0', 'LED1'), the start-up mode ('StMM') and the touch sensitivity of four touch groups, each
/// a pair of codes ('NT0l'/'NT0r', 'ET0l'/'ET0r', 'PT0l'/'PT0r', 'FT0l'/'FT0r') that stands for one setting
/// of both halves of the unit. A query the unit does not answer yields the preset (1 for the touch groups,
/// else 0).
struct DeckoraTrelkinR9Device
{
    using tController = HWL2::Deckora::TrelkinR9::Controller;
    using tMapHandler = HWL2::Deckora::TrelkinR9::MapHandler;
    /// "Deckora Trelkin R9"; selected first "BtnSelectButtonLeft", "KnbGainCMixer" and
    /// "BtnSelectButtonRight"; the touch sensors and pushes linked to their knobs, encoders, faders and touch
    /// strips.
    static const tDeckoraScreenDeckRow s_aRow;
};

using DeckoraTrelkinR9ModelBase = DeckoraScreenDeckModelBase<DeckoraTrelkinR9Device>;

/// Writes the property to the unit; a touch group's code writes both halves of the group and reports the
/// value under the left half's code to the map handler. Other codes are ignored.
template <>
void DeckoraTrelkinR9ModelBase::setModelProperty(const HWL2::MapProperty& property);
/// False, the record untouched, for a code the model does not have; else true, and an integer record
/// gets the unit's value (a touch group's left half for either code).
template <>
bool DeckoraTrelkinR9ModelBase::getModelProperty(HWL2::MapProperty& property) const;
template <>
bool DeckoraTrelkinR9ModelBase::queryModelPropertySupport(std::uint32_t code) const;

using DeckoraTrelkinR9InstanceModel = tSingleInstanceModelOf<DeckoraTrelkinR9ModelBase>;
using DeckoraTrelkinR9MasterModel = tSingleMasterModelOf<DeckoraTrelkinR9ModelBase>;

} // namespace VX
