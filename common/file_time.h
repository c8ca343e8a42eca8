// File times as every program keeps them: FILETIME values, 100 ns steps
// since 1601-01-01 UTC, and their Unix forms (seconds since 1970 UTC), for
// the POSIX file layer, SOURCE_DATE_EPOCH and the archive's base header.
#pragma once

#include <cstdint>

inline constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
inline constexpr std::uint64_t kFileTimeTicksPerSecond = 10000000;
inline constexpr std::uint64_t kFileTimeOfUnixEpoch =
    static_cast<std::uint64_t>(kSecondsFrom1601To1970) * kFileTimeTicksPerSecond;

// FILETIME of a Unix time (seconds and nanoseconds since 1970, UTC), the
// rest below 100 ns dropped; 0 for a time before 1601.
constexpr std::uint64_t FileTimeOfUnixInstant(std::int64_t seconds, std::uint32_t nanoseconds) {
  if (seconds < -kSecondsFrom1601To1970) return 0;
  return static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970) * kFileTimeTicksPerSecond + nanoseconds / 100;
}

// The whole Unix seconds of a FILETIME, the part of a second dropped (in
// 1601's count: a time before 1970 goes to the second before it).
constexpr std::int64_t UnixSecondsOfFileTime(std::uint64_t fileTime) {
  return static_cast<std::int64_t>(fileTime / kFileTimeTicksPerSecond) - kSecondsFrom1601To1970;
}
