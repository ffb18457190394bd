/*
 * Computes one audio block step by step at an internal rate of at least 44.1 kHz, so its output
 * and meters can be compared with another implementation. prepare sets rates, filter designs and
 * delay lengths, and has to run before processBlock. processBlock maps the parameters, sets the
 * smoother targets, reads the transport and then works through the buffer in chunks of at most N
 * internal samples. In a chunk the modulation path turns envelope, random steps and LFO into delay
 * times in seconds; the lag core reads its ring at those times, with the ladder before or after
 * it. The stages hand data to each other through member arrays, so their order matters, and filter
 * states, phases and write positions carry over from chunk to chunk and block to block.
 */
#include "BlockReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// One-pole coefficient for the constant c = -2 pi f at a rate: clamp(1 - expf(c / rate), 0, 1).
float onePole(float minusTwoPiF, float rate)
{
    // For -125.66371 (20 Hz) at 44100 the quotient is about -0.00285 and the coefficient about
    // 0.00285, so the state closes some 0.3 % of the gap per sample.
    const float c = 1.0f - std::exp(minusTwoPiF / rate);
    return std::min(1.0f, std::max(0.0f, c));
}

// state = (x - state) coef + state over n samples of one channel, in place.
void runOnePole(float coef, float& state, float* signal, int n)
{
    for (int i = 0; i < n; ++i)
    {
        state = (signal[i] - state) * coef + state;
        signal[i] = state;
    }
}

// The generator's 0..32767. Where rand() has more bits (glibc: 31) its top 15 are the draw.
int draw15()
{
    // With RAND_MAX 2147483647 the divisor is 65535 + 1 = 65536, giving 0..32767; with RAND_MAX
    // 32767 it is 0 + 1, and the draw passes unchanged.
    return std::rand() / (RAND_MAX / 32768 + 1);
}
} // namespace

// The lag rings get their fixed size here, and prepare neither clears them nor resets their write
// positions.
BlockReference::BlockReference()
{
    rndFilter.freq.setTarget(100.0f);
    rndFilter.q.setTarget(0.707f);
    lagCore.ring[0].assign(Lag::ringLength, 0.0f);
    lagCore.ring[1].assign(Lag::ringLength, 0.0f);
}

void BlockReference::prepare(double sampleRate)
{
    const float hostRate = static_cast<float>(sampleRate);
    // Low host rates are raised by a whole factor: 22050 gives 2, 32000 gives ceil(1.378) = 2, and
    // 44100 or more gives 1. The rate must be above zero, since it is a divisor.
    osFactor = static_cast<int>(std::ceil(44100.0f / hostRate));
    const float fsInt = static_cast<float>(osFactor) * hostRate;

    for (OnePole* m : {&meterLfoSmoother, &meterRndSmoother, &meterEnvSmoother, &meterInputSmoother})
    {
        m->sampleRate = fsInt;
        m->coef = onePole(-125.66371f, fsInt);
    }

    envFollower.k = 1.0f / fsInt;
    envFollower.state = 0.0f;
    envFollower.attack.prepare(fsInt);
    envFollower.release.prepare(fsInt);
    envFollower.sens.prepare(fsInt);

    for (Phasor* p : {&lfoPhasorL, &lfoPhasorR})
    {
        p->k = 1.0f / fsInt;
        p->rate.prepare(fsInt);
    }
    lfoWidthSmoother.prepare(fsInt);
    lfoOutputSmoother.sampleRate = fsInt;
    rndPhasor.k = 1.0f / fsInt;
    rndPhasor.rate.prepare(fsInt);

    // The reciprocal is rounded to float before it is widened; dividing in double would change the
    // low bits of the filter coefficients.
    rndFilter.k = static_cast<double>(1.0f / fsInt);
    rndFilter.s1 = 0.0;
    rndFilter.s2 = 0.0;
    rndFilter.freq.prepare(fsInt);
    rndFilter.q.prepare(fsInt);
    rndFilter.gain.prepare(fsInt);
    rndFilter.gain.setTarget(0.0f);

    lagCore.dry.prepare(fsInt);
    lagCore.wet.prepare(fsInt);
    lagCore.sampleRate = fsInt;

    ladderPrepare(fsInt);
    dcBlocker.sampleRate = fsInt;

    for (dsp::ParamSmoother* s :
         {&lfoShapeSmoother, &envToDepthSmoother, &envToSpeedSmoother, &lfoWeightSmoother, &rndWeightSmoother,
          &dryPostSmoother, &lagDepthSmoother, &inputGainSmoother, &outputGainSmoother, &colourGainSmoother})
        s->prepare(fsInt);
    lfoOutputSmoother.coef = onePole(-125.66371f, lfoOutputSmoother.sampleRate);

    toneLadder.drive = 1.0f;
    toneLadder.scale = 1.0f;
    toneLadder.bias = 0.1f;
    // The ladder subtracts this value after its tanh, so that the bias alone adds no offset: zero
    // in gives tanh(0.1) - tanh(0.1) = 0.
    toneLadder.tanhBias = std::tanh(0.1f);

    dcBlocker.coef = onePole(-50.265484f, dcBlocker.sampleRate);

    // This relies on ladderPrepare having set the factor. The dry path is delayed by the same 4
    // samples whenever the ladder oversamples, and not at all at factor 1.
    latency = toneLadder.factor == 1 ? 0 : 4;
    dryDelayLength = static_cast<uint64_t>(latency);
    for (auto& ring : dryDelayLines)
        ring.resize(dryDelayLength, 0.0f);
    dryDelayWritePos = 0;
}

