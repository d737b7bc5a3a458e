#pragma once

#include "vx/gp/Rect.h"
#include "vx/hwl2/Interfaces/LEDTable.h"

#include <cstddef>
#include <cstdint>

namespace VX::UIA
{
class Picture;
} // namespace VX::UIA

namespace VX::HWL2
{

class Controller;

/// The requests that only some models' client controllers send, and their display encodings, written once
/// for every model (each model's `Controller` forwards to them).
namespace DETAIL
{

// Display settings, each with the failure value when there is no connection or the request fails.
float requestDisplayContrast(const Controller& controller, std::uint32_t display);
bool sendDisplayContrast(const Controller& controller, std::uint32_t display, float contrast);
std::uint32_t requestDisplayBacklight(const Controller& controller, std::uint32_t display);
bool sendDisplayBacklight(const Controller& controller, std::uint32_t display, std::uint32_t level);
bool requestDisplayInverted(const Controller& controller, std::uint32_t display);
bool sendDisplayInverted(const Controller& controller, std::uint32_t display, bool inverted);

/// 'Cg#': the id byte at +16 on success; `id` unchanged otherwise.
bool requestDeviceID(const Controller& controller, std::uint8_t& id);
/// 'Cs#'.
void sendDeviceID(const Controller& controller, std::uint8_t id);
/// 'eq0' for every potentiometer.
bool sendQueryPotiValues(const Controller& controller);
/// 'Dgs' with the product id: true when the device starts in MIDI mode.
bool requestStartupInMidiMode(const Controller& controller);
/// 'Dss' with the product id and 'MIDI' or 'APP '.
bool sendStartupInMidiMode(const Controller& controller, bool midi);
/// One 'osO' per potentiometer of the list, in list order; whether all were delivered (false for none).
bool sendPotiCalibration(const Controller& controller, const std::uint8_t* potis, std::size_t count,
                         std::uint32_t mode);
/// `sendPotiCalibration` for group `group` of a model's table of potentiometer lists; false and nothing
/// sent for a group the table lacks.
bool sendPotiGroupCalibration(const Controller& controller,
                              const Interfaces::DETAIL::tSpan<std::uint8_t>* groups, std::size_t count,
                              std::uint32_t group, std::uint32_t mode);
/// 'jsO' for one jog wheel.
bool sendJogwheelCalibration(const Controller& controller, std::uint32_t wheel, std::uint32_t mode);
/// 'jgO': `state` is 255 first, the reply word on success.
bool requestJogwheelCalibrationState(const Controller& controller, std::uint32_t wheel, std::uint32_t& state);

// Display drawing. Each needs a connection and the focus and refuses an area outside the picture; true
// when the service answers the draw with 'true'.

/// Two 256 x 64 one-bit displays side by side in one picture 512 wide: 8 pixels per byte, the first in
/// bit 7, a pixel set when the top bit of its `channel` byte is clear; the rectangle sent in byte columns.
bool drawMonoRows(const Controller& controller, std::uint32_t display, const UIA::Picture& picture,
                  std::uint32_t channel, const GP::Rect* rect);
/// One 128 x 64 ST7565P display: page data.
bool drawST7565P(const Controller& controller, const UIA::Picture& picture, std::uint32_t channel,
                 const GP::Rect* rect);
/// Two 255 x 64 ST7529 displays side by side: three pixels in two bytes.
bool drawST7529(const Controller& controller, std::uint32_t display, const UIA::Picture& picture,
                std::uint32_t channel, const GP::Rect* rect);
/// A 480 x 272 bulk display in format 96, units compared against `previous` when given.
bool drawBulk(Controller& controller, std::uint32_t display, const UIA::Picture& picture,
              const GP::Rect* rect, const UIA::Picture* previous);

} // namespace DETAIL
} // namespace VX::HWL2
