#include "processor/BrevantoAudioProcessor.h"
#include "editor/WrappedBrevantoAudioProcessorEditor.h"
#include "processor/PluginIdentity.h"

#include "BlockArithmetic.h"
#include "Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
bool isFiniteNumber(const juce::var& value)
{
    const auto text = value.toString().trim();
    if (text.isEmpty())
        return false;
    auto p = text.getCharPointer();
    const double number = juce::CharacterFunctions::readDoubleValue(p);
    return p.isEmpty() && std::isfinite(number);
}

// 2 pi f for the one-pole corners the processor sets itself.
constexpr float minusTwoPi20Hz = -125.66371f;
constexpr float minusTwoPi8Hz = -50.265484f;

// Latency of the oversampled tone filter's resampling filters, in samples.
constexpr int ladderLatency = 4;

// Below this host rate not one host sample fits into a chunk.
constexpr int maxRepeatFactor = dsp::kChunkCapacity;

// tanhf of every value, four at a time in packed lanes that give the library's bits.
void tanhInPlace(float* v, int n) noexcept
{
    int i = 0;
#if DSP_HAS_LANES
    for (; i + 4 <= n; i += 4)
    {
        dsp::lanes::Float4 x;
        std::memcpy(&x, v + i, sizeof x);
        x = dsp::lanes::tanh(x);
        std::memcpy(v + i, &x, sizeof x);
    }
#endif
    for (; i < n; ++i)
        v[i] = std::tanh(v[i]);
}
} // namespace

BrevantoAudioProcessor::BrevantoAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "Brevanto", createParameterLayout())
{
    apvts.state.setProperty("version", PluginIdentity::version, nullptr);
}

BrevantoAudioProcessor::~BrevantoAudioProcessor() = default;

const juce::String BrevantoAudioProcessor::getName() const
{
    return PluginIdentity::name;
}

void BrevantoAudioProcessor::prepareToPlay(double sampleRate, int)
{
    const float hostRate = static_cast<float>(sampleRate);
    const float repeat = std::ceil(44100.0f / hostRate);
    if (!(repeat >= 1.0f && repeat <= static_cast<float>(maxRepeatFactor)))
    {
        // No host runs this slowly (or at a rate that is not a positive number): the chain stays
        // as it was and every block passes untouched.
        osFactor = maxRepeatFactor + 1;
        setLatencySamples(0);
        return;
    }
    osFactor = static_cast<int>(repeat);
    const float fsInt = static_cast<float>(osFactor) * hostRate;

    for (auto* meter : {&meterLfoSmoother, &meterRndSmoother, &meterEnvSmoother, &meterInputSmoother})
    {
        meter->sampleRate = fsInt;
        meter->coef = dsp::onePoleCoefficient(minusTwoPi20Hz, fsInt);
    }
    envFollower.prepare(fsInt);
    lfoPhasorL.prepare(fsInt);
    lfoPhasorR.prepare(fsInt);
    lfoWidthSmoother.prepare(fsInt);
    lfoOutputSmoother.sampleRate = fsInt;
    rndPhasor.prepare(fsInt);
    rndFilter.prepare(fsInt);
    lagCore.prepare(fsInt);
    toneLadder.prepare(fsInt);
    dcBlocker.sampleRate = fsInt;

    for (auto* smoother :
         {&lfoShapeSmoother, &envToDepthSmoother, &envToSpeedSmoother, &lfoWeightSmoother, &rndWeightSmoother,
          &dryPostSmoother, &lagDepthSmoother, &inputGainSmoother, &outputGainSmoother, &colourGainSmoother})
        smoother->prepare(fsInt);
    lfoOutputSmoother.coef = dsp::onePoleCoefficient(minusTwoPi20Hz, lfoOutputSmoother.sampleRate);
    rndFilter.gainSmoother.setTarget(0.0f);

    toneLadder.drive = 1.0f;
    toneLadder.scale = 1.0f;
    toneLadder.bias = 0.1f;
    toneLadder.tanhBias = std::tanh(0.1f);

    dcBlocker.coef = dsp::onePoleCoefficient(minusTwoPi8Hz, dcBlocker.sampleRate);

    const int latency = toneLadder.ladderFactor == 1 ? 0 : ladderLatency;
    setLatencySamples(latency);
    dryDelayLength = static_cast<uint64_t>(latency);
    for (auto& ring : dryDelayLines)
        ring.resize(dryDelayLength, 0.0f);
    dryDelayWritePos = 0;
}

