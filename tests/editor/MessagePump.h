#pragma once

#include "FrameworkCompat.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace testing_pump
{
/// Runs the message loop on the calling (message) thread for the given time.
inline void pump(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        if (!compat::dispatchNextMessage(true))
            juce::Thread::sleep(1);
}

/// Runs the message loop until the condition holds or the time is up; returns the condition.
inline bool pumpUntil(const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;
    while (!condition() && juce::Time::getMillisecondCounterHiRes() < end)
        if (!compat::dispatchNextMessage(true))
            juce::Thread::sleep(1);
    return condition();
}
/// Runs every message posted so far: the queue is first in, first out.
inline void runPosted()
{
    auto done = std::make_shared<bool>(false);
    juce::MessageManager::callAsync([done] { *done = true; });
    pumpUntil([done] { return *done; }, 5000);
}
} // namespace testing_pump
