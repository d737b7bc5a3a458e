#pragma once

#include "vx/hwl2/Interfaces/PadControl.h"
#include "vx/hwl2/Timestamp.h"
#include "vx/hwl2/server/PadControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

namespace VX::HWL2::SERVER
{

class IPadControlOwner;

/// The pad interface of a service controller with pads: owns the pad chain, feeds it the pad words of
/// every input report, publishes the resulting events to the focus client as one 'PN' record per report,
/// answers the pad properties that clients read and write, and reads the per-pad compensation data
/// from the device (repairing missing data with the model's averaged values).
///
/// Property requests arrive on client threads while reports arrive on the input path: one lock
/// serialises every use of the chain, so a report always runs on one whole parameter set.
class PadControlImplementation : public Interfaces::PadControl
{
public:
    /// 16 values of report 0xDA, then 16 of report 0xDB.
    using tCompensationTable = std::array<unsigned short, 32>;

    static constexpr std::uint8_t s_nDefaultVelocityCurve = 3;
    static constexpr std::uint8_t s_nMaxVelocityCurve = 6;
    static constexpr std::uint8_t s_nCompensationReportFirst = 0xDA;
    static constexpr std::uint8_t s_nCompensationReportSecond = 0xDB;

    /// `owner` must outlive the interface.
    PadControlImplementation(float sampleRate, IPadControlOwner& owner);
    ~PadControlImplementation() override;

    PadControlImplementation(const PadControlImplementation&) = delete;
    PadControlImplementation& operator=(const PadControlImplementation&) = delete;

    /// The averaged compensation data of the owner's model, or null for a model without them.
    virtual const tCompensationTable*
    getAveragedPadCompensationDataForController(const IPadControlOwner& owner) const;

    /// One report's 32 pad words with the report's time stamp. Nothing happens, and the chain keeps its
    /// state, while the device has no focus client or the sleep-mode client holds the focus.
    void processPads(unsigned short const* words, Timestamp const& time);

    /// The switch-on threshold at sensitivity 1 of the newer pad foils.
    void setNewFoilParams();
    /// Sensitivity 0..1000.
    unsigned short getPadSensitivity() const;
    /// Values above 1000 are ignored.
    void setPadSensitivity(unsigned short sensitivity);
    /// The client-side velocity curve 0..6; the service only keeps it.
    unsigned char getPadVelocity() const;
    /// Values above 6 are ignored.
    void setPadVelocity(unsigned char curve);

    /// Resets the chain (ring, levels, counters); pads held stay on until released.
    void resetPadStates();
    /// Resets the chain, drops the compensation data and sets velocity curve 3; with `resetSensitivity`
    /// also the sensitivity 0.75.
    void forgetPadValues(bool resetSensitivity);
    /// Reads the compensation data from the device and turns compensation on when `enable` is true.
    void readPadCompensationData(bool enable);

    /// 'PadS'; true when the code is handled.
    bool getPadProperty(unsigned int id, float& value) const;
    bool setPadProperty(unsigned int id, float value);
    /// 'PadC', 'PadV' and the threshold parameters; true when the code is handled.
    bool getPadProperty(unsigned int id, unsigned int& value) const;
    bool setPadProperty(unsigned int id, unsigned int value);

    /// The effective thresholds of the chain, all from one parameter set.
    SERVER::PadControl::tThresholds getThresholds() const;

private:
    mutable std::mutex m_mtx;
    std::unique_ptr<SERVER::PadControl> m_pChain;
    std::uint8_t m_nPadVelocity = s_nDefaultVelocityCurve;
    IPadControlOwner& m_rOwner;
};

} // namespace VX::HWL2::SERVER