void BrevantoAudioProcessor::releaseResources() {}

void BrevantoAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();
    for (int ch = numIn; ch < numOut; ++ch)
        buffer.clear(ch, 0, n);

    const auto cv = mapParameters(parameters.read(), toneLadder.k);
    pushTargets(cv);
    const auto sync = readHostTempo(getPlayHead(), cv.lfoSyncFactor, cv.rndSyncFactor, lastBpm);

    // A channel the host does not fill starts every block silent; everything else is written
    // before it is read.
    for (int ch = std::min(numIn, 2); ch < 2; ++ch)
        std::fill(work.internalSignal[ch], work.internalSignal[ch] + dsp::kChunkCapacity, 0.0f);
    const int hostChunk = dsp::kChunkCapacity / osFactor;
    if (n <= 0 || hostChunk < 1)
        return;

    for (int hostPos = 0; hostPos < n;)
    {
        const int hostLength = std::min(n - hostPos, hostChunk);
        processChunk(buffer, hostPos, hostLength, std::min(numIn, 2), cv, sync, hostPos == 0);
        hostPos += hostLength;
    }
}

void BrevantoAudioProcessor::pushTargets(const ControlValues& cv) noexcept
{
    lfoPhasorL.rateSmoother.setTarget(cv.lfoRateHz);
    lfoPhasorR.rateSmoother.setTarget(cv.lfoRateHz);
    lfoWidthSmoother.setTarget(cv.lfoWidth);
    lfoShapeSmoother.setTarget(cv.lfoShape);
    rndPhasor.rateSmoother.setTarget(cv.rndRateHz);
    envToDepthSmoother.setTarget(cv.envToDepth);
    envToSpeedSmoother.setTarget(cv.envToSpeed);
    rndFilter.type = dsp::lowPass;
    rndFilter.freqSmoother.setTarget(cv.rndSmoothHz);
    rndFilter.qSmoother.setTarget(cv.rndSmoothQ);
    envFollower.attackSmoother.setTarget(cv.envRate);
    envFollower.releaseSmoother.setTarget(cv.envRate);
    envFollower.sensSmoother.setTarget(cv.envSens);
    lfoWeightSmoother.setTarget(cv.lfoWeight);
    rndWeightSmoother.setTarget(cv.rndWeight);
    lagCore.drySmoother.setTarget(cv.dryToCore);
    lagCore.wetSmoother.setTarget(cv.wetGain);
    toneLadder.cutoffSmoother.setTarget(cv.cutoffOmega);
    toneLadder.resonanceSmoother.setTarget(cv.resonance);
    for (int i = 0; i < 5; ++i)
        toneLadder.mixSmoothers[i].setTarget(cv.m[i]);
    dryPostSmoother.setTarget(cv.dryPost);
    lagDepthSmoother.setTarget(cv.lagDepth);
    inputGainSmoother.setTarget(cv.inputGain);
    outputGainSmoother.setTarget(cv.outputGain);
    colourGainSmoother.setTarget(cv.colourGain);
}

void BrevantoAudioProcessor::processChunk(juce::AudioBuffer<float>& buffer, int hostPos, int hostLength, int numIn,
                                          const ControlValues& cv, const SyncedModulation& sync,
                                          bool firstChunk) noexcept
{
    const int n = hostLength * osFactor;
    renderControlSmoothers(n);
    fillInternalSignal(buffer, hostPos, hostLength, numIn);
    runModulationPath(n, cv, sync, firstChunk);
    applyInputGain(n);
    alignDryCopy(n);
    runToneAndDelay(cv.tonePre > 0.5f, n);
    finishSignal(cv.gainComp, cv.toneDry < 0.5f, n);
    writeBack(buffer, hostPos, hostLength, numIn);
    updateMeters(n);
}

