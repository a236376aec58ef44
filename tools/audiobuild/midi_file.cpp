/*
 * Builds standard MIDI files from note lists and checks the structure of MIDI files before they
 * are played. On the writing side, writeMidiFile() makes events at absolute ticks and putTrack()
 * sorts them and stores the differences. On the checking side, checkMidiFile() walks the chunks
 * and checkTrack() the events inside each track, stopping at the first error with its reason in
 * *why. Every length read from the file is compared with the bytes left before it is used.
 */
#include "tools/audiobuild/midi_file.h"

#include <algorithm>
#include <cmath>

namespace audiobuild {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
// Seven bits a byte, highest group first, the top bit set on all but the last: 480 becomes 0x83
// 0x60, and 0 still gives one byte. Values from 2^28 up take five bytes, which readVarLen()
// refuses.
void putVarLen(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t bytes[5];
  int n = 0;
  do {
    bytes[n++] = uint8_t(v & 0x7F);
    v >>= 7;
  } while (v && n < 5);
  while (n-- > 0) out.push_back(uint8_t(bytes[n] | (n ? 0x80 : 0)));
}

// `tick` counts from the track's start, and `bytes` holds the event without its delta time. Order
// 0 is for tempo, program and volume, which must precede the notes at tick 0.
struct Event {
  uint32_t tick;
  int order;  // note-offs before note-ons at one tick
  std::vector<uint8_t> bytes;
};

void putTrack(std::vector<uint8_t>& file, std::vector<Event> events) {
  // Stable, so that events equal in tick and order stay as they were pushed.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.tick != b.tick ? a.tick < b.tick : a.order < b.order; });
  std::vector<uint8_t> body;
  uint32_t at = 0;
  for (const Event& e : events) {
    // Sorting keeps this difference from going below zero: ticks 0, 480, 480 are stored as 0, 480,
    // 0.
    putVarLen(body, e.tick - at);
    at = e.tick;
    body.insert(body.end(), e.bytes.begin(), e.bytes.end());
  }
  body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
  file.insert(file.end(), {'M', 'T', 'r', 'k'});
  put32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
}

// Reads a variable-length number inside [at, end); false when it runs past the end or over four bytes.
bool readVarLen(const std::vector<uint8_t>& b, size_t& at, size_t end, uint32_t* v) {
  *v = 0;
  for (int i = 0; i < 4; ++i) {
    if (at >= end) return false;
    const uint8_t c = b[at++];
    *v = (*v << 7) | (c & 0x7F);
    if (!(c & 0x80)) return true;
  }
  return false;
}

// The caller makes sure that four bytes are there.
uint32_t read32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

bool checkTrack(const std::vector<uint8_t>& b, size_t at, size_t end, std::string* why) {
  uint8_t status = 0;
  while (at < end) {
    uint32_t delta;
    if (!readVarLen(b, at, end, &delta)) return (*why = "a delta time runs past its track", false);
    if (at >= end) return (*why = "a track ends inside an event", false);
    // A byte without the top bit is already data and belongs to the previous channel status
    // (running status), so it is not consumed here.
    if (b[at] & 0x80) status = b[at++];
    if (!(status & 0x80)) return (*why = "running status with no status before it", false);
    if (status == 0xFF) {
      if (at >= end) return (*why = "a meta event is cut short", false);
      const uint8_t type = b[at++];
      uint32_t length;
      // Compared with the bytes left, not by adding to `at`, so a huge length cannot overflow.
      if (!readVarLen(b, at, end, &length) || length > end - at) return (*why = "a meta event runs past its track", false);
      at += length;
      if (type == 0x2F) return true;
      // Running status does not carry over a meta or system event; the next event needs a status
      // byte of its own.
      status = 0;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!readVarLen(b, at, end, &length) || length > end - at) return (*why = "a system event runs past its track", false);
      at += length;
      status = 0;
    } else if (status >= 0xF0) {
      return (*why = "an unknown system status byte", false);
    } else {
      // Program change and channel pressure carry one data byte, the other channel events two.
      const size_t data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
      if (data > end - at) return (*why = "a channel event runs past its track", false);
      for (size_t i = 0; i < data; ++i)
        if (b[at + i] & 0x80) return (*why = "a channel event's data byte has its top bit set", false);
      at += data;
    }
  }
  return (*why = "a track has no end-of-track event", false);
}

}  // namespace

