#pragma once

#include <complex>
#include <cstdint>
#include <vector>

namespace dsp
{
/// Approximation of a low-pass design; any other value designs as butterworth.
enum IirType : int32_t
{
    butterworth = 0,
    chebyshev1 = 1, ///< equiripple passband
    chebyshev2 = 2, ///< equiripple stopband
    elliptic = 3    ///< equiripple in both bands
};

/// (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2); a0 is always 1 and never read.
struct SosSection
{
    double b0, b1, b2, a0, a1, a2;
};

/// Memories of one section's transposed direct form II, for one channel.
struct SectionState
{
    double z1 = 0.0, z2 = 0.0;
};

/// Complete elliptic integrals of the first kind for modulus k (K) and its complement (Kprime).
void ellipticIntegrals(double k, double& K, double& Kprime);
/// Jacobi cd(u K, k), u in units of the quarter period K.
std::complex<double> ellipticCd(std::complex<double> u, double k);
/// Jacobi sn(u K, k), u in units of the quarter period K.
std::complex<double> ellipticSn(std::complex<double> u, double k);
/// The u (in units of K) with sn(u K, k) = w.
std::complex<double> ellipticInverse(std::complex<double> w, double k);

/// Lowest-order IIR low-pass meeting the band fields below, run as a two-channel cascade of
/// sections with unity gain at DC, in double precision.
struct IirDesigner
{
    double sampleRate = 48000.0;
    int32_t filterType = butterworth;
    double passEdgeHz = 20000.0;
    double stopEdgeHz = 22000.0;
    double rippleDb = -1.0;           ///< lowest passband gain, negative
    double attenuationDb = -120.0;    ///< highest stopband gain, negative
    std::vector<SosSection> sections; ///< sharpest section first
    std::vector<SectionState> channelStates[2];

    /// Replaces the cascade with a design for the present band fields and clears both channels.
    void design();
    /// The cascade for the present band fields; changes nothing.
    std::vector<SosSection> designLowpassSections() const;
    /// One sample of channel 0 or 1 through the cascade; 0 while there are no sections.
    float process(float x, int channel) noexcept;
};
} // namespace dsp