void BrevantoAudioProcessor::renderControlSmoothers(int n) noexcept
{
    for (auto* smoother :
         {&lfoShapeSmoother, &envToDepthSmoother, &envToSpeedSmoother, &lfoWeightSmoother, &rndWeightSmoother,
          &dryPostSmoother, &lagDepthSmoother, &inputGainSmoother, &outputGainSmoother, &colourGainSmoother})
        smoother->process(n);
}

void BrevantoAudioProcessor::fillInternalSignal(const juce::AudioBuffer<float>& buffer, int hostPos, int hostLength,
                                                int numIn) noexcept
{
    // Up to the internal rate by repetition. A non-finite sample would stay in the filters'
    // memories for good, so it enters as silence; a finite one so large that the chain's gains
    // would overflow it enters at the largest level they can carry.
    const auto entering = [](float x) noexcept
    {
        constexpr float limit = 1.0e30f;
        if (!std::isfinite(x))
            return 0.0f;
        return x > limit ? limit : (x < -limit ? -limit : x);
    };
    const int f = osFactor;
    for (int ch = 0; ch < numIn; ++ch)
    {
        const float* in = buffer.getReadPointer(ch, hostPos);
        float* out = work.internalSignal[ch];
        if (f == 1)
        {
            for (int j = 0; j < hostLength; ++j)
                out[j] = entering(in[j]);
            continue;
        }
        for (int j = 0; j < hostLength; ++j)
        {
            const float x = entering(in[j]);
            for (int k = 0; k < f; ++k)
                out[j * f + k] = x;
        }
    }
}

void BrevantoAudioProcessor::applyInputGain(int n) noexcept
{
    // The input gain, the input sum for its meter and the dry copy, sample by sample.
    float* left = work.internalSignal[0];
    float* right = work.internalSignal[1];
    const float* gain = inputGainSmoother.buffer;
    for (int i = 0; i < n; ++i)
    {
        const float l = left[i] * gain[i];
        const float r = right[i] * gain[i];
        left[i] = l;
        right[i] = r;
        work.inputSum[i] = l + r;
        work.dryCopy[0][i] = l;
        work.dryCopy[1][i] = r;
    }
}

void BrevantoAudioProcessor::alignDryCopy(int n) noexcept
{
    // Late by the latency: each sample is exchanged with the one the ring held at its position.
    float* const dry[2] = {work.dryCopy[0], work.dryCopy[1]};
    if (dryDelayLength > 0)
    {
        const auto length = static_cast<int32_t>(dryDelayLength);
        float* ringLeft = dryDelayLines[0].data();
        float* ringRight = dryDelayLines[1].data();
        int32_t p = dryDelayWritePos;
        for (int i = 0; i < n; ++i)
        {
            std::swap(ringLeft[p], dry[0][i]);
            std::swap(ringRight[p], dry[1][i]);
            if (++p >= length)
                p -= length;
        }
        dryDelayWritePos = p;
    }
    dsp::multiplyStereoByMono(dry, dryPostSmoother.buffer, dry, n);
}

void BrevantoAudioProcessor::runToneAndDelay(bool toneFirst, int n) noexcept
{
    float* const signal[2] = {work.internalSignal[0], work.internalSignal[1]};
    const float* const delay[2] = {work.delaySeconds[0], work.delaySeconds[1]};
    if (toneFirst)
    {
        toneLadder.process(signal, signal, n);
        dsp::multiplyStereoByMono(signal, colourGainSmoother.buffer, signal, n);
        lagCore.process(signal, signal, delay, n);
    }
    else
    {
        lagCore.process(signal, signal, delay, n);
        toneLadder.process(signal, signal, n);
        dsp::multiplyStereoByMono(signal, colourGainSmoother.buffer, signal, n);
    }
}

