/*
 * Spells out each parameter ID once as a compile-time string and gathers the same constants in one
 * array, so code can name a single parameter or loop over the whole set. A new ID needs its own
 * constant, a place in the array and a higher count.
 */
#pragma once

// The parameter IDs: the names automation data and saved projects refer to, and what the
// editor binds its controls to. Host order.
namespace ParameterIds
{
inline constexpr const char* LFOSpeed = "LFOSpeed";
inline constexpr const char* LFOSyncSpeed = "LFOSyncSpeed";
inline constexpr const char* LFOShape = "LFOShape";
// The host shows this one as "LFO Width": its mapped value is the phase offset of the right LFO,
// in cycles.
inline constexpr const char* LFOPhase = "LFOPhase";
inline constexpr const char* RNDSpeed = "RNDSpeed";
inline constexpr const char* RNDSyncSpeed = "RNDSyncSpeed";
inline constexpr const char* RNDShape = "RNDShape";
inline constexpr const char* RNDEnvTo = "RNDEnvTo";
inline constexpr const char* ENVSpeed = "ENVSpeed";
inline constexpr const char* ENVSens = "ENVSens";
inline constexpr const char* TONEColor = "TONEColor";
inline constexpr const char* TONESlope = "TONESlope";
inline constexpr const char* MODLfo = "MODLfo";
inline constexpr const char* MODRnd = "MODRnd";
inline constexpr const char* MAINMix = "MAINMix";
inline constexpr const char* MAINLag = "MAINLag";
inline constexpr const char* INPUTLevel = "INPUTLevel";
inline constexpr const char* OUTPUTLevel = "OUTPUTLevel";
inline constexpr const char* TONEFreq = "TONEFreq";
inline constexpr const char* TONEQ = "TONEQ";
inline constexpr const char* LFOSync = "LFOSync";
inline constexpr const char* RNDSync = "RNDSync";
inline constexpr const char* RNDBounce = "RNDBounce";
inline constexpr const char* TONEPre = "TONEPre";
inline constexpr const char* TONEDry = "TONEDry";

inline constexpr int count = 25;

/// Every ID, in host order.
inline constexpr const char* all[] = {
    LFOSpeed, LFOSyncSpeed, LFOShape,  LFOPhase, RNDSpeed,  RNDSyncSpeed, RNDShape, RNDEnvTo,   ENVSpeed,
    ENVSens,  TONEColor,    TONESlope, MODLfo,   MODRnd,    MAINMix,      MAINLag,  INPUTLevel, OUTPUTLevel,
    TONEFreq, TONEQ,        LFOSync,   RNDSync,  RNDBounce, TONEPre,      TONEDry};
// Stops the build when an entry joins or leaves the list without a matching count. Only the
// lengths are compared, so the order has to be kept by hand.
static_assert(sizeof(all) / sizeof(all[0]) == count);
} // namespace ParameterIds
