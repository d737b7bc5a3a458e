#pragma once

#include <array>
#include <cstdint>

namespace VX::HWL2::SERVER
{

namespace DETAIL
{

/// A parameter of a filter block: its value and whether `endInit` is to take it.
struct tFilterParameter
{
    float m_fValue = 0.0f;
    float m_fChanged = 0.0f;
};

/// The common frame of the pad filter blocks: the sample rate, the parameters, 16 inputs and 16 outputs,
/// and per pad a cascade of four first-order sections of one cut-off. `endInit` turns the parameters into
/// coefficients; the blocks differ in the kind of section and in what they make of the cascade's result.
class PadFilterBlock
{
public:
    static constexpr unsigned s_nPads = 16;
    static constexpr unsigned s_nSections = 4;

    /// Parameters shared by both blocks; the canceller has more after these.
    enum eParameter : unsigned
    {
        eParameterOrder = 0,
        /// Cut-off as a fraction of half the sample rate.
        eParameterCutoff = 1,
    };

    /// Sample rate 0, every parameter, state, input and output 0.
    void clear();
    void setSampleRate(float rate) { m_fSampleRate = rate; }
    /// Sets a parameter and marks it for `endInit`.
    void setParameter(unsigned index, float value);
    float getParameter(unsigned index) const { return m_aParameters[index].m_fValue; }

    float* getInputs() { return m_aInputs.data(); }
    const float* getOutputs() const { return m_aOutputs.data(); }

    /// The coefficients of the sections: feedback, feed-forward.
    float getFeedback() const { return m_fA; }
    float getFeedForward() const { return m_fB; }

protected:
    static constexpr unsigned s_nMaxParameters = 5;

    /// Takes the changed parameters and computes the coefficients; `highPass` chooses the section kind.
    void initSections(bool highPass);
    /// Runs the pad's input through all four sections; returns the output of section `order` (1..4).
    float runCascade(unsigned pad, float input);
    /// The order parameter as a section count 1..4.
    unsigned getSectionCount() const;

    float m_fSampleRate = 0.0f;
    std::array<tFilterParameter, s_nMaxParameters> m_aParameters{};
    std::array<float, s_nMaxParameters> m_aWorking{};
    alignas(16) std::array<float, s_nPads> m_aInputs{};
    alignas(16) std::array<float, s_nPads> m_aOutputs{};

private:
    struct tSectionState
    {
        float m_fPreviousInput = 0.0f;
        float m_fPreviousOutput = 0.0f;
    };

    bool m_bHighPass = false;
    float m_fA = 0.0f;
    float m_fB = 0.0f;
    /// Feed-forward of the previous input: +b for the low-pass, -b for the high-pass section.
    float m_fB1 = 0.0f;
    unsigned m_nResultSection = 1;
    std::array<std::array<tSectionState, s_nSections>, s_nPads> m_aStates{};
};

} // namespace DETAIL

/// Removes from every pad the share of a strong strike that leaks in from the other pads: it follows the
/// fast rise of each pad's signal (one high-pass section and an envelope that falls linearly) and takes a
/// steep power of it, times the coupling, from all other pads.
class CrosstalkCanceller : public DETAIL::PadFilterBlock
{
public:
    enum eCancellerParameter : unsigned
    {
        /// Fall of the envelope per frame.
        eParameterEnvelopeFall = 2,
        eParameterExponent = 3,
        eParameterCoupling = 4,
    };

    /// Clears everything including the envelopes.
    void clear();
    void endInit();
    /// Clears the block, gives it the sample rate and the pad chain's parameters (one section, cut-off
    /// 0.025, envelope fall 0.0025 per frame, exponent 4, coupling 0.3) and initialises it.
    void setUpForPads(float sampleRate);
    void processAudio();

    float getEnvelope(unsigned pad) const { return m_aEnvelopes[pad]; }

private:
    alignas(16) std::array<float, s_nPads> m_aEnvelopes{};
    alignas(16) std::array<float, s_nPads> m_aTerms{};
};

/// Smooths the cancelled pad signals into the level that the detection looks at (low-pass sections).
class PressureLPFilter : public DETAIL::PadFilterBlock
{
public:
    void endInit() { initSections(false); }
    /// Clears the block, gives it the sample rate and the pad chain's parameters (two sections, cut-off
    /// 0.08) and initialises it.
    void setUpForPads(float sampleRate);
    void processAudio();
};

} // namespace VX::HWL2::SERVER
