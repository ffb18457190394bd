#pragma once

// Packed arithmetic for the inner loops of the chain. Each lane performs exactly the scalar IEEE
// operation, so packed code gives the same bits as the straightforward scalar code.
#if defined(__GNUC__) || defined(__clang__)
#define DSP_HAS_LANES 1

#include <cmath> // also defines __GLIBC__ where the C library is glibc
#include <cstdint>

// The lane tanh copies glibc's tanhf; with another C library each lane calls the library's own.
#if defined(__GLIBC__)
#define DSP_LANE_TANH_IS_GLIBC 1
#else
#define DSP_LANE_TANH_IS_GLIBC 0
#endif

namespace dsp::lanes
{
using Double2 = double __attribute__((vector_size(16)));
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Uint4 = uint32_t __attribute__((vector_size(16)));

inline Double2 splat(double v) noexcept
{
    return Double2{v, v};
}

inline Float4 splat(float v) noexcept
{
    return Float4{v, v, v, v};
}

/// Lanes of a where the mask lane is set, of b elsewhere.
inline Float4 pick(Int4 mask, Float4 a, Float4 b) noexcept
{
    return (Float4)(((Uint4)a & (Uint4)mask) | ((Uint4)b & ~(Uint4)mask));
}

namespace detail
{
constexpr Float4 splat4(float v) noexcept
{
    return Float4{v, v, v, v};
}

// The constants of the C library's expm1f, exactly.
inline constexpr Float4 kInvLn2 = splat4(0x1.715476p+0f);
inline constexpr Float4 kLn2Hi = splat4(0x1.62e3p-1f);
inline constexpr Float4 kLn2Lo = splat4(0x1.2fefa2p-17f);
inline constexpr Float4 kQ1 = splat4(-0x1.111112p-5f);
inline constexpr Float4 kQ2 = splat4(0x1.a01a02p-10f);
inline constexpr Float4 kQ3 = splat4(-0x1.4ce19ap-14f);
inline constexpr Float4 kQ4 = splat4(0x1.0cfca8p-18f);
inline constexpr Float4 kQ5 = splat4(-0x1.afdb76p-23f);
inline constexpr Float4 kOne = splat4(1.0f);
inline constexpr Float4 kTwo = splat4(2.0f);
inline constexpr Float4 kMinusTwo = splat4(-2.0f);
inline constexpr Float4 kHalf = splat4(0.5f);
inline constexpr Float4 kMinusHalf = splat4(-0.5f);
inline constexpr Float4 kThree = splat4(3.0f);
inline constexpr Float4 kSix = splat4(6.0f);
} // namespace detail

/// tanhf of each lane, bit for bit the C library's tanhf on this platform. On glibc it is glibc's
/// algorithm and constants (expm1f of 2|x| or -2|x|, then one division), with every branch
/// computed and the lane's own picked. A disabled test proves it on all 2^32 inputs, with and
/// without denormals flushed; a sampled test in the suite fails should the library ever compute
/// differently.
inline Float4 tanh(Float4 x) noexcept
{
#if !DSP_LANE_TANH_IS_GLIBC
    return Float4{std::tanh(x[0]), std::tanh(x[1]), std::tanh(x[2]), std::tanh(x[3])};
#else
    using namespace detail;
    const Float4 one = kOne, two = kTwo, half = kHalf;
    const Uint4 sign = (Uint4)x & 0x80000000u;
    const Int4 ix = (Int4)((Uint4)x & 0x7fffffffu);
    const Float4 ax = (Float4)ix;
    const Int4 big = ix >= 0x3f800000; // |x| >= 1

    // a = 2|x| when big, else -2|x|; expm1f(a) reduces a by k ln 2 into its primary range: k = 0 up
    // to 0.5 ln 2, -1 up to 1.5 ln 2 (a is negative there), else a / ln 2 rounded.
    const Float4 twice = ax + ax;
    const Int4 ha = (Int4)twice;
    const Uint4 aSign = ~(Uint4)big & 0x80000000u;
    const Float4 a = (Float4)((Uint4)twice | aSign);
    const Int4 kFar = __builtin_convertvector(kInvLn2 * a + (Float4)((Uint4)half | aSign), Int4);
    const Int4 k = (ha > 0x3eb17218) & ((ha < 0x3f851592) | kFar);
    const Float4 kf = __builtin_convertvector(k, Float4);
    const Float4 hi = a - kf * kLn2Hi;
    const Float4 lo = kf * kLn2Lo;
    const Float4 r = hi - lo;
    const Float4 c = (hi - r) - lo;
    const Float4 hfx = half * r;
    const Float4 hxs = r * hfx;
    const Float4 r1 = one + hxs * (kQ1 + hxs * (kQ2 + hxs * (kQ3 + hxs * (kQ4 + hxs * kQ5))));
    const Float4 t = kThree - r1 * hfx;
    const Float4 e = hxs * ((r1 - t) / (kSix - r * t));
    const Float4 unreduced = r - (r * e - hxs); // also a itself where |a| < 2^-25
    const Float4 ec = (r * (e - c) - c) - hxs;
    const Float4 minusOne = half * (r - ec) - half;
    const Uint4 scaleK = (Uint4)k << 23;
    const Float4 powMinusK = (Float4)((Uint4{127, 127, 127, 127} - (Uint4)k) << 23);
    const Float4 wide = (Float4)((Uint4)(one - (ec - r)) + scaleK) - one;
    const Float4 mid = (Float4)((Uint4)((one - powMinusK) - (ec - r)) + scaleK);
    const Float4 high = (Float4)((Uint4)((r - (ec + powMinusK)) + one) + scaleK);
    // The lane's own case, with disjoint masks so that the picks run side by side.
    const Int4 isZero = k == 0, isMinusOne = k == -1, isWide = (k <= -2) | (k > 56);
    const Int4 isHigh = (k >= 23) & ~isWide;
    const Int4 isMid = ~(isZero | isMinusOne | isWide | isHigh);
    const Float4 em1 =
        (Float4)((((Uint4)unreduced & (Uint4)isZero) | ((Uint4)minusOne & (Uint4)isMinusOne)) |
                 (((Uint4)wide & (Uint4)isWide) | ((Uint4)high & (Uint4)isHigh)) | ((Uint4)mid & (Uint4)isMid));

    // tanh |x| = 1 - 2 / (expm1(2|x|) + 2) or -expm1(-2|x|) / (expm1(-2|x|) + 2): one division.
    // The special cases carry the sign already, so the final sign flip is undone for them first.
    const Float4 q = pick(big, two, -em1) / (em1 + two);
    const Int4 isNan = ix > 0x7f800000;
    const Int4 isOne = (ix >= 0x41b00000) & ~isNan; // |x| >= 22, infinities included
    const Int4 isTiny = ix < 0x24000000;            // |x| < 2^-55, zero included
    const Int4 isBig = big & ~(isOne | isNan);
    const Int4 isSmall = ~(big | isTiny);
    const Uint4 tiny = (Uint4)(x * (one + x)) ^ sign;
    const Uint4 quietNan = ((Uint4)x | 0x00400000u) ^ sign;
    const Uint4 z = ((((Uint4)(one - q) & (Uint4)isBig) | ((Uint4)q & (Uint4)isSmall)) |
                     (((Uint4)one & (Uint4)isOne) | (tiny & (Uint4)isTiny))) |
                    (quietNan & (Uint4)isNan);
    return (Float4)(z ^ sign);
#endif
}
} // namespace dsp::lanes
#endif
