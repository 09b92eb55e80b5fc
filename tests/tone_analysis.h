// Reads tones back out of rendered samples: where each one sounds and at what pitch.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace zeko::test {

// A raw capture of 16-bit native-endian mono samples (what SDL's disk driver and
// ALSA's file plugin write) as samples in -1..1; empty when it cannot be read.
inline std::vector<float> ReadPcm16File(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  for (int16_t s; in.read(reinterpret_cast<char*>(&s), sizeof s);) {
    samples.push_back(static_cast<float>(s) / 32768.0f);
  }
  return samples;
}

// An ALSA configuration whose default device keeps what is played on it in `raw`, as
// ReadPcm16File reads it, and which leaves the machine's own (a sound server, a card)
// out.
inline void WriteAlsaFileDevice(const std::filesystem::path& conf,
                                const std::filesystem::path& raw) {
  std::ofstream(conf) << "pcm.!default { type file slave.pcm { type null } file \"" << raw.string()
                      << "\" format \"raw\" }\n";
}

struct HeardTone {
  int64_t start = 0, end = 0;  // samples
  double frequency = 0;        // Hz, from the mean period between rising zero crossings
};

// Runs of sound louder than `threshold`; a quiet stretch shorter than `bridge` samples
// (a square wave's zero crossing) does not end a run.
inline std::vector<HeardTone> FindTones(const std::vector<float>& samples, int rate,
                                        float threshold, int64_t bridge) {
  std::vector<HeardTone> tones;
  const int64_t n = static_cast<int64_t>(samples.size());
  int64_t i = 0;
  while (i < n) {
    while (i < n && std::fabs(samples[static_cast<size_t>(i)]) <= threshold) ++i;
    if (i >= n) break;
    HeardTone t;
    t.start = i;
    int64_t last_loud = i;
    while (i < n && i - last_loud <= bridge) {
      if (std::fabs(samples[static_cast<size_t>(i)]) > threshold) last_loud = i;
      ++i;
    }
    t.end = last_loud + 1;
    int64_t first_rise = -1, last_rise = -1, rises = 0;
    for (int64_t k = t.start + 1; k < t.end; ++k) {
      if (samples[static_cast<size_t>(k - 1)] < 0 && samples[static_cast<size_t>(k)] >= 0) {
        if (first_rise < 0) first_rise = k;
        last_rise = k;
        ++rises;
      }
    }
    if (rises >= 2) {
      t.frequency = static_cast<double>(rate) * static_cast<double>(rises - 1) /
                    static_cast<double>(last_rise - first_rise);
    }
    tones.push_back(t);
  }
  return tones;
}

}  // namespace zeko::test