void BlockReference::ladderPrepare(float internalRate)
{
    Ladder& t = toneLadder;
    // The ladder runs at 88.2 kHz or more: an internal rate of 44100 or 48000 gives factor 2, and
    // 88200 or above gives 1.
    t.factor = static_cast<uint64_t>(std::ceil(88200.0f / internalRate));
    t.oversampledRate = static_cast<float>(t.factor) * internalRate;
    t.k = 1.0f / t.oversampledRate;
    t.cutoff.prepare(t.oversampledRate);
    t.resonance.prepare(t.oversampledRate);
    for (auto& m : t.mix)
        m.prepare(t.oversampledRate);
    for (auto& stage : t.stageState)
        stage[0] = stage[1] = 0.0f;

    dsp::IirDesigner band;
    band.sampleRate = static_cast<double>(t.oversampledRate);
    band.filterType = dsp::elliptic;
    // The band edges scale with the internal rate while the design runs at the oversampled one. At
    // 44100 the pass band ends near 20000 Hz and the stop band starts near 22049 Hz, just under
    // the internal Nyquist frequency.
    band.passEdgeHz = static_cast<double>(internalRate * 0.45351472f);
    band.stopEdgeHz = static_cast<double>(internalRate * 0.49997732f);
    band.rippleDb = static_cast<double>(-0.01f);
    band.attenuationDb = -90.0;
    for (Cascade* c : {&t.up, &t.down})
    {
        // Both directions use the same design but keep separate states. The states are sized to
        // the section count, which runCascade relies on when it indexes them.
        c->sections = band.designLowpassSections();
        for (auto& s : c->state)
            s.assign(c->sections.size(), dsp::SectionState{});
    }
    for (auto& s : t.subSamples)
        s.resize(static_cast<size_t>(t.factor));
}

// Sets targets only; the smoothers move when process is called in the chunk loop. The LFO and
// random rates set here are free-running ones, which modulationPath replaces when sync is on.
void BlockReference::pushTargets(const ControlValues& cv)
{
    lfoPhasorL.rate.setTarget(cv.lfoRateHz);
    lfoPhasorR.rate.setTarget(cv.lfoRateHz);
    lfoWidthSmoother.setTarget(cv.lfoWidth);
    lfoShapeSmoother.setTarget(cv.lfoShape);
    rndPhasor.rate.setTarget(cv.rndRateHz);
    envToDepthSmoother.setTarget(cv.envToDepth);
    envToSpeedSmoother.setTarget(cv.envToSpeed);
    // (the random filter's type is the low-pass, the only one designed here)
    rndFilter.freq.setTarget(cv.rndSmoothHz);
    rndFilter.q.setTarget(cv.rndSmoothQ);
    // One control drives both directions of the follower, so attack and release head for the same
    // rate.
    envFollower.attack.setTarget(cv.envRate);
    envFollower.release.setTarget(cv.envRate);
    envFollower.sens.setTarget(cv.envSens);
    lfoWeightSmoother.setTarget(cv.lfoWeight);
    rndWeightSmoother.setTarget(cv.rndWeight);
    lagCore.dry.setTarget(cv.dryToCore);
    lagCore.wet.setTarget(cv.wetGain);
    toneLadder.cutoff.setTarget(cv.cutoffOmega);
    toneLadder.resonance.setTarget(cv.resonance);
    for (int i = 0; i < 5; ++i)
        toneLadder.mix[i].setTarget(cv.m[i]);
    dryPostSmoother.setTarget(cv.dryPost);
    lagDepthSmoother.setTarget(cv.lagDepth);
    inputGainSmoother.setTarget(cv.inputGain);
    outputGainSmoother.setTarget(cv.outputGain);
    colourGainSmoother.setTarget(cv.colourGain);
}

