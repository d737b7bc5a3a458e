#pragma once

#include "vx/hwl2/ControllerUIConfig.h"
#include "vx/hwl2/Interfaces/LEDTable.h"
#include "vx/hwl2/ModelRequests.h"

#include <cstdint>

namespace VX::HWL2::Deckora::DETAIL
{

/// What sets one deck of the family apart for the client: its counts, its product id and its lists of
/// potentiometers that calibrate together (group n is the n-th list). One constexpr row per device, in
/// the device's own source file.
struct tPotiGroupDeckRow
{
    const ControllerUIConfig& rConfig;
    std::uint32_t nProductId;
    Interfaces::DETAIL::tSpan<Interfaces::DETAIL::tSpan<std::uint8_t>> aGroups;
    /// The decks with jog wheels take LED levels up to 31 only.
    std::uint8_t nMaxLEDLevel = 127;
};

/// The decks whose client is its request layers over one row: LEDs up to the row's level, and calibration by
/// potentiometer group. The device's `Controller` adds only what its row cannot say (its display count).
template <class TBase, const tPotiGroupDeckRow& TRow>
class PotiGroupDeckClient : public TBase
{
public:
    PotiGroupDeckClient() : TBase(TRow.rConfig, TRow.nProductId) { this->setMaxLEDLevel(TRow.nMaxLEDLevel); }
    /// One 'osO' per potentiometer of the group; false and nothing sent for a group the model does not
    /// have, false too when one of them was not delivered.
    bool calibratePotiGroup(std::uint32_t group, std::uint32_t mode)
    {
        return HWL2::DETAIL::sendPotiGroupCalibration(*this, TRow.aGroups.pData, TRow.aGroups.nSize, group,
                                                      mode);
    }

protected:
    ~PotiGroupDeckClient() override = default;
};

/// The decks with jog wheels: calibration by group and of each wheel.
template <class TBase, const tPotiGroupDeckRow& TRow>
class JogwheelDeckClient : public PotiGroupDeckClient<TBase, TRow>
{
public:
    /// Wheel 0 is the left one, 1 the right one.
    bool calibrateJogwheel(std::uint32_t wheel, std::uint32_t mode)
    {
        return HWL2::DETAIL::sendJogwheelCalibration(*this, wheel, mode);
    }
    /// `state` is 255 unless the request succeeds.
    bool getJogwheelCalibrationState(std::uint32_t wheel, std::uint32_t& state) const
    {
        return HWL2::DETAIL::requestJogwheelCalibrationState(*this, wheel, state);
    }

protected:
    ~JogwheelDeckClient() override = default;
};

/// The add-on units and mixers over one row: LEDs up to level 127, and calibration of every potentiometer
/// at once.
template <class TBase, const tPotiGroupDeckRow& TRow>
class AddOnClient : public TBase
{
public:
    AddOnClient() : TBase(TRow.rConfig, TRow.nProductId) { this->setMaxLEDLevel(127); }
    bool calibrate(std::uint32_t mode) { return HWL2::DETAIL::sendPotiCalibration(*this, nullptr, 1, mode); }

protected:
    ~AddOnClient() override = default;
};

/// An add-on unit that calibrates its row's lists of potentiometers one at a time too.
template <class TBase, const tPotiGroupDeckRow& TRow>
class GroupAddOnClient : public AddOnClient<TBase, TRow>
{
public:
    /// One 'osO' per potentiometer of the group; false and nothing sent for a group not listed.
    bool calibrateGroup(std::uint32_t group, std::uint32_t mode)
    {
        return HWL2::DETAIL::sendPotiGroupCalibration(*this, TRow.aGroups.pData, TRow.aGroups.nSize, group,
                                                      mode);
    }

protected:
    ~GroupAddOnClient() override = default;
};

} // namespace VX::HWL2::Deckora::DETAIL
