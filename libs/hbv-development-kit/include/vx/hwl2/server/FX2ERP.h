#pragma once

#include <cstdint>

namespace VX::HWL2::SERVER
{

/// What an FX2 encoder asks of the controller that owns it.
class IFX2ERPOwner
{
public:
    virtual ~IFX2ERPOwner() = default;

    /// The model's minimum difference of the phase bytes, the base of the encoders' change gate.
    virtual std::uint8_t getERPMinDiff() const = 0;
};

/// Decoder of one endless encoder of an FX2 controller, whose encoders deliver two analogue phase
/// signals as two bytes per sample. The decoder turns them into an angle, counts whole turns, holds back
/// noise with a change gate and reports the movement in whole steps of 1/steps revolution, with the
/// opposite sign of the angle's movement. The first sample after construction or `forgetValue` primes.
class FX2ERP
{
public:
    /// `owner` is asked for the minimum difference on every sample; it must outlive the decoder.
    FX2ERP(const IFX2ERPOwner* owner, int index);

    /// Steps per revolution, 1..1000 (0 becomes 1, larger values 1000).
    void setResolution(unsigned int steps);
    /// The largest and the smallest value of the phase signals.
    void setERPPeaks(short high, short low);

    /// Feeds the phase bytes of one sample; true with the movement in `delta` when at least one step is
    /// to be reported.
    bool calculate(unsigned char a, unsigned char b, float& delta);
    /// The change gate of `calculate`: true when the sample counts as a change.
    bool hasChanged(unsigned char a, unsigned char b);

    /// Stores the touch threshold (1 - sensitivity) x 255; true when it changed.
    bool setTouchSensitivity(float sensitivity);
    /// True when the stored threshold changed.
    bool setTouchThresholdUC(unsigned char threshold);
    unsigned char getTouchThreshold() const { return m_nTouchThreshold; }

    /// The next sample primes; turns, reported position and the gate's history stay.
    void forgetValue() { m_dLastAngle = s_dNoAngle; }

    unsigned int getResolution() const { return m_nSteps; }
    void getERPPeaks(short& high, short& low) const
    {
        high = m_nHighPeak;
        low = m_nLowPeak;
    }
    int getIndex() const { return m_nIndex; }

private:
    static constexpr double s_dNoAngle = -999.0;

    /// The angle 0..1 of a sample from the two phase bytes and the peaks; 0 when the peaks coincide.
    float calcAngle(int a, int b) const;

    const IFX2ERPOwner* m_pOwner;
    std::int32_t m_nIndex;
    std::uint32_t m_nSteps = 400;
    double m_dMinStep = 1.0 / 400;
    std::int16_t m_nHighPeak = 268;
    std::int16_t m_nLowPeak = -7;
    std::uint8_t m_nTouchThreshold = 110;
    double m_dSampleRate = 100.0;
    std::uint32_t m_nReportWindow = 200;
    double m_dLastAngle = s_dNoAngle;
    std::int32_t m_nTurns = 0;
    double m_dReportedPosition = 0.0;
    std::uint8_t m_nPrevA = 0;
    std::uint8_t m_nPrevB = 0;
    std::uint8_t m_nAcceptedA = 0;
    std::uint8_t m_nAcceptedB = 0;
    std::uint32_t m_nTimeSinceAccepted = 0;
    std::int32_t m_nDirA = 0;
    std::int32_t m_nDirB = 0;
    std::int32_t m_nAcceptedDirA = 0;
    std::int32_t m_nAcceptedDirB = 0;
};

} // namespace VX::HWL2::SERVER