BlockReference::SyncValues BlockReference::readTempo(juce::AudioPlayHead* playHead, const ControlValues& cv)
{
    SyncValues s;
    // Without a play head the defaults go back: both sync rates are 0 Hz and no phase is anchored,
    // even if an earlier tempo is known.
    if (playHead == nullptr)
        return s;
    if (const auto position = playHead->getPosition())
    {
        // The last tempo is kept, so a host that stops reporting one leaves the synced rates where
        // they were.
        if (const auto bpm = position->getBpm())
            lastBpm = static_cast<float>(*bpm);
        if (position->getIsPlaying())
            if (const auto ppq = position->getPpqPosition())
            {
                // The product counts cycles since the song's start and is formed in double before
                // narrowing. A factor of 2 at quarter note 3.25 gives 6.5, which modulationPath
                // wraps to phase 0.5.
                s.lfoSyncPhase = static_cast<float>(static_cast<double>(cv.lfoSyncFactor) * *ppq);
                s.rndSyncPhase = static_cast<float>(static_cast<double>(cv.rndSyncFactor) * *ppq);
                s.hostAnchored = true;
            }
    }
    // Beats per minute become cycles per second through 1/60: 120 bpm with factor 1 gives 2 Hz.
    s.lfoSyncHz = cv.lfoSyncFactor * lastBpm * 0.016666668f;
    s.rndSyncHz = cv.rndSyncFactor * lastBpm * 0.016666668f;
    return s;
}

void BlockReference::clearWorkingBuffers()
{
    // The two channel rows lie back to back in memory, so one fill of 2 * N floats covers both.
    for (auto* b : {internalSignal, dryCopy, delaySeconds})
        std::fill(&b[0][0], &b[0][0] + 2 * N, 0.0f);
    for (float* b : {inputSum, lfoMeterCopy, rndMeterCopy, envMeterCopy, envSignal, envSpeed, envDepth, rndRate, rndOut,
                     rndDepth, rightPhase})
        std::fill(b, b + N, 0.0f);
}

