#include "processor/BrevantoAudioProcessor.h"
#include "processor/PluginIdentity.h"

#include "BlockArithmetic.h"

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

    const auto cv = mapParameters(readRawParameters(apvts), toneLadder.k);
    pushTargets(cv);
    const auto sync = readHostTempo(getPlayHead(), cv.lfoSyncFactor, cv.rndSyncFactor, lastBpm);

    std::memset(&work, 0, sizeof work);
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
    const int f = osFactor;
    const int n = hostLength * f;
    float* const signal[2] = {work.internalSignal[0], work.internalSignal[1]};
    float* const dry[2] = {work.dryCopy[0], work.dryCopy[1]};

    for (auto* smoother :
         {&lfoShapeSmoother, &envToDepthSmoother, &envToSpeedSmoother, &lfoWeightSmoother, &rndWeightSmoother,
          &dryPostSmoother, &lagDepthSmoother, &inputGainSmoother, &outputGainSmoother, &colourGainSmoother})
        smoother->process(n);

    // Up to the internal rate by repetition. A non-finite sample would stay in the filters'
    // memories for good, so it enters as silence.
    for (int ch = 0; ch < numIn; ++ch)
    {
        const float* in = buffer.getReadPointer(ch, hostPos);
        float* out = signal[ch];
        for (int j = 0; j < hostLength; ++j)
        {
            const float x = std::isfinite(in[j]) ? in[j] : 0.0f;
            for (int k = 0; k < f; ++k)
                out[j * f + k] = x;
        }
    }

    runModulationPath(n, cv, sync, firstChunk);

    dsp::multiplyStereoByMono(signal, inputGainSmoother.buffer, signal, n);
    dsp::sumStereoToMono(signal, work.inputSum, n);
    for (int ch = 0; ch < 2; ++ch)
        std::memcpy(dry[ch], signal[ch], sizeof(float) * static_cast<size_t>(n));

    if (dryDelayLength > 0)
    {
        const auto length = static_cast<int32_t>(dryDelayLength);
        float* left = dryDelayLines[0].data();
        float* right = dryDelayLines[1].data();
        int32_t p = dryDelayWritePos;
        for (int i = 0; i < n; ++i)
        {
            std::swap(left[p], dry[0][i]);
            std::swap(right[p], dry[1][i]);
            if (++p >= length)
                p -= length;
        }
        dryDelayWritePos = p;
    }
    dsp::multiplyStereoByMono(dry, dryPostSmoother.buffer, dry, n);

    const float* const delay[2] = {work.delaySeconds[0], work.delaySeconds[1]};
    if (cv.tonePre > 0.5f)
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

    for (float* channel : signal)
        for (int i = 0; i < n; ++i)
            channel[i] *= cv.gainComp;

    // DC blocker: the signal less its 8 Hz low-pass.
    for (int ch = 0; ch < 2; ++ch)
    {
        float s = dcBlocker.state[ch];
        const float c = dcBlocker.coef;
        float* channel = signal[ch];
        for (int i = 0; i < n; ++i)
        {
            const float x = channel[i];
            s = (x - s) * c + s;
            channel[i] = x - s;
        }
        dcBlocker.state[ch] = s;
    }

    if (cv.toneDry < 0.5f)
        dsp::addStereo(signal, dry, signal, n);
    dsp::multiplyStereoByMono(signal, outputGainSmoother.buffer, signal, n);

    // Down to the host rate: the first of every f internal samples.
    for (int ch = 0; ch < numIn; ++ch)
    {
        float* out = buffer.getWritePointer(ch, hostPos);
        for (int j = 0; j < hostLength; ++j)
            out[j] = signal[ch][j * f];
    }

    const auto rms = [n](const float* v)
    {
        float sum = 0.0f;
        for (int i = 0; i < n; ++i)
            sum += v[i] * v[i];
        return std::sqrt(sum / static_cast<float>(n));
    };
    meterLfoSmoother.process(work.lfoMeterCopy, work.lfoMeterCopy, n);
    meterLfo.store(work.lfoMeterCopy[0], std::memory_order_relaxed);
    meterRndSmoother.process(work.rndMeterCopy, work.rndMeterCopy, n);
    meterRnd.store(work.rndMeterCopy[0], std::memory_order_relaxed);
    meterEnvSmoother.process(work.envMeterCopy, work.envMeterCopy, n);
    meterEnv.store(rms(work.envMeterCopy), std::memory_order_relaxed);
    meterInputSmoother.process(work.inputSum, work.inputSum, n);
    meterInput.store(20.0f * rms(work.inputSum), std::memory_order_relaxed);
}

