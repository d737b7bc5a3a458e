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
};

/// The decks whose client is its request layers over one row: LEDs up to level 127, and calibration by
/// potentiometer group. The device's `Controller` adds only what its row cannot say (its display count).
template <class TBase, const tPotiGroupDeckRow& TRow>
class PotiGroupDeckClient : public TBase
{
public:
    PotiGroupDeckClient() : TBase(TRow.rConfig, TRow.nProductId) { this->setMaxLEDLevel(127); }
    /// Each device's final `Controller` stops the connection first (idempotent here): the thread calls
    /// virtual functions the final class overrides.
    ~PotiGroupDeckClient() override { this->shutdown(); }

    /// One 'osO' per potentiometer of the group; false and nothing sent for a group the model does not
    /// have, false too when one of them was not delivered.
    bool calibratePotiGroup(std::uint32_t group, std::uint32_t mode)
    {
        return HWL2::DETAIL::sendPotiGroupCalibration(*this, TRow.aGroups.pData, TRow.aGroups.nSize, group,
                                                      mode);
    }
};

} // namespace VX::HWL2::Deckora::DETAIL