// The working arrays have two channel rows, so the buffer may have at most two channels. With a
// single channel the second row starts each block as zeros, because the buffers are cleared before
// the chunk loop.
void BlockReference::processBlock(juce::AudioBuffer<float>& buffer, const juce::AudioProcessorValueTreeState& apvts,
                                  juce::AudioPlayHead* playHead)
{
    juce::ScopedNoDenormals noDenormals;
    const int n = buffer.getNumSamples();
    const int numIn = buffer.getNumChannels();

    // The mapping takes the ladder's oversampled sample period, so the cutoff it returns fits only
    // the rate that prepare last set.
    const ControlValues cv = mapParameters(readRawParameters(apvts), toneLadder.k);
    pushTargets(cv);
    const SyncValues sync = readTempo(playHead, cv);
    clearWorkingBuffers();
    // An empty block still updates targets and tempo but leaves audio states and meters alone. It
    // also keeps a length of zero away from the divisions in meters.
    if (n <= 0)
        return;

    const int f = osFactor;
    for (int hostPos = 0; hostPos < n;)
    {
        // The integer division keeps len within N. If N were 32 and f 2, a chunk would take 16
        // host samples and fill 32 internal ones.
        const int hostLength = std::min(n - hostPos, N / f);
        const int len = hostLength * f;

        // These buffers are read by several stages below, so they are advanced once per chunk
        // before any of them; the remaining smoothers advance inside their own stages.
        for (dsp::ParamSmoother* s :
             {&lfoShapeSmoother, &envToDepthSmoother, &envToSpeedSmoother, &lfoWeightSmoother, &rndWeightSmoother,
              &dryPostSmoother, &lagDepthSmoother, &inputGainSmoother, &outputGainSmoother, &colourGainSmoother})
            s->process(len);

        // A channel the bus lacks keeps what the previous chunk left in it.
        for (int ch = 0; ch < numIn; ++ch)
            for (int j = 0; j < hostLength; ++j)
                for (int k = 0; k < f; ++k)
                    internalSignal[ch][j * f + k] = buffer.getReadPointer(ch)[hostPos + j];

        // Runs before the input gain is applied, so the envelope follows the ungained input. Only
        // the first chunk may anchor phases, because the host position belongs to the start of the
        // block.
        modulationPath(len, cv, sync, hostPos == 0);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < len; ++i)
                internalSignal[ch][i] = internalSignal[ch][i] * inputGainSmoother.buffer[i];
        for (int i = 0; i < len; ++i)
            inputSum[i] = internalSignal[0][i] + internalSignal[1][i];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < len; ++i)
                dryCopy[ch][i] = internalSignal[ch][i];

        if (dryDelayLength > 0)
            for (int i = 0; i < len; ++i)
            {
                // The swap stores the new sample and takes out the one written a full ring length
                // earlier. With length 4, the sample stored at step 0 comes out at step 4. The
                // check for a length above zero keeps an empty ring from being indexed.
                const int32_t p = dryDelayWritePos;
                std::swap(dryDelayLines[0][static_cast<size_t>(p)], dryCopy[0][i]);
                std::swap(dryDelayLines[1][static_cast<size_t>(p)], dryCopy[1][i]);
                dryDelayWritePos = p + 1 >= static_cast<int32_t>(dryDelayLength)
                                       ? p + 1 - static_cast<int32_t>(dryDelayLength)
                                       : p + 1;
            }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < len; ++i)
                dryCopy[ch][i] = dryCopy[ch][i] * dryPostSmoother.buffer[i];

        const auto colourGain = [&]
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    internalSignal[ch][i] = internalSignal[ch][i] * colourGainSmoother.buffer[i];
        };
        // With the ladder first, the lag ring stores the already toned signal; otherwise the
        // ladder also shapes the delayed signal. The colour gain follows the ladder directly in
        // both orders.
        if (cv.tonePre > 0.5f)
        {
            ladderProcess(len);
            colourGain();
            lagCoreProcess(len);
        }
        else
        {
            lagCoreProcess(len);
            ladderProcess(len);
            colourGain();
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < len; ++i)
                internalSignal[ch][i] = internalSignal[ch][i] * cv.gainComp;

        for (int ch = 0; ch < 2; ++ch)
        {
            float& s = dcBlocker.state[ch];
            for (int i = 0; i < len; ++i)
            {
                const float x = internalSignal[ch][i];
                // The state is a low-pass of roughly 8 Hz, and subtracting its updated value
                // removes DC and slow drift.
                s = (x - s) * dcBlocker.coef + s;
                internalSignal[ch][i] = x - s;
            }
        }

        // The dry copy joins after the gain compensation and the DC blocker, so neither touches
        // it; the output gain below still scales it.
        if (cv.toneDry < 0.5f)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < len; ++i)
                    internalSignal[ch][i] = internalSignal[ch][i] + dryCopy[ch][i];

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < len; ++i)
                internalSignal[ch][i] = internalSignal[ch][i] * outputGainSmoother.buffer[i];

        // Keeps the first of each f internal samples, the counterpart of the repetition on the way
        // in: with f = 2, output sample 3 is internal sample 6.
        for (int ch = 0; ch < numIn; ++ch)
            for (int j = 0; j < hostLength; ++j)
                buffer.getWritePointer(ch)[hostPos + j] = internalSignal[ch][j * f];

        meters(len);
        hostPos += hostLength;
    }
}

