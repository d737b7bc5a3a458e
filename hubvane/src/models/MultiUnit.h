#pragma once

// What the models that run up to four units at once (P4, K2, K2 MK2, Zentro) keep alike: the unit's device
// ID, stored in the device's flash, names its preference keys, its virtual MIDI port and its map handler.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace VX::HWL2::SERVER
{

class ControllerBase;

namespace MultiUnit
{

/// 0..3, and 255 (read back as 0); never the current ID again.
bool acceptsDeviceID(std::uint8_t id, std::uint8_t current);
/// The device ID of a stored block's ID byte: anything but 0..3 is unit 0.
std::uint8_t deviceIDFromBlock(std::uint8_t stored);
/// "<name>-<id>", the prefix of the unit's preference keys.
std::string unitPrefix(const std::string& name, std::uint8_t id);
/// "<name> - <id + 1>": units 0..3 are numbered 1..4.
std::string portName(const std::string& name, std::uint8_t id);
/// Traces the change in "HWL.Server.Device" when that group is enabled.
void traceDeviceIDChange(const ControllerBase& controller, std::uint8_t from, std::uint8_t to);
/// Stores `id` in `stored` when it is accepted, tracing the change; true when it changed (the caller
/// writes it to the device).
bool changeDeviceID(const ControllerBase& controller, std::atomic<std::uint8_t>& stored, std::uint8_t id);

/// Where one potentiometer's calibration sits in a user data block.
struct tCalibrationField
{
    std::uint32_t nPoti;
    std::size_t nOffset;
    /// Minimum, centre, maximum; else minimum and maximum.
    bool bCenter;
};

} // namespace MultiUnit

} // namespace VX::HWL2::SERVER