void BrevantoAudioProcessor::finishSignal(float gainComp, bool addDry, int n) noexcept
{
    // Gain compensation, the DC blocker (the signal less its 8 Hz low-pass), the unfiltered dry
    // copy when it is not to pass the tone filter, and the output gain; both channels side by side.
    float* left = work.internalSignal[0];
    float* right = work.internalSignal[1];
    const float* dryLeft = work.dryCopy[0];
    const float* dryRight = work.dryCopy[1];
    const float* gain = outputGainSmoother.buffer;
    const float c = dcBlocker.coef;
    float sl = dcBlocker.state[0], sr = dcBlocker.state[1];
    for (int i = 0; i < n; ++i)
    {
        const float xl = left[i] * gainComp;
        const float xr = right[i] * gainComp;
        sl = (xl - sl) * c + sl;
        sr = (xr - sr) * c + sr;
        float yl = xl - sl;
        float yr = xr - sr;
        if (addDry)
        {
            yl = yl + dryLeft[i];
            yr = yr + dryRight[i];
        }
        left[i] = yl * gain[i];
        right[i] = yr * gain[i];
    }
    dcBlocker.state[0] = sl;
    dcBlocker.state[1] = sr;
}

void BrevantoAudioProcessor::writeBack(juce::AudioBuffer<float>& buffer, int hostPos, int hostLength,
                                       int numIn) const noexcept
{
    // Down to the host rate: the first of every f internal samples.
    const int f = osFactor;
    for (int ch = 0; ch < numIn; ++ch)
    {
        float* out = buffer.getWritePointer(ch, hostPos);
        for (int j = 0; j < hostLength; ++j)
            out[j] = work.internalSignal[ch][j * f];
    }
}

void BrevantoAudioProcessor::updateMeters(int n) noexcept
{
    // The four meter smoothers and the two sums of squares are independent recurrences: they run
    // side by side.
    const float* lfo = work.lfoMeterCopy;
    const float* rnd = work.rndMeterCopy;
    const float* env = work.envMeterCopy;
    const float* input = work.inputSum;
    float lfoState = meterLfoSmoother.state, rndState = meterRndSmoother.state;
    float envState = meterEnvSmoother.state, inputState = meterInputSmoother.state;
    const float lfoCoef = meterLfoSmoother.coef, rndCoef = meterRndSmoother.coef;
    const float envCoef = meterEnvSmoother.coef, inputCoef = meterInputSmoother.coef;
    float firstLfo = 0.0f, firstRnd = 0.0f;
    float envSquares = 0.0f, inputSquares = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        lfoState = (lfo[i] - lfoState) * lfoCoef + lfoState;
        rndState = (rnd[i] - rndState) * rndCoef + rndState;
        envState = (env[i] - envState) * envCoef + envState;
        inputState = (input[i] - inputState) * inputCoef + inputState;
        if (i == 0)
        {
            firstLfo = lfoState;
            firstRnd = rndState;
        }
        envSquares += envState * envState;
        inputSquares += inputState * inputState;
    }
    meterLfoSmoother.state = lfoState;
    meterRndSmoother.state = rndState;
    meterEnvSmoother.state = envState;
    meterInputSmoother.state = inputState;

    const float count = static_cast<float>(n);
    meterLfo.store(firstLfo, std::memory_order_relaxed);
    meterRnd.store(firstRnd, std::memory_order_relaxed);
    meterEnv.store(std::sqrt(envSquares / count), std::memory_order_relaxed);
    meterInput.store(20.0f * std::sqrt(inputSquares / count), std::memory_order_relaxed);
}

void BrevantoAudioProcessor::runModulationPath(int n, const ControlValues& cv, const SyncedModulation& sync,
                                               bool firstChunk) noexcept
{
    // Re-anchoring to the host position happens at a block's first chunk only.
    const bool anchor = firstChunk && sync.hostAnchored;
    followEnvelope(n);
    runRandomSource(n, cv, sync, anchor);
    runLfo(n, cv, sync, anchor);
    formDelayTimes(n);
}

