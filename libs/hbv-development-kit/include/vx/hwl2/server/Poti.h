#pragma once

#include <atomic>
#include <cstdint>

namespace VX::HWL2::SERVER
{

/// Decoder of one potentiometer (knob or fader) with a 12-bit reading: a normalised value 0..1 with a
/// jitter gate, a margin at both ends of the travel and, unless switched off, a flat centre zone that
/// reads exactly 0.5. It records its calibration (minimum, centre, maximum) while the user moves it, and
/// takes a calibration only when it passes a plausibility check.
class Poti
{
public:
    enum eCalibrationMode : std::uint32_t
    {
        eCalibrationNone = 0,
        eCalibrationMinimum = 1,
        eCalibrationMaximum = 2,
        eCalibrationCenter = 3,
        eCalibrationBackup = 41,
        eCalibrationRestore = 42,
        eCalibrationDefaults = 43,
    };

    /// Marks the absence of a raw value; 12-bit readings never reach it.
    static constexpr std::int32_t s_nNoValue = (1 << 28) - 1;
    static constexpr std::int32_t s_nDefaultMinimum = 16;
    static constexpr std::int32_t s_nDefaultMaximum = 4080;
    static constexpr std::int32_t s_nDefaultCenter = 2048;

    explicit Poti(unsigned int index) : m_nIndex(index) {}

    /// True makes the curve linear (no centre zone).
    void disableCenter(bool disable)
    {
        m_bCenterDisabled = disable;
        noteSettingsChange();
    }

    /// Feeds one raw value; true when the normalised value written to `out` is to be reported.
    bool calculate(int raw, float& out);
    /// Starts or ends a calibration step; 0 (and every mode but 1, 2, 3 and 41) ends it with the check.
    void calibrate(eCalibrationMode mode);

    void getCalibrationValues(int& minimum, int& center, int& maximum) const;
    void getCalibrationValues(int& minimum, int& maximum) const;
    /// Each value limited to 0..4095, then checked like the end of a calibration.
    void setCalibrationValues(int minimum, int center, int maximum);
    void setCalibrationValues(int minimum, int maximum);

    /// No value, mode 0, default calibration and backup; the query-pending flag stays.
    void forgetValue();

    eCalibrationMode getCalibrationMode() const { return m_eMode; }
    bool hasValue() const { return m_nAcceptedValue != s_nNoValue; }
    std::int32_t getAcceptedValue() const { return m_nAcceptedValue; }
    float getLastOutput() const { return m_fLastOutput; }
    /// Set when a client queried every value while this one had none: the first value is then reported.
    void setQueryPending()
    {
        m_bQueryPending = true;
        noteSettingsChange();
    }
    bool isQueryPending() const { return m_bQueryPending; }

    /// Grows with every change of any potentiometer other than by `calculate` (calibration, forgetting,
    /// a query). Fed the raw value it was fed last, a potentiometer reports nothing and changes nothing
    /// unless one of these came in between: a reader may skip its unchanged readings while the count
    /// stays where it was.
    static std::uint64_t getSettingsChangeCount()
    {
        return s_nSettingsChanges.load(std::memory_order_acquire);
    }

private:
    /// The plausibility check; a failing calibration gives way to the defaults.
    void checkCalibration();
    /// Counted after the change, so that a reader that saw the new count reads the new settings.
    static void noteSettingsChange() { s_nSettingsChanges.fetch_add(1, std::memory_order_acq_rel); }
    struct tSettingsChange
    {
        ~tSettingsChange() { noteSettingsChange(); }
    };

    static std::atomic<std::uint64_t> s_nSettingsChanges;

    std::uint32_t m_nIndex;
    bool m_bCenterDisabled = false;
    eCalibrationMode m_eMode = eCalibrationNone;
    std::int32_t m_nLastRawValue = s_nNoValue;
    std::int32_t m_nAcceptedValue = s_nNoValue;
    float m_fLastOutput = 0.5f;
    bool m_bInCenterZone = false;
    std::int32_t m_nMinimum = s_nDefaultMinimum;
    std::int32_t m_nMaximum = s_nDefaultMaximum;
    std::int32_t m_nCenter = s_nDefaultCenter;
    std::int32_t m_nBackupMinimum = s_nDefaultMinimum;
    std::int32_t m_nBackupMaximum = s_nDefaultMaximum;
    std::int32_t m_nBackupCenter = s_nDefaultCenter;
    bool m_bQueryPending = false;
};

} // namespace VX::HWL2::SERVER