void BlockReference::modulationPath(int n, const ControlValues& cv, const SyncValues& sync, bool firstChunk)
{
    const bool anchor = firstChunk && sync.hostAnchored;
    // fmod keeps the sign of its argument, so the added 1 and second fmod bring negative positions
    // into 0..1: -0.25 becomes 0.75, and 3.25 becomes 0.25.
    const auto anchoredPhase = [](float phase) { return std::fmod(std::fmod(phase, 1.0f) + 1.0f, 1.0f); };

    // Has to come first, since it fills envSpeed and envDepth, which the random path reads below.
    followEnvelope(n);

    if (cv.rndSynced)
    {
        // Overrides the free rate from pushTargets. The envelope's speed is not added in this
        // branch, so the steps stay on the tempo.
        rndPhasor.rate.setTarget(sync.rndSyncHz);
        if (anchor)
            rndPhasor.phase = anchoredPhase(sync.rndSyncPhase);
        rndPhasor.rate.process(n);
        for (int i = 0; i < n; ++i)
            rndRate[i] = rndPhasor.rate.buffer[i];
    }
    else
    {
        rndPhasor.rate.process(n);
        for (int i = 0; i < n; ++i)
            rndRate[i] = rndPhasor.rate.buffer[i] + envSpeed[i];
    }
    runPhasor(rndPhasor, rndRate, n);
    // When off, the steps are replaced by a constant 1, which still passes through the smoothing
    // and the depth and so becomes a steady offset. The phasor runs on regardless and keeps
    // consuming random draws.
    for (int i = 0; i < n; ++i)
        rndOut[i] = cv.rndOff ? 1.0f : rndPhasor.stepOut[i];
    for (int i = 0; i < n; ++i)
        rndDepth[i] = std::min(1.0f, std::max(0.0f, envDepth[i] + rndWeightSmoother.buffer[i]));
    // Smoothing comes before the depth, so the meter copy below shows the random signal at full
    // scale, whatever its depth.
    smoothRandom(n);
    for (int i = 0; i < n; ++i)
        rndMeterCopy[i] = rndOut[i];
    for (int i = 0; i < n; ++i)
        rndOut[i] = rndOut[i] * rndDepth[i];

    if (cv.lfoSynced)
    {
        lfoPhasorL.rate.setTarget(sync.lfoSyncHz);
        lfoPhasorR.rate.setTarget(sync.lfoSyncHz);
        if (anchor)
        {
            const float p = anchoredPhase(sync.lfoSyncPhase);
            lfoPhasorL.phase = p;
            lfoPhasorR.phase = p;
        }
    }
    lfoWidthSmoother.process(n);
    lfoPhasorL.rate.process(n);
    runPhasor(lfoPhasorL, lfoPhasorL.rate.buffer, n);
    lfoPhasorR.rate.process(n);
    runPhasor(lfoPhasorR, lfoPhasorR.rate.buffer, n);
    // The width shifts the right channel's phase and can take it past 1; the fmod in the shaping
    // loop folds it back.
    for (int i = 0; i < n; ++i)
        rightPhase[i] = lfoPhasorR.phaseOut[i] + lfoWidthSmoother.buffer[i];

    // Per sample: fmodf twice, tanhf three times.
    const float* phase[2] = {lfoPhasorL.phaseOut, rightPhase};
    float* lfoOut[2] = {delaySeconds[0], delaySeconds[1]};
    for (int i = 0; i < n; ++i)
    {
        const float s = lfoShapeSmoother.buffer[i];
        // Dividing by tanh(s) brings the peaks back to -1 and 1 for any shape. The shape must not
        // be zero, as that would give 0 / 0.
        const float norm = std::tanh(s);
        for (int ch = 0; ch < 2; ++ch)
        {
            // A triangle that starts at its peak: phase 0 gives 1, 0.25 gives 0, 0.5 gives -1 and
            // 0.75 gives 0.
            const float tri = std::fabs(std::fmod(phase[ch][i], 1.0f) * 2.0f - 1.0f) * 2.0f - 1.0f;
            lfoOut[ch][i] = std::tanh(tri * s) / norm;
        }
    }
    for (int i = 0; i < n; ++i)
        lfoMeterCopy[i] = lfoOut[0][i];
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            lfoOut[ch][i] = lfoOut[ch][i] * lfoWeightSmoother.buffer[i];
    for (int ch = 0; ch < 2; ++ch)
        runOnePole(lfoOutputSmoother.coef, lfoOutputSmoother.state[ch], lfoOut[ch], n);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
        {
            float m = lfoOut[ch][i] + rndOut[i];
            if (m > 1.0f)
                m = 1.0f;
            else if (-1.0f > m)
                m = -1.0f;
            // Multiplying by the depth and adding it again moves the range from -1..1 to 0..2 *
            // depth. At depth 1 the delay runs from 0.001 s through 0.025 s at m = 0 to 0.049 s;
            // at depth 0 it rests at 0.001 s. The clamp above keeps the lower end at 1 ms for any
            // non-negative depth.
            m = m * lagDepthSmoother.buffer[i];
            m = m + lagDepthSmoother.buffer[i];
            delaySeconds[ch][i] = m * 0.024f + 0.001f;
        }
}