void BrevantoAudioProcessor::followEnvelope(int n) noexcept
{
    // The envelope of both channels before the input gain, and its shares of speed and depth.
    dsp::addMono(work.internalSignal[0], work.internalSignal[1], work.envSignal, n);
    envFollower.process(work.envSignal, n);
    const float* env = work.envSignal;
    const float* toSpeed = envToSpeedSmoother.buffer;
    const float* toDepth = envToDepthSmoother.buffer;
    for (int i = 0; i < n; ++i)
    {
        work.envMeterCopy[i] = env[i];
        work.envSpeed[i] = std::min(1.0f, std::max(0.0f, env[i] * toSpeed[i])) * 30.0f;
        work.envDepth[i] = env[i] * toDepth[i];
    }
}

void BrevantoAudioProcessor::runRandomSource(int n, const ControlValues& cv, const SyncedModulation& sync,
                                             bool anchor) noexcept
{
    // Steps at a free (envelope-raised) or synced rate, smoothed, times their depth.
    auto& rate = rndPhasor.rateSmoother;
    const float* rates = work.rndRate;
    if (cv.rndSynced)
    {
        rate.setTarget(sync.rndSyncHz);
        if (anchor)
            rndPhasor.phase = anchoredPhase(sync.rndSyncPhase);
        rate.process(n);
        rates = rate.buffer;
    }
    else
    {
        rate.process(n);
        dsp::addMono(rate.buffer, work.envSpeed, work.rndRate, n);
    }
    rndPhasor.process(rates, n);
    if (cv.rndOff)
        std::fill(work.rndOut, work.rndOut + n, 1.0f);
    else
        std::memcpy(work.rndOut, rndPhasor.stepOut, sizeof(float) * static_cast<size_t>(n));

    for (int i = 0; i < n; ++i)
        work.rndDepth[i] = std::min(1.0f, std::max(0.0f, work.envDepth[i] + rndWeightSmoother.buffer[i]));
    rndFilter.process(work.rndOut, n);
    for (int i = 0; i < n; ++i)
    {
        work.rndMeterCopy[i] = work.rndOut[i];
        work.rndOut[i] = work.rndOut[i] * work.rndDepth[i];
    }
}

void BrevantoAudioProcessor::runLfo(int n, const ControlValues& cv, const SyncedModulation& sync, bool anchor) noexcept
{
    // Both phasors share rate and phase; the right one is offset by the width after they run.
    if (cv.lfoSynced)
    {
        lfoPhasorL.rateSmoother.setTarget(sync.lfoSyncHz);
        lfoPhasorR.rateSmoother.setTarget(sync.lfoSyncHz);
        if (anchor)
        {
            const float p = anchoredPhase(sync.lfoSyncPhase);
            lfoPhasorL.phase = p;
            lfoPhasorR.phase = p;
        }
    }
    lfoWidthSmoother.process(n);
    lfoPhasorL.rateSmoother.process(n);
    lfoPhasorL.process(lfoPhasorL.rateSmoother.buffer, n);
    lfoPhasorR.rateSmoother.process(n);
    lfoPhasorR.process(lfoPhasorR.rateSmoother.buffer, n);
    dsp::addMono(lfoPhasorR.phaseOut, lfoWidthSmoother.buffer, work.rightPhase, n);

    const float* drive = lfoShapeSmoother.buffer;
    const float* weight = lfoWeightSmoother.buffer;
    const float* norm = work.shapeNorm;
    // tanhf of the drive: once while the drive stands still.
    if (lfoShapeSmoother.dirty)
    {
        std::memcpy(work.shapeNorm, drive, sizeof(float) * static_cast<size_t>(n));
        tanhInPlace(work.shapeNorm, n);
    }
    else
        std::fill(work.shapeNorm, work.shapeNorm + n, std::tanh(lfoShapeSmoother.target));

    // Triangle (+1 at phase 0, -1 at 0.5), towards a square by the drive; dividing by tanh of the
    // drive keeps the peaks at +-1. The left one before its weight goes to the meter.
    const float* const phase[2] = {lfoPhasorL.phaseOut, work.rightPhase};
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* ph = phase[ch];
        float* out = work.delaySeconds[ch];
        bool inRange = true;
        for (int i = 0; i < n; ++i)
            inRange &= ph[i] >= 0.0f && ph[i] < 2.0f;
        if (inRange)
            for (int i = 0; i < n; ++i)
            {
                // fmodf(p, 1), which is exact, for 0 <= p < 2.
                const float wrapped = ph[i] >= 1.0f ? ph[i] - 1.0f : ph[i];
                out[i] = (std::fabs(wrapped * 2.0f - 1.0f) * 2.0f - 1.0f) * drive[i];
            }
        else
            for (int i = 0; i < n; ++i)
                out[i] = (std::fabs(std::fmod(ph[i], 1.0f) * 2.0f - 1.0f) * 2.0f - 1.0f) * drive[i];
        tanhInPlace(out, n);
        float* meter = ch == 0 ? work.lfoMeterCopy : nullptr;
        for (int i = 0; i < n; ++i)
        {
            const float shaped = out[i] / norm[i];
            if (meter != nullptr)
                meter[i] = shaped;
            out[i] = shaped * weight[i];
        }
    }
    float* const lfo[2] = {work.delaySeconds[0], work.delaySeconds[1]};
    lfoOutputSmoother.process(lfo, n);
}

