#pragma once

#include "HostPlayHead.h"

#include <limits>
#include <optional>

namespace testhost
{
// One block of a transport that is not a number, or a number out of all reason.
struct BadTransport
{
    const char* what;
    bool playing;
    double bpm;
    std::optional<double> ppq; ///< replaces the song position when set

    /// Puts the bad values into a play head that holds the good ones.
    void applyTo(HostPlayHead& head) const
    {
        head.bpm = bpm;
        if (ppq)
            head.ppq = ppq;
    }
};

inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();
inline constexpr double inf = std::numeric_limits<double>::infinity();

inline const BadTransport badTransports[] = {
    {"position NaN while playing", true, 120.0, nan},   {"position +inf while playing", true, 120.0, inf},
    {"position -inf while playing", true, 120.0, -inf}, {"position 1e300 while playing", true, 120.0, 1.0e300},
    {"tempo NaN while playing", true, nan, {}},         {"tempo NaN while stopped", false, nan, {}},
    {"tempo +inf while stopped", false, inf, {}},       {"tempo beyond float while stopped", false, 1.0e39, {}},
    {"tempo 1e30 while stopped", false, 1.0e30, {}},    {"tempo -120 while stopped", false, -120.0, {}},
    {"tempo 0 while stopped", false, 0.0, {}},
};
} // namespace testhost