void BlockReference::followEnvelope(int n)
{
    Envelope& e = envFollower;
    // The channels are summed before rectifying, so signals of opposite polarity cancel and do not
    // raise the envelope.
    for (int i = 0; i < n; ++i)
        envSignal[i] = internalSignal[0][i] + internalSignal[1][i];
    e.attack.process(n);
    e.release.process(n);
    e.sens.process(n);
    for (int i = 0; i < n; ++i)
        envSignal[i] = std::fabs(envSignal[i]);
    for (int i = 0; i < n; ++i)
        envSignal[i] = envSignal[i] * e.sens.buffer[i];
    for (int i = 0; i < n; ++i)
    {
        const float x = envSignal[i];
        // Rising or equal input takes the attack rate, falling input the release rate. The rate is
        // per second and k makes it per sample: rate 10 at 48000 closes about 0.02 % of the gap
        // each sample.
        const float c = x >= e.state ? e.attack.buffer[i] : e.release.buffer[i];
        e.state = ((x - e.state) * c) * e.k + e.state;
        envSignal[i] = e.state;
    }

    for (int i = 0; i < n; ++i)
        envMeterCopy[i] = envSignal[i];
    // The clamp comes before the scaling, so the envelope adds between 0 and 30 Hz to the free
    // random rate.
    for (int i = 0; i < n; ++i)
        envSpeed[i] = std::min(1.0f, std::max(0.0f, envSignal[i] * envToSpeedSmoother.buffer[i])) * 30.0f;
    // Left unclamped here; modulationPath clamps after adding the random weight.
    for (int i = 0; i < n; ++i)
        envDepth[i] = envSignal[i] * envToDepthSmoother.buffer[i];
}

// Each wrap takes one draw from the shared rand() sequence, for the LFO phasors too. The order of
// the runPhasor calls thus decides which draws the random steps receive.
void BlockReference::runPhasor(Phasor& p, const float* rate, int n)
{
    for (int i = 0; i < n; ++i)
    {
        p.phase = rate[i] * p.k + p.phase;
        // A phase of exactly 1 stays for that sample and wraps on a later one. At most one cycle
        // is subtracted per sample, so the rate has to stay below the sample rate.
        if (p.phase > 1.0f)
        {
            p.phase = p.phase - 1.0f;
            // The draw is spread over -1..1: 0 gives -1 and 32767 gives 1. The value is held until
            // the next wrap.
            const float r = static_cast<float>(draw15()) / 32767.0f;
            p.held = r + r - 1.0f;
        }
        p.phaseOut[i] = p.phase;
        p.stepOut[i] = p.held;
    }
}

void BlockReference::smoothRandom(int n)
{
    RandomFilter& f = rndFilter;
    f.freq.process(n);
    f.q.process(n);
    f.gain.process(n);
    for (int i = 0; i < n; ++i)
    {
        // The low-pass design of this sample's frequency and Q.
        const double K = std::tan(static_cast<double>(f.freq.buffer[i]) * 3.1415927410125732 * f.k);
        const double Q = static_cast<double>(f.q.buffer[i]);
        // The coefficients are recomputed per sample because frequency and Q are smoothed. Their
        // gain at DC is 1, since b0 + b1 + b2 and 1 + a1 + a2 both equal 4 * K * K * norm, so a
        // held step settles at its own value.
        const double norm = 1.0 / (1.0 + K / Q + K * K);
        const double b0 = K * K * norm;
        const double b1 = 2.0 * (K * K) * norm;
        const double b2 = K * K * norm;
        const double a1 = 2.0 * (K * K - 1.0) * norm;
        const double a2 = (1.0 - K / Q + K * K) * norm;

        const double x = static_cast<double>(rndOut[i]);
        const double y = x * b0 + f.s1;
        // s1 takes the old s2, so it must be updated before s2 is overwritten.
        f.s1 = (x * b1 + f.s2) - a1 * y;
        f.s2 = x * b2 - a2 * y;
        rndOut[i] = static_cast<float>(y);
    }
}