void BrevantoAudioProcessor::formDelayTimes(int n) noexcept
{
    // In place over the smoothed LFO: 0.024 lag (1 + clamp(lfo + rnd, -1, 1)) + 0.001 seconds.
    const float* lag = lagDepthSmoother.buffer;
    const float* rnd = work.rndOut;
    for (float* channel : work.delaySeconds)
        for (int i = 0; i < n; ++i)
        {
            float m = channel[i] + rnd[i];
            m = m > 1.0f ? 1.0f : (-1.0f > m ? -1.0f : m);
            m = m * lag[i];
            m = m + lag[i];
            channel[i] = m * 0.024f + 0.001f;
        }
}

double BrevantoAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool BrevantoAudioProcessor::acceptsMidi() const
{
    return false;
}

bool BrevantoAudioProcessor::producesMidi() const
{
    return false;
}

juce::AudioProcessorEditor* BrevantoAudioProcessor::createEditor()
{
    return new WrappedBrevantoAudioProcessorEditor(*this);
}

bool BrevantoAudioProcessor::hasEditor() const
{
    return true;
}

int BrevantoAudioProcessor::getNumPrograms()
{
    return 1;
}

int BrevantoAudioProcessor::getCurrentProgram()
{
    return 0;
}

void BrevantoAudioProcessor::setCurrentProgram(int) {}

const juce::String BrevantoAudioProcessor::getProgramName(int)
{
    return {};
}

void BrevantoAudioProcessor::changeProgramName(int, const juce::String&) {}

void BrevantoAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    if (const auto xml = apvts.copyState().createXml())
        copyXmlToBinary(*xml, destData);
}

void BrevantoAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Projects saved by earlier versions hold an empty block here; anything that is not our own
    // tree is ignored, so the parameters keep their values.
    const auto xml = getXmlFromBinary(data, sizeInBytes);
    if (xml == nullptr || !xml->hasTagName(apvts.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml(*xml);
    if (!state.isValid())
        return;

    // A hand-edited or damaged entry must not leave a parameter at a value it cannot hold;
    // dropping it keeps that parameter as it is.
    for (int i = state.getNumChildren(); --i >= 0;)
        if (!isFiniteNumber(state.getChild(i).getProperty("value")))
            state.removeChild(i, nullptr);

    state.setProperty("version", PluginIdentity::version, nullptr);
    apvts.replaceState(state);
}

bool BrevantoAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BrevantoAudioProcessor();
}
