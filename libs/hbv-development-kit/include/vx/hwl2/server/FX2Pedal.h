#pragma once

#include <cstdint>

namespace VX::HWL2::SERVER
{

/// Decoder of one pedal input of an FX2 controller: a continuous value 0..1 (expression pedal) or on and
/// off (foot switch). It learns the pedal's travel while played (automatic calibration) or during an
/// explicit calibration, keeps margins at both ends, holds back small changes and, for a foot switch,
/// takes the switch's first movement away from where it rested as "on", whatever its polarity.
class FX2Pedal
{
public:
    explicit FX2Pedal(unsigned int index) : m_nIndex(index) {}

    /// Feeds one raw reading; true when the value written to `out` is to be reported.
    bool calculate(unsigned int raw, float& out);
    unsigned int getIndex() const { return m_nIndex; }
    /// The next reading is a first reading again; the learned ends and the switch polarity stay.
    void forgetValue();

    /// The largest raw value (4095 for 12-bit inputs).
    void setInputBitRange(unsigned int range) { m_nInputRange = range; }
    void setSampleTip(bool sampleTip) { m_bSampleTip = sampleTip; }
    void setAsSwitch(bool asSwitch) { m_bAsSwitch = asSwitch; }
    void setAutoCalibrate(bool autoCalibrate) { m_bAutoCalibrate = autoCalibrate; }
    bool getSampleTip() const { return m_bSampleTip; }
    bool getAsSwitch() const { return m_bAsSwitch; }
    bool getAutoCalibrate() const { return m_bAutoCalibrate; }

    void getLowHighPosition(double& low, double& high) const;
    void setLowHighPosition(double low, double high);

    /// Starts an explicit calibration: the ends collapse to the last output and widen to the extremes
    /// reached; nothing is reported until `stopCalibration`.
    void recalibrate();
    void stopCalibration() { m_bCalibrating = false; }
    bool isCalibrating() const { return m_bCalibrating; }

private:
    bool calculateSwitch(double d, double span, float& out);
    bool calculateContinuous(double d, double span, float& out);

    std::uint32_t m_nIndex;
    bool m_bHasValue = false;
    bool m_bAutoCalibrate = true;
    bool m_bCalibrating = false;
    bool m_bSampleTip = true;
    std::uint32_t m_nInputRange = 4095;
    bool m_bAsSwitch = false;
    bool m_bFirstSwitchPending = true;
    bool m_bSwitchState = false;
    bool m_bSwitchInverted = false;
    std::int32_t m_nLastRawValue = -1;
    double m_dLastOutput = 0.0;
    double m_dHysteresis = 0.005;
    double m_dHighPosition = -1.0;
    double m_dLowPosition = -1.0;
};

} // namespace VX::HWL2::SERVER