void BlockReference::lagCoreProcess(int n)
{
    Lag& c = lagCore;
    c.dry.process(n);
    c.wet.process(n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            c.inputCopy[ch][i] = internalSignal[ch][i];

    constexpr int L = Lag::ringLength;
    for (int ch = 0; ch < 2; ++ch)
    {
        std::vector<float>& ring = c.ring[ch];
        for (int i = 0; i < n; ++i)
        {
            // The sample is written before the read, and writePos then points one past the newest.
            // A delay of whole samples thus starts reading at whole - 1 samples behind the newest.
            ring[static_cast<size_t>(c.writePos[ch])] = c.inputCopy[ch][i];
            c.writePos[ch] = (c.writePos[ch] + 1) % L;
            const float x = delaySeconds[ch][i] * c.sampleRate;
            const int whole = static_cast<int>(std::ceil(x));
            // For x = 44.1, whole is 45 and t is 0.9. The result lies between y1, 43 samples
            // behind the newest, and y2, 42 behind, so 42.1 behind.
            const float t = std::ceil(x) - x;
            // The remainder of a negative number is negative in C++, hence the second step:
            // position 10 minus 45 gives -35, then 191965.
            const int r = ((c.writePos[ch] - whole) % L + L) % L;
            const float y0 = ring[static_cast<size_t>(r)];
            const float y1 = ring[static_cast<size_t>((r + 1) % L)];
            const float y2 = ring[static_cast<size_t>((r + 2) % L)];
            const float y3 = ring[static_cast<size_t>((r + 3) % L)];
            // The slopes are central differences, (y2 - y0) / 2 and (y3 - y1) / 2, for a cubic
            // Hermite curve. It equals y1 at t = 0 and y2 at t = 1, so the output does not jump
            // when the delay crosses a whole sample.
            const float m1 = 0.5f * (y1 - y0) + 0.5f * (y2 - y1);
            const float m2 = 0.5f * (y3 - y2) + 0.5f * (y2 - y1);
            const float t2 = t * t;
            const float t3 = t * t * t;
            c.delayed[ch][i] = m1 * (t3 - 2.0f * t2 + t) + (2.0f * t3 - 3.0f * t2 + 1.0f) * y1 + m2 * (t3 - t2) +
                               (3.0f * t2 - 2.0f * t3) * y2;
        }
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            c.delayed[ch][i] = c.delayed[ch][i] * c.wet.buffer[i];
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            c.inputCopy[ch][i] = c.inputCopy[ch][i] * c.dry.buffer[i];
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            internalSignal[ch][i] = c.inputCopy[ch][i] + c.delayed[ch][i];
}

// Each call advances the channel's state by one sample, so it must be called exactly once per
// sub-sample and direction. The sections run in series in double precision.
float BlockReference::runCascade(Cascade& c, int channel, float x)
{
    double v = static_cast<double>(x);
    for (size_t s = 0; s < c.sections.size(); ++s)
    {
        const dsp::SosSection& q = c.sections[s];
        dsp::SectionState& z = c.state[channel][s];
        const double y = q.b0 * v + z.z1;
        z.z1 = q.b1 * v + z.z2 - q.a1 * y;
        z.z2 = q.b2 * v - q.a2 * y;
        v = y;
    }
    // Without sections the result is silence, not the unchanged input.
    return c.sections.empty() ? 0.0f : static_cast<float>(v);
}

void BlockReference::ladderProcess(int n)
{
    Ladder& t = toneLadder;
    t.cutoff.process(n);
    t.resonance.process(n);
    for (auto& m : t.mix)
        m.process(n);
    if (n < 1)
        return;

    const uint64_t K = t.factor;
    for (int i = 0; i < n; ++i)
    {
        const float g = t.cutoff.buffer[i];
        const float r = t.resonance.buffer[i];
        // This is (1 + g)^4 + r * g^4, the divisor that solves the four stages and their feedback
        // together, without a delay in the loop. At g = 1 and r = 0 it is 16. The products are
        // written out because regrouping them can change the rounding.
        const float D = g * g * g * g * r + g * g * g * g + 4.0f * (g * g * g) + 6.0f * (g * g) + 4.0f * g + 1.0f;
        const float invD = 1.0f / D;
        const float h = 1.0f + g; // 1 + g
        float m[5];
        for (int w = 0; w < 5; ++w)
            m[w] = t.mix[w].buffer[i];

        for (int c = 0; c < 2; ++c)
        {
            const float x = internalSignal[c][i];
            for (uint64_t j = 0; j < K; ++j)
            {
                // Upsampling puts the input in the first sub-sample and zeros in the rest. The
                // factor K makes up for the level the zeros take away: K = 2 feeds 2x, then 0.
                const float u = runCascade(t.up, c, j == 0 ? static_cast<float>(K) * x : 0.0f);
                // All four outputs are solved from the old states, so these are copied before the
                // stage loop changes them.
                const float s1 = t.stageState[0][c], s2 = t.stageState[1][c];
                const float s3 = t.stageState[2][c], s4 = t.stageState[3][c];
                float y[4];
                y[0] = ((h * h * h) * s1 - g * (h * h * h) * u + r * (g * g * g) * s2 - r * (g * g) * h * s3 +
                        r * g * (h * h) * s4) *
                       invD;
                y[1] = ((h * h * h) * s2 - g * (h * h) * s1 + (g * g) * (h * h) * u + r * (g * g * g) * s3 -
                        r * (g * g) * h * s4) *
                       invD;
                y[2] = ((h * h * h) * s3 - g * (h * h) * s2 + (g * g) * h * s1 - (g * g * g) * h * u +
                        r * (g * g * g) * s4) *
                       invD;
                // Each stage inverts its input. At g = 1, r = 0 and zero states, y[0] is -u / 2
                // and y[3] is u / 16.
                y[3] =
                    ((h * h * h) * s4 - g * (h * h) * s3 + (g * g) * h * s2 - (g * g * g) * s1 + (g * g * g * g) * u) *
                    invD;

                float acc = m[0] * u;
                for (int stage = 0; stage < 4; ++stage)
                {
                    float& s = t.stageState[stage][c];
                    // The trapezoidal update 2y - s passes through the biased tanh, so the
                    // saturation acts on the stored state and reaches the output from the next
                    // sub-sample on.
                    s = (std::tanh(t.drive * (2.0f * y[stage] - s) + t.bias) - t.tanhBias) * t.scale;
                    acc = acc + m[stage + 1] * y[stage];
                }
                // All sub-samples go through the down filter to keep its state moving, although
                // just the first is kept as the output below.
                t.subSamples[c][j] = runCascade(t.down, c, acc);
            }
        }
        internalSignal[0][i] = t.subSamples[0][0];
        internalSignal[1][i] = t.subSamples[1][0];
    }
}

void BlockReference::meters(int n)
{
    runOnePole(meterLfoSmoother.coef, meterLfoSmoother.state[0], lfoMeterCopy, n);
    // The meter takes the chunk's first smoothed sample, while the smoother has run over the whole
    // chunk. Each chunk overwrites the meters, so the last one of a block is what remains.
    meterLfo = lfoMeterCopy[0];
    runOnePole(meterRndSmoother.coef, meterRndSmoother.state[0], rndMeterCopy, n);
    meterRnd = rndMeterCopy[0];

    runOnePole(meterEnvSmoother.coef, meterEnvSmoother.state[0], envMeterCopy, n);
    float envSquares = 0.0f;
    for (int i = 0; i < n; ++i)
        envSquares = envSquares + envMeterCopy[i] * envMeterCopy[i];
    // The root mean square of the smoothed envelope; n must be at least 1.
    meterEnv = std::sqrt(envSquares / static_cast<float>(n));

    runOnePole(meterInputSmoother.coef, meterInputSmoother.state[0], inputSum, n);
    float inputSquares = 0.0f;
    for (int i = 0; i < n; ++i)
        inputSquares = inputSquares + inputSum[i] * inputSum[i];
    // A linear scale with no logarithm: an RMS of 0.5 reads 10.
    meterInput = 20.0f * std::sqrt(inputSquares / static_cast<float>(n));
}