void BrevantoAudioProcessor::runModulationPath(int n, const ControlValues& cv, const SyncedModulation& sync,
                                               bool firstChunk) noexcept
{
    const bool anchor = firstChunk && sync.hostAnchored;

    // Envelope of the input before its gain.
    dsp::addMono(work.internalSignal[0], work.internalSignal[1], work.envSignal, n);
    envFollower.process(work.envSignal, n);
    std::memcpy(work.envMeterCopy, work.envSignal, sizeof(float) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        work.envSpeed[i] = std::min(1.0f, std::max(0.0f, work.envSignal[i] * envToSpeedSmoother.buffer[i])) * 30.0f;
    dsp::multiplyMono(work.envSignal, envToDepthSmoother.buffer, work.envDepth, n);

    // Random source: steps at a free (envelope-raised) or synced rate, smoothed, times its depth.
    auto& rndRate = rndPhasor.rateSmoother;
    const float* rate = work.rndRate;
    if (cv.rndSynced)
    {
        rndRate.setTarget(sync.rndSyncHz);
        if (anchor)
            rndPhasor.phase = anchoredPhase(sync.rndSyncPhase);
        rndRate.process(n);
        rate = rndRate.buffer;
    }
    else
    {
        rndRate.process(n);
        dsp::addMono(rndRate.buffer, work.envSpeed, work.rndRate, n);
    }
    rndPhasor.process(rate, n);
    if (cv.rndOff)
        std::fill(work.rndOut, work.rndOut + n, 1.0f);
    else
        std::memcpy(work.rndOut, rndPhasor.stepOut, sizeof(float) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        work.rndDepth[i] = std::min(1.0f, std::max(0.0f, work.envDepth[i] + rndWeightSmoother.buffer[i]));
    rndFilter.process(work.rndOut, n);
    std::memcpy(work.rndMeterCopy, work.rndOut, sizeof(float) * static_cast<size_t>(n));
    dsp::multiplyMono(work.rndOut, work.rndDepth, work.rndOut, n);

    // Stereo LFO: both phasors share rate and phase, the right one is offset by the width.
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

    float* const lfo[2] = {work.delaySeconds[0], work.delaySeconds[1]};
    const float* const phase[2] = {lfoPhasorL.phaseOut, work.rightPhase};
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            lfo[ch][i] = std::fabs(std::fmod(phase[ch][i], 1.0f) * 2.0f - 1.0f) * 2.0f - 1.0f;

    // Triangle towards square; dividing by tanh of the drive keeps the peaks at +-1.
    const float* drive = lfoShapeSmoother.buffer;
    dsp::multiplyStereoByMono(lfo, drive, lfo, n);
    for (float* channel : lfo)
        for (int i = 0; i < n; ++i)
            channel[i] = std::tanh(channel[i]);
    for (int i = 0; i < n; ++i)
        work.shapeNorm[i] = std::tanh(drive[i]);
    dsp::divideStereoByMono(lfo, work.shapeNorm, lfo, n);
    std::memcpy(work.lfoMeterCopy, lfo[0], sizeof(float) * static_cast<size_t>(n));
    dsp::multiplyStereoByMono(lfo, lfoWeightSmoother.buffer, lfo, n);
    lfoOutputSmoother.process(lfo, n);

    // Delay time: 0.024 lag (1 + clamp(lfo + rnd, -1, 1)) + 0.001 seconds.
    const float* lag = lagDepthSmoother.buffer;
    dsp::addMonoToStereo(lfo, work.rndOut, lfo, n);
    dsp::clampStereo(lfo, -1.0f, 1.0f, lfo, n);
    dsp::multiplyStereoByMono(lfo, lag, lfo, n);
    dsp::addMonoToStereo(lfo, lag, lfo, n);
    for (float* channel : lfo)
        for (int i = 0; i < n; ++i)
            channel[i] = channel[i] * 0.024f + 0.001f;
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
    return nullptr;
}

bool BrevantoAudioProcessor::hasEditor() const
{
    return false;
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
