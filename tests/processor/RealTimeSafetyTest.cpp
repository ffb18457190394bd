// What the audio thread must never do: allocate, let bad samples poison the chain for good, or
// race with the host's state and parameter calls on another thread (the ThreadSanitizer build
// reports such a race and fails the test).

#include "AllocationCounter.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

using namespace testing_support;

namespace
{
const double supportedRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000};

// The generator is passed by reference, so successive calls continue its sequence and give new
// noise between -level and level.
void fillNoise(juce::AudioBuffer<float>& buffer, juce::Random& random, float level)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
}

bool allFinite(const juce::AudioBuffer<float>& buffer, int from = 0)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = from; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite(buffer.getSample(ch, i)))
                return false;
    return true;
}
} // namespace

TEST(RealTimeSafety, ProcessingAllocatesNothingAtAnySupportedRateWithEveryParameterMoving)
{
    for (double rate : supportedRates)
    {
        SCOPED_TRACE(rate);
        auto p = makePrepared(rate);
        FakePlayHead head;
        head.bpm = 100.0;
        head.ppq = 0.0;
        p->setPlayHead(&head);
        juce::Random random(11);
        juce::AudioBuffer<float> buffer(2, 1500);
        std::size_t allocations = 0;
        for (int b = 0; b < 60; ++b)
        {
            // Parameters move before the counting scope opens, so whatever the notifications
            // allocate is not charged to the audio call.
            for (auto* param : p->getParameters())
                param->setValueNotifyingHost(random.nextFloat());
            // The transport runs for blocks 0 to 9, stands for 10 to 19, and so on. The position
            // rises by one quarter note per block regardless of tempo, length or playing, so a
            // playing source meets jumps.
            head.playing = (b / 10) % 2 == 0;
            head.bpm = 60.0 + b;
            *head.ppq += 1.0;
            // Every third block has 1500 samples, nearly three times the 512 prepared for; the
            // others grow from 18 at b = 1 to 1004 at b = 59.
            const int size = b % 3 == 0 ? 1500 : 1 + b * 17;
            // Refers to the samples of the larger buffer instead of owning any, and is built and
            // filled before counting starts.
            juce::AudioBuffer<float> block(buffer.getArrayOfWritePointers(), 2, 0, size);
            fillNoise(block, random, 0.5f);
            alloc::Scope scope;
            process(*p, block);
            allocations += scope.count();
        }
        EXPECT_EQ(allocations, 0u);
        p->setPlayHead(nullptr);
    }
}

TEST(RealTimeSafety, NonFiniteOrHugeInputNeverSticksTheOutput)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        auto p = makePrepared(48000, channels);
        setRaw(*p, "TONEQ", 1.0f);
        setRaw(*p, "ENVSens", 1.0f);
        setRaw(*p, "TONEDry", 0.0f);
        juce::Random random(3);
        juce::AudioBuffer<float> buffer(channels, 512);
        fillNoise(buffer, random, 0.5f);
        // Non-finite samples, and finite ones so large that the gains would overflow them.
        const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(), -5.0e37f};
        for (int i = 0; i < 512; i += 5)
            buffer.setSample(i % channels, i, bad[i % 5]);
        process(*p, buffer);
        // The block that carries the bad samples must itself come out finite, not just the ones
        // after it.
        EXPECT_TRUE(allFinite(buffer));
        // A whole block of the largest floats, at the highest input gain.
        setRaw(*p, "INPUTLevel", 1.0f);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill(buffer.getWritePointer(ch), std::numeric_limits<float>::max(), 512);
        process(*p, buffer);
        EXPECT_TRUE(allFinite(buffer));

        // Within a second of finite input (here at once) the output is finite and alive.
        float peak = 0.0f;
        // 100 blocks of 512 are 51200 samples, a little over one second at 48000 Hz, and each is
        // checked from the first on.
        for (int b = 0; b < 100; ++b)
        {
            fillNoise(buffer, random, 0.5f);
            process(*p, buffer);
            ASSERT_TRUE(allFinite(buffer)) << "block " << b;
            peak = std::max(peak, buffer.getMagnitude(0, 512));
        }
        // Silence is finite too, so this catches a chain that goes mute after the bad blocks.
        EXPECT_GT(peak, 0.05f);
    }
}

TEST(RealTimeSafety, StateAndParameterCallsWhileAudioRunsLeaveTheLastStateInPlace)
{
    auto p = makePrepared(48000);
    const auto params = p->getParameters();
    juce::Random random(5);
    juce::MemoryBlock states[2];
    // Both states are saved before the audio thread starts, so they are complete and are only read
    // from then on.
    for (auto& state : states)
    {
        for (auto* param : params)
            param->setValueNotifyingHost(random.nextFloat());
        p->getStateInformation(state);
    }

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};
    // The thread has its own noise and buffer; it shares just the processor and the three atomics
    // with the host side.
    std::thread audio(
        [&]
        {
            juce::Random noise(7);
            juce::AudioBuffer<float> buffer(2, 512);
            while (running)
            {
                fillNoise(buffer, noise, 0.5f);
                process(*p, buffer);
                if (!allFinite(buffer))
                    finite = false;
                ++blocks;
            }
        });
    // The host's own thread saves, automates and restores between (and during) blocks.
    for (int i = 0; i < 200; ++i)
    {
        // Taken before the calls, so the wait below ends once a block has finished during or after
        // them. Each round thus meets live audio instead of racing ahead of it.
        const int before = blocks;
        juce::MemoryBlock saved;
        p->getStateInformation(saved);
        // The restore that follows comes after this change, so the state, not the automation, has
        // the last word in each round.
        params[i % params.size()]->setValueNotifyingHost(random.nextFloat());
        const auto& state = states[i % 2];
        p->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        while (blocks == before)
            std::this_thread::yield();
    }
    // The thread must be joined before it goes out of scope, or its destructor ends the program;
    // after that the final save runs undisturbed.
    running = false;
    audio.join();

    EXPECT_TRUE(finite);
    juce::MemoryBlock last;
    p->getStateInformation(last);
    // The last round is i = 199, which is odd and so restored states[1]. The new save must equal
    // it byte for byte.
    EXPECT_EQ(last, states[1]);
}
