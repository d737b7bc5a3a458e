/*
 * Filters the levels of the pads one frame at a time, with separate states per pad. PadFilterBlock
 * holds parameters, coefficients and a cascade of first-order sections. CrosstalkCanceller uses it
 * as a high-pass to follow sudden rises and subtracts a share of them from the other pads, and
 * PressureLPFilter uses it as a low-pass for smoothing. Callers set up first, then per frame fill
 * the inputs, call processAudio and read the outputs.
 */
#include "vx/hwl2/server/PadSignalFilters.h"

#include <algorithm>
#include <cmath>

namespace VX::HWL2::SERVER
{

namespace
{

/// Added to every stored state, so that decaying states never become denormal numbers.
constexpr float s_fAntiDenormal = 1e-18f;
/// An envelope at or below this contributes nothing.
constexpr float s_fEnvelopeFloor = 0.00001f;

} // namespace

namespace DETAIL
{

void PadFilterBlock::clear()
{
    m_fSampleRate = 0.0f;
    m_aParameters = {};
    m_aWorking = {};
    m_aInputs = {};
    m_aOutputs = {};
    m_aStates = {};
    m_fA = m_fB = m_fB1 = 0.0f;
    m_nResultSection = 1;
}

// Only notes the value as pending. It takes effect when initSections copies it to the working set.
void PadFilterBlock::setParameter(unsigned index, float value)
{
    if (index >= s_nMaxParameters)
        return;
    m_aParameters[index].m_fValue = value;
    m_aParameters[index].m_fChanged = 1.0f;
}

unsigned PadFilterBlock::getSectionCount() const
{
    const float order = m_aWorking[eParameterOrder];
    if (order <= 1.5f)
        return 1;
    if (order <= 2.5f)
        return 2;
    if (order <= 3.5f)
        return 3;
    return 4;
}

void PadFilterBlock::initSections(bool highPass)
{
    for (unsigned i = 0; i < s_nMaxParameters; ++i)
        if (m_aParameters[i].m_fChanged != 0.0f)
        {
            m_aWorking[i] = m_aParameters[i].m_fValue;
            m_aParameters[i].m_fChanged = 0.0f;
        }
    m_bHighPass = highPass;
    // Depends on the working order copied just above.
    m_nResultSection = getSectionCount();

    // The bilinear transform with the cut-off pre-warped by a series for tan(x).
    const float rate = m_fSampleRate;
    // The parameter is a fraction of half the sample rate: 0.025 at 1000 frames per second means
    // 12.5 Hz. The upper limit keeps x below pi / 2, where tan(x) has its pole.
    const float cutoff =
        std::clamp(m_aWorking[eParameterCutoff] * rate * 0.5f, rate / 24576.0f, rate / 2.125f);
    const float x = rate > 0.0f ? cutoff * (3.14159f / rate) : 0.0f;
    const float t = x + 0.333333f * x * x * x + 0.133333f * x * x * x * x * x;
    m_fA = (1.0f - t) / (1.0f + t);
    if (highPass)
    {
        m_fB = 1.0f / (1.0f + t);
        m_fB1 = -m_fB;
    }
    else
    {
        m_fB = t / (1.0f + t);
        m_fB1 = m_fB;
    }
}

float PadFilterBlock::runCascade(unsigned pad, float input)
{
    float result = 0.0f;
    float x = input;
    // Sections past the result section run too, so their states stay current. s_nSections must be
    // at least the count from getSectionCount, or the result would stay 0.
    for (unsigned s = 0; s < s_nSections; ++s)
    {
        tSectionState& state = m_aStates[pad][s];
        const float y = m_fB * x + m_fB1 * state.m_fPreviousInput + m_fA * state.m_fPreviousOutput;
        state.m_fPreviousInput = x + s_fAntiDenormal;
        state.m_fPreviousOutput = y + s_fAntiDenormal;
        if (s + 1 == m_nResultSection)
            result = y;
        x = y;
    }
    return result;
}

} // namespace DETAIL

void CrosstalkCanceller::clear()
{
    PadFilterBlock::clear();
    m_aEnvelopes = {};
    m_aTerms = {};
}

void CrosstalkCanceller::endInit()
{
    initSections(true);
}

void CrosstalkCanceller::setUpForPads(float sampleRate)
{
    // Has to come first, because it also resets the sample rate and the parameters.
    clear();
    setSampleRate(sampleRate);
    setParameter(eParameterOrder, 1.0f);
    setParameter(eParameterCutoff, 0.025f);
    setParameter(eParameterEnvelopeFall, 0.0025f);
    setParameter(eParameterExponent, 4.0f);
    setParameter(eParameterCoupling, 0.3f);
    endInit();
}

void CrosstalkCanceller::processAudio()
{
    const float fall = m_aWorking[eParameterEnvelopeFall];
    const float exponent = m_aWorking[eParameterExponent];
    const float coupling = m_aWorking[eParameterCoupling];
    float sum = 0.0f;
    for (unsigned pad = 0; pad < s_nPads; ++pad)
    {
        const float rise = runCascade(pad, m_aInputs[pad]);
        // The envelope jumps up with a rise and falls by a fixed step per frame: at 0.0025, from
        // 0.5 to 0 in 200 frames. A steadily held pad has no high-passed signal left, so it stops
        // affecting the others.
        const float envelope = std::max(rise, std::max(0.0f, m_aEnvelopes[pad] - fall));
        m_aEnvelopes[pad] = envelope;
        const float term = envelope > s_fEnvelopeFloor ? std::pow(envelope, exponent) : 0.0f;
        m_aTerms[pad] = term;
        sum += term;
    }
    // Needs the finished sum, hence the second loop; a pad's own term is taken out so that it does
    // not weaken itself. With exponent 4 and coupling 0.3, an envelope of 0.9 takes about 0.197
    // from the other pads, one of 0.3 only about 0.002.
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        m_aOutputs[pad] = std::max(0.0f, m_aInputs[pad] - coupling * (sum - m_aTerms[pad]));
}

void PressureLPFilter::setUpForPads(float sampleRate)
{
    clear();
    setSampleRate(sampleRate);
    setParameter(eParameterOrder, 2.0f);
    setParameter(eParameterCutoff, 0.08f);
    endInit();
}

void PressureLPFilter::processAudio()
{
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        m_aOutputs[pad] = runCascade(pad, m_aInputs[pad]);
}

} // namespace VX::HWL2::SERVER
