// Writers of the sound formats beside samples: "SBNK" sound banks with their
// "SPAT" patches (parts with envelopes, or sequences of tracks, steps and
// events), and "LIPS" lip-sync records and the "__lipsyncarray__" entry.
// Big-endian; offsets in a bank are from the bank's start.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct EnvelopeSpec {
  float oscFrequency = 0, oscDepth = 0, oscStart = 0;
  uint16_t flags = 0;  // waveform | 0x100 reversed | 0x200 negated | 0x400 absolute | 0x800 oscillator | 0x1000 curve
  std::vector<std::pair<float, float>> points;  // (position 0…1, value)
};

struct PartSpec {
  std::string sample;                    // name of the sample; its CRC is stored
  std::optional<EnvelopeSpec> envelope[3];  // volume, pitch, pan
  int16_t volume = 256, pitch = 0, pan = 0, flags = 0;
  uint8_t volumeVariation = 0, pitchVariation = 0, panVariation = 0;
  uint8_t volumeDirection = 0, pitchDirection = 0, panDirection = 0;
  int16_t pitchRange = 0;
  float length = 1000;  // ms
  uint32_t baseFrequency = 32000;
};

struct EventSpec {
  float time = 0;
  int16_t silenceWeight = 0;
  std::vector<std::string> choices;  // patch names
};

struct StepSpec {
  std::vector<EventSpec> events;
  float minDelay = 0, maxDelay = 0;
};

struct TrackSpec {
  std::vector<StepSpec> steps;
  float startTime = 0;
  int16_t volume = 256;
};

struct PatchSpec {
  std::string name;
  uint32_t group = 0;
  bool sequence = false;
  std::vector<PartSpec> parts;    // part patch
  std::vector<TrackSpec> tracks;  // sequence patch
  uint32_t flags = 0;             // 0x100: no sends
  uint16_t playMode = 0, priority = 0;
};

struct BankSpec {
  std::vector<PatchSpec> patches;
};

/// The bank's bytes; empty with a message in error on a bad recipe.
std::vector<uint8_t> writeSoundBank(const BankSpec& recipe, std::string* error = nullptr);

struct LipSyncSpec {
  std::string name;
  uint32_t group = 0;
  bool synthetic = false;
  uint32_t frames = 0;                // frame count (recorded: taken from amplitudes when they are given)
  uint8_t scale = 0;                  // synthetic amplitude scale
  std::vector<uint8_t> amplitudes;
  std::vector<uint8_t> shapes;        // one per frame, or empty
  std::vector<std::vector<uint8_t>> weights;  // eight per frame, or empty
};

/// One "LIPS" record with its frames.
std::vector<uint8_t> writeLipSync(const LipSyncSpec& recipe);
/// The "__lipsyncarray__" entry: 48-byte headers and the terminator.
std::vector<uint8_t> writeLipSyncArray(const std::vector<LipSyncSpec>& records);

}  // namespace tools