std::vector<uint8_t> writeMidiFile(const std::vector<MidiTrack>& tracks, double beatsPerMinute) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  put32(file, 6);
  put16(file, 1);
  // One more than the parts, for the tempo track written first.
  put16(file, uint32_t(tracks.size() + 1));
  put16(file, kMidiDivision);
  // Stored in three bytes: 120 beats a minute is 500000, or 07 A1 20. The tempo must be above
  // about 3.6 for the value to fit.
  const uint32_t microseconds = uint32_t(std::lround(60e6 / beatsPerMinute));
  putTrack(file, {{0, 0, {0xFF, 0x51, 0x03, uint8_t(microseconds >> 16), uint8_t(microseconds >> 8), uint8_t(microseconds)}}});
  for (const MidiTrack& t : tracks) {
    const uint8_t ch = t.channel & 0x0F;
    std::vector<Event> events;
    // Channel 9 is General MIDI's drum channel and gets no program change.
    if (ch != 9) events.push_back({0, 0, {uint8_t(0xC0 | ch), uint8_t(t.program & 0x7F)}});
    events.push_back({0, 0, {uint8_t(0xB0 | ch), 7, uint8_t(t.volume & 0x7F)}});
    for (const MidiNote& n : t.notes) {
      // A note-on of velocity 0 would mean note-off, hence at least 1.
      events.push_back({n.tick, 2, {uint8_t(0x90 | ch), uint8_t(n.key & 0x7F), uint8_t(std::max<int>(1, n.velocity & 0x7F))}});
      // At least one tick long: at the same tick the note-off would sort before its own note-on
      // and leave the note sounding.
      events.push_back({n.tick + std::max<uint32_t>(1, n.length), 1, {uint8_t(0x80 | ch), uint8_t(n.key & 0x7F), 0}});
    }
    putTrack(file, std::move(events));
  }
  return file;
}

bool checkMidiFile(const std::vector<uint8_t>& b, std::string* why) {
  if (b.size() < 14 || b[0] != 'M' || b[1] != 'T' || b[2] != 'h' || b[3] != 'd')
    return (*why = "not a standard MIDI file (no \"MThd\" header)", false);
  const uint32_t headerLength = read32(b, 4);
  // Longer headers are accepted and skipped. The size check above keeps the subtraction from
  // wrapping.
  if (headerLength < 6 || headerLength > b.size() - 8) return (*why = "the header chunk runs past the file", false);
  const uint32_t format = uint32_t(b[8]) << 8 | b[9], count = uint32_t(b[10]) << 8 | b[11];
  if (format > 2) return (*why = "unknown MIDI file format " + std::to_string(format), false);
  if (count == 0) return (*why = "no tracks", false);
  if (b[12] & 0x80) return (*why = "SMPTE time division is not read", false);
  size_t at = 8 + headerLength;
  for (uint32_t t = 0; t < count; ++t) {
    if (b.size() - at < 8) return (*why = "track " + std::to_string(t) + " is missing", false);
    const uint32_t length = read32(b, at + 4);
    if (length > b.size() - at - 8) return (*why = "track " + std::to_string(t) + " runs past the file", false);
    if (b[at] == 'M' && b[at + 1] == 'T' && b[at + 2] == 'r' && b[at + 3] == 'k') {
      std::string reason;
      if (!checkTrack(b, at + 8, at + 8 + length, &reason))
        return (*why = "track " + std::to_string(t) + ": " + reason, false);
    } else {
      // At t = 0 this wraps around and the loop's ++t brings it back to 0. The loop still ends,
      // since each chunk moves `at` on by at least 8 bytes.
      --t;  // an unknown chunk is passed over
    }
    at += 8 + length;
  }
  return true;
}

}  // namespace audiobuild
