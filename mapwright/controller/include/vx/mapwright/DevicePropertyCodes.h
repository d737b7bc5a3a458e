#pragma once

#include "vx/gp/FourCC.h"
#include "vx/hwl2/PadPropertyIds.h"
#include "vx/hwl2/ProtocolTypes.h"

#include <cstdint>

namespace VX::DETAIL
{

/// The device-property codes the editor's models and preference panels exchange with the units, each
/// written once: those the hardware library names, the LED levels unlit and lit ('LED0', 'LED1'), the
/// display backlight and (left) contrast ('DisB', 'DisC') and the pad sensitivity ('PadS'), then the rest.
using HWL2::PropertyId::s_nDisplayBacklight;
using HWL2::PropertyId::s_nDisplayContrast;
using HWL2::PropertyId::s_nLEDOffLevel;
using HWL2::PropertyId::s_nLEDOnLevel;
using HWL2::PropertyId::s_nPadSensitivity;

/// The unit number a unit stores.
constexpr std::uint32_t s_nPropertyInstanceId = GP::makeFourCC("InID");
/// The unit starts in MIDI mode.
constexpr std::uint32_t s_nPropertyStartupMidi = GP::makeFourCC("StMM");
/// The footswitch contact as the unit knows it, and as the second-generation deck models name it.
constexpr std::uint32_t s_nPropertyFootswitch = GP::makeFourCC("FSMd");
constexpr std::uint32_t s_nPropertyDeckFootswitch = GP::makeFourCC("FSM1");
/// The contrast of the right display of a unit with two ('DisC' is the left one's).
constexpr std::uint32_t s_nPropertyContrastRight = GP::makeFourCC("DisD");
/// The touch sensitivity of the knobs.
constexpr std::uint32_t s_nPropertyTouchSensitivity = GP::makeFourCC("ETSn");

/// The keyboard's own: touch strip sensitivity, the expression pedal's inverted range and swapped
/// contacts, the sustain input's the same and its continuous mode, the number of keys and the root key.
constexpr std::uint32_t s_nPropertyStripTouch = GP::makeFourCC("TSSn");
constexpr std::uint32_t s_nPropertyPedalInvert = GP::makeFourCC("Pdl2");
constexpr std::uint32_t s_nPropertyPedalSwap = GP::makeFourCC("PdlP");
constexpr std::uint32_t s_nPropertySustainInvert = GP::makeFourCC("FS02");
constexpr std::uint32_t s_nPropertySustainSwap = GP::makeFourCC("FS0P");
constexpr std::uint32_t s_nPropertySustainContinuous = GP::makeFourCC("FS0C");
constexpr std::uint32_t s_nPropertyKeys = GP::makeFourCC("Keys");
constexpr std::uint32_t s_nPropertyRootKey = GP::makeFourCC("RKey");

} // namespace VX::DETAIL
