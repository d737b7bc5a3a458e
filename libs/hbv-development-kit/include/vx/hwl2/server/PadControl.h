#pragma once

#include "vx/hwl2/ControlEvents.h"
#include "vx/hwl2/server/PadSignalFilters.h"

#include <array>
#include <cstdint>
#include <map>

namespace VX::HWL2::SERVER
{

/// The pad chain of the groove-box controllers: turns the raw readings of 16 pressure-sensitive pads
/// (a 4 x 4 matrix) into pad events. Every frame runs through per-pad compensation of the sensors'
/// spread, a ring of recent frames, the crosstalk canceller and the pressure low-pass filter, then hit,
/// release and pressure detection with thresholds that follow one sensitivity setting, and two response
/// curves. One report carries two frames.
///
/// The chain has no lock of its own: its owner serialises the calls.
class PadControl
{
public:
    static constexpr unsigned s_nPads = 16;
    static constexpr unsigned s_nFramesPerReport = 2;
    /// Raw words of one report.
    static constexpr unsigned s_nWordsPerReport = s_nPads * s_nFramesPerReport;
    /// Room for events that one report needs; more are dropped.
    static constexpr unsigned s_nMaxEventsPerReport = 32;
    static constexpr unsigned s_nThresholdParameters = 8;

    /// A point of a response curve: its value and the slope to the next point.
    struct YS
    {
        float y;
        float slope;
    };
    using tCurve = std::map<float, YS>;

    /// The effective thresholds: pressure T0, switch-on T1, switch-off T2, hit T3.
    struct tThresholds
    {
        float m_fPressure;
        float m_fSwitchOn;
        float m_fSwitchOff;
        float m_fHit;
    };

    explicit PadControl(float const& sampleRate);

    PadControl(const PadControl&) = delete;
    PadControl& operator=(const PadControl&) = delete;

    /// Empties the ring, the filtered levels and the reported pressures and restarts every counter;
    /// switch and hit states, compensation, thresholds and the filters' states stay.
    void init();

    void setSensitivity(float const& sensitivity);
    float getSensitivity() const { return m_fSensitivity; }
    /// Threshold parameter `index` in units of 1/4096: 0/1 pressure, 2/3 switch-off, 4/5 switch-on, 6/7
    /// hit, each at sensitivity 0 and 1. Other indices read 0 and change nothing.
    unsigned int getThresholdParameter(unsigned int index) const;
    void setThresholdParameter(unsigned int index, unsigned int value);
    tThresholds getThresholds() const { return m_aThresholds; }

    /// Two calibration readings per pad (low 12 bits used), 16 values each.
    void setCompensationData(unsigned short const* first, unsigned short const* second);
    /// On only with data present.
    void setCompensation(bool on);
    bool getCompensation() const { return m_bCompensationEnabled; }
    bool hasCompensationData() const { return m_bCompensationData; }
    void resetCompensationData();
    void calcCompensationFactors();
    /// The compensated reading of `pad` for a level 0..1.
    float compensate(unsigned pad, float level) const;
    float getLowGain(unsigned pad) const { return m_aLowGain[pad]; }
    float getHighGain(unsigned pad) const { return m_aHighGain[pad]; }

    /// Processes one report of 32 raw words (bits 12..15 pad, 0..11 reading) and appends its events to
    /// `events`, advancing `count`; at most `s_nMaxEventsPerReport` in all.
    void processPadData(unsigned short const* words, unsigned int& count, PadEvent* events);

    /// The curves as the chain applies them: 0 below `start`, re-based to begin at (start, 0).
    float getVelocity(float peak) const
    {
        return evaluate(m_aVelocityCurve, peak, m_aThresholds.m_fSwitchOn);
    }
    float getPressure(float level) const
    {
        return evaluate(m_aPressureCurve, level, m_aThresholds.m_fPressure);
    }
    static float evaluate(const tCurve& curve, float level, float start);

    /// Frame counts derived from the sample rate.
    int getPressureInterval() const { return m_nPressureInterval; }
    int getBlockFrames() const { return m_nBlockFrames; }
    int getPeakDelay() const { return m_nPeakDelay; }
    int getPeakWindow() const { return m_nPeakWindow; }

private:
    static constexpr unsigned s_nRingSize = 128;
    static constexpr unsigned s_nRingMask = s_nRingSize - 1;
    static constexpr unsigned s_nColumns = 4;
    static constexpr unsigned s_nRows = 4;

    using tPadArray = std::array<float, s_nPads>;
    using tCounterArray = std::array<std::int32_t, s_nPads>;
    using tFlagArray = std::array<bool, s_nPads>;

    void updateThresholds();
    void processFrame(unsigned int& count, PadEvent* events);
    void processRow(unsigned row, unsigned int& count, PadEvent* events);
    /// The largest cancelled value of `pad` over the last W + 1 frames of the ring (at least 0).
    float findPeak(unsigned pad) const;

    alignas(16) tPadArray m_aHighReading{};
    alignas(16) tPadArray m_aLowReading{};
    alignas(16) tPadArray m_aHighGain{};
    alignas(16) tPadArray m_aLowGain{};
    bool m_bCompensationEnabled = false;
    bool m_bCompensationData = false;

    alignas(16) std::array<tPadArray, s_nRingSize> m_aRing{};
    std::int32_t m_nReadIndex = 0;
    std::int32_t m_nWriteIndex = 0;
    CrosstalkCanceller m_aCanceller;
    PressureLPFilter m_aPressureFilter;
    alignas(16) tPadArray m_aFiltered{};

    std::int32_t m_nPressureSteps = 128;
    std::int32_t m_nPressureInterval = 0;
    std::int32_t m_nPressureCounter = 0;
    alignas(16) tPadArray m_aLastPressure{};
    std::int32_t m_nBlockFrames = 0;
    std::int32_t m_nPeakDelay = 0;
    std::int32_t m_nPeakWindow = 0;
    alignas(16) tCounterArray m_aRetrigger{};
    alignas(16) tCounterArray m_aReleaseBlock{};
    alignas(16) tCounterArray m_aPeakDelay{};
    tFlagArray m_aPeakSearch{};
    tFlagArray m_aSwitchState{};
    tFlagArray m_aHitState{};

    tCurve m_aPressureCurve;
    tCurve m_aVelocityCurve;
    float m_fSensitivity = 0.75f;
    std::array<float, s_nThresholdParameters> m_aThresholdParameters{};
    tThresholds m_aThresholds{};
};

} // namespace VX::HWL2::SERVER
