/*
 * Lays out sound banks and lip-sync records as big-endian bytes. A bank is checked first, then
 * grown from front to back in one Out: each table is reserved as a block of zeros, and its records
 * are filled in while the pieces they refer to are appended behind it and their offsets written
 * back. Lip-sync records are simpler, a fixed header with bytes per frame after it, and the single
 * record and the array share the code that fills that header.
 */
#include "tools/sbnk_writer.h"

#include <cstring>

#include "kernel/bereader.h"
#include "tools/name_crc.h"

namespace tools {

namespace {
// A growing byte image addressed by offsets. Each reserve may move the storage, so a pointer into
// b must not be kept across one; offsets stay good.
struct Out {
  std::vector<uint8_t> b;
  uint32_t here() const { return uint32_t(b.size()); }
  uint32_t reserve(size_t n) {
    uint32_t at = here();
    b.resize(b.size() + n, 0);
    return at;
  }
  void u32(uint32_t at, uint32_t v) { bePut32(b.data() + at, v); }
  void u16(uint32_t at, uint16_t v) { bePut16(b.data() + at, v); }
  void f32(uint32_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    bePut32(b.data() + at, v);
  }
  void align4() { b.resize((b.size() + 3) & ~size_t(3), 0); }
};

// Appends one envelope and its points, and returns its offset for the part to store. Without
// points the offset at +8 stays 0. The point count goes into a single byte, hence the limit of 255
// that writeSoundBank checks beforehand.
uint32_t writeEnvelope(Out& o, const EnvelopeSpec& e) {
  uint32_t at = o.reserve(0x14);
  o.f32(at, e.oscFrequency);
  o.f32(at + 4, e.oscDepth);
  o.f32(at + 0x0C, e.oscStart);
  o.u16(at + 0x10, e.flags);
  o.b[at + 0x12] = uint8_t(e.points.size());
  if (!e.points.empty()) {
    uint32_t points = o.reserve(8 * e.points.size());
    for (size_t i = 0; i < e.points.size(); ++i) {
      o.f32(points + 8 * uint32_t(i), e.points[i].first);
      o.f32(points + 8 * uint32_t(i) + 4, e.points[i].second);
    }
    o.u32(at + 8, points);
  }
  return at;
}
}  // namespace

std::vector<uint8_t> writeSoundBank(const BankSpec& recipe, std::string* error) {
  // All limits are tested before anything is written, so a bad recipe never yields half a bank.
  for (const PatchSpec& p : recipe.patches) {
    for (const PartSpec& part : p.parts) {
      for (const auto& e : part.envelope) {
        if (e && e->points.size() > 255) {
          if (error) *error = "an envelope has more than 255 points";
          return {};
        }
      }
    }
    for (const TrackSpec& t : p.tracks)
      for (const StepSpec& s : t.steps)
        for (const EventSpec& e : s.events)
          if (e.choices.size() > 0x7FFF) {
            if (error) *error = "an event has too many choices";
            return {};
          }
  }
  Out o;
  o.reserve(0x40);
  // The patch table directly follows the 0x40-byte header, so patch 2 has its record at 0x40 + 2 *
  // 52 = 0xA8.
  uint32_t table = o.reserve(52 * recipe.patches.size());
  o.u32(0x24, uint32_t(recipe.patches.size()));
  o.u32(0x30, table);
  for (size_t i = 0; i < recipe.patches.size(); ++i) {
    const PatchSpec& p = recipe.patches[i];
    uint32_t rec = table + 52 * uint32_t(i);
    o.u16(rec + 0x04, uint16_t(p.group));
    o.b[rec + 0x06] = 13;
    o.u32(rec + 0x0C, nameCrc(p.name));
    o.u16(rec + 0x22, p.sequence ? 1 : 0);
    o.u32(rec + 0x2C, p.flags);
    o.u16(rec + 0x30, p.playMode);
    o.u16(rec + 0x32, p.priority);
    if (!p.sequence) {
      // The parts are reserved together before any envelope is written, which keeps their 40-byte
      // records contiguous; the envelopes land behind them.
      uint32_t parts = o.reserve(40 * p.parts.size());
      o.u32(rec + 0x24, parts);
      o.u32(rec + 0x28, uint32_t(p.parts.size()));
      for (size_t k = 0; k < p.parts.size(); ++k) {
        const PartSpec& s = p.parts[k];
        uint32_t at = parts + 40 * uint32_t(k);
        o.u32(at, nameCrc(s.sample));
        for (int e = 0; e < 3; ++e) {
          // A missing envelope leaves its offset 0.
          if (s.envelope[e]) {
            uint32_t env = writeEnvelope(o, *s.envelope[e]);
            o.u32(at + 4 + 4 * uint32_t(e), env);
          }
        }
        o.u16(at + 0x10, uint16_t(s.volume));
        o.u16(at + 0x12, uint16_t(s.pitch));
        o.u16(at + 0x14, uint16_t(s.pan));
        o.u16(at + 0x16, uint16_t(s.flags));
        uint8_t bytes[6] = {s.volumeVariation, s.pitchVariation, s.panVariation,
                            s.volumeDirection, s.pitchDirection, s.panDirection};
        std::memcpy(o.b.data() + at + 0x18, bytes, 6);
        o.u16(at + 0x1E, uint16_t(s.pitchRange));
        o.f32(at + 0x20, s.length);
        o.u32(at + 0x24, s.baseFrequency);
      }
    } else {
      uint32_t tracks = o.reserve(16 * p.tracks.size());
      o.u32(rec + 0x24, tracks);
      o.u32(rec + 0x28, uint32_t(p.tracks.size()));
      for (size_t t = 0; t < p.tracks.size(); ++t) {
        const TrackSpec& ts = p.tracks[t];
        uint32_t at = tracks + 16 * uint32_t(t);
        // Each track's steps form one block, followed by the events of those steps, then the next
        // track's steps.
        uint32_t steps = o.reserve(20 * ts.steps.size());
        o.u32(at, steps);
        o.u32(at + 4, uint32_t(ts.steps.size()));
        o.f32(at + 8, ts.startTime);
        o.u16(at + 0x0C, uint16_t(ts.volume));
        for (size_t s = 0; s < ts.steps.size(); ++s) {
          const StepSpec& ss = ts.steps[s];
          uint32_t st = steps + 20 * uint32_t(s);
          o.u32(st + 4, uint32_t(ss.events.size()));
          o.f32(st + 0x0C, ss.minDelay);
          o.f32(st + 0x10, ss.maxDelay);
          // Events differ in length, so a step stores just their count and the offset where the
          // first will go. This must be taken before the loop below reserves them. An event with
          // three choices takes 8 + 4 * 3 = 20 bytes, and the next starts right after it.
          o.u32(st + 8, o.here());
          for (const EventSpec& e : ss.events) {
            uint32_t ev = o.reserve(8 + 4 * e.choices.size());
            o.f32(ev, e.time);
            o.u16(ev + 4, uint16_t(e.silenceWeight));
            o.u16(ev + 6, uint16_t(e.choices.size()));
            for (size_t c = 0; c < e.choices.size(); ++c) o.u32(ev + 8 + 4 * uint32_t(c), nameCrc(e.choices[c]));
          }
        }
      }
    }
  }
  // Padded before the size is stored, so the size at 0x20 includes the padding.
  o.b.resize((o.b.size() + 31) & ~size_t(31), 0);
  o.u32(0x20, o.here());
  return o.b;
}

namespace {
// Fills the 48-byte header at offset at, which must already exist in out. The frame count and
// flags are passed in because the two callers derive them differently.
void lipHeader(std::vector<uint8_t>& out, size_t at, const LipSyncSpec& s, uint32_t frames, uint32_t flags) {
  bePut16(out.data() + at + 0x04, uint16_t(s.group));
  out[at + 0x06] = 9;
  bePut32(out.data() + at + 0x0C, nameCrc(s.name));
  bePut32(out.data() + at + 0x20, frames);
  bePut32(out.data() + at + 0x24, flags);
  out[at + 0x29] = s.scale;
  const uint16_t frequencies[3] = {1310, 37, 154};
  for (int i = 0; i < 3; ++i) bePut16(out.data() + at + 0x2A + 2 * i, frequencies[i]);
}
}  // namespace

std::vector<uint8_t> writeLipSync(const LipSyncSpec& s) {
  // Given amplitudes overrule the stated count: three amplitudes with frames set to 10 make a
  // recorded record of three frames. A synthetic one keeps the stated count and stores no frame
  // bytes.
  const uint32_t frames = s.synthetic || s.amplitudes.empty() ? s.frames : uint32_t(s.amplitudes.size());
  uint32_t flags = s.synthetic ? 0x20u : 0u;
  const bool shapes = !s.synthetic && !s.shapes.empty();
  // Weights are stored just along with shapes; without shapes they are ignored.
  const bool weights = shapes && !s.weights.empty();
  if (shapes) flags |= 0x4;
  if (weights) flags |= 0x8;
  std::vector<uint8_t> out(0x30, 0);
  lipHeader(out, 0, s, frames, flags);
  if (!s.synthetic) {
    // Lists shorter than the frame count are filled up with zeros, here and below, so the data's
    // length follows from the header alone.
    for (uint32_t f = 0; f < frames; ++f) out.push_back(f < s.amplitudes.size() ? s.amplitudes[f] : 0);
    if (shapes) {
      // Shapes come after all the amplitudes, each followed by its eight weights if there are any.
      // Ten frames with both take 48 + 10 + 90 = 148 bytes, padded to 160.
      for (uint32_t f = 0; f < frames; ++f) {
        out.push_back(f < s.shapes.size() ? s.shapes[f] : 0);
        if (weights)
          for (size_t w = 0; w < 8; ++w)
            out.push_back(f < s.weights.size() && w < s.weights[f].size() ? s.weights[f][w] : 0);
      }
    }
  }
  out.resize((out.size() + 31) & ~size_t(31), 0);
  return out;
}

// Writes headers without frame data, so the count comes from frames even where amplitudes are
// given.
std::vector<uint8_t> writeLipSyncArray(const std::vector<LipSyncSpec>& records) {
  std::vector<uint8_t> out(48 * (records.size() + 1), 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const LipSyncSpec& s = records[i];
    lipHeader(out, 48 * i, s, s.frames, s.synthetic ? 0x20u : 0u);
  }
  // The extra last record is zero except for this name CRC, which marks the end; an empty list
  // gives this record alone.
  bePut32(out.data() + 48 * records.size() + 0x0C, nameCrc("__lipsyncarray__"));
  return out;
}

}  // namespace tools
