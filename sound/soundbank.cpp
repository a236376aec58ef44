/*
 * Decodes a big-endian sound bank from a package into arrays of native records linked by pointers.
 * bLoadSoundBankByCRC runs a Decoder to validate and count, allocates arrays of those sizes, then
 * runs a second Decoder that fills them and registers the patches as resources. The package entry
 * can then be released, because the decoded records hold no pointers into it. bDeleteSoundBank
 * stops and unregisters the patches before it frees the arrays they live in.
 */
#include "sound/soundbank.h"

#include <cstring>

#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"
#include "sound/sample.h"
#include "sound/soundpatch.h"

namespace {
constexpr unsigned short kSoundTag = BHEAPTAG_MALLOC_SOUND;
// Sizes in bytes of the header and records as stored in the bank, not of the structs they become.
// An envelope takes 19: four 4-byte fields, a 16-bit one and a single byte.
constexpr uint32_t kHeader = 0x40, kPatch = 52, kPart = 40, kEnvelope = 0x13, kPoint = 8, kTrack = 16, kStep = 20;

// Two passes over the bank: the first checks every offset and counts the
// records, the second fills the arrays sized by the first.
struct Decoder {
  // The counters from parts to choices are totals in the first pass and the next free index in the
  // second. Both passes must therefore step them in the same way, or the second would write past
  // the arrays; any new record type needs its count in both.
  const uint8_t* data;
  uint32_t size;
  _TBPackageIndex* package;
  bool fill = false;
  const char* error = nullptr;
  uint32_t patchCount = 0;
  size_t parts = 0, envelopes = 0, points = 0, tracks = 0, steps = 0, events = 0, choices = 0;
  _TBSoundBank* bank = nullptr;

  // The offset is tested first so that the subtraction cannot wrap, and the 64-bit length keeps
  // count times record size from overflowing. With size 100, offset 90 and length 20, only 10
  // bytes remain and the check fails. The first error is kept, and it ends the decoder's loops.
  bool fits(uint32_t offset, uint64_t length) {
    if (offset <= size && length <= uint64_t(size - offset)) return true;
    if (!error) error = "has an offset outside the bank";
    return false;
  }
  BEReader at(uint32_t offset, uint32_t length) { return BEReader(data, size).sub(offset, length); }

  // Offset 0 means no envelope. The counting pass returns null even for a valid one, so callers
  // must look at error, not at the result. An envelope named by two parts is counted and decoded
  // twice, giving each part its own copy.
  _TBSoundEnvelope* envelope(uint32_t offset) {
    if (!offset) return nullptr;
    if (!fits(offset, kEnvelope)) return nullptr;
    BEReader r = at(offset, kEnvelope);
    float frequency = r.f32(), depth = r.f32();
    uint32_t pointOffset = r.u32();
    float start = r.f32();
    uint16_t flags = r.u16();
    uint8_t count = r.u8();
    if (count && !fits(pointOffset, uint64_t(count) * kPoint)) return nullptr;
    if (!fill) {
      ++envelopes;
      points += count;
      return nullptr;
    }
    _TBSoundEnvelope* e = &bank->envelopes[envelopes++];
    *e = _TBSoundEnvelope{frequency, depth, nullptr, start, flags, count};
    if (count) {
      TBSoundCurvePoint* p = &bank->points[points];
      BEReader pr = at(pointOffset, uint32_t(count) * kPoint);
      // Braced initialisers are evaluated left to right, so the two reads keep the order of the
      // stored fields.
      for (uint8_t i = 0; i < count; ++i) p[i] = TBSoundCurvePoint{pr.f32(), pr.f32()};
      e->points = p;
      points += count;
    }
    return e;
  }

  void partTable(_TBSoundPatch* patch, uint32_t offset, uint32_t count) {
    if (!fits(offset, uint64_t(count) * kPart)) return;
    // The patch points at the next free slot; the loop then appends its parts there without a gap.
    if (fill) patch->parts = &bank->parts[parts];
    for (uint32_t i = 0; i < count && !error; ++i) {
      BEReader r = at(offset + i * kPart, kPart);
      uint32_t sampleCrc = r.u32();
      uint32_t env[3] = {r.u32(), r.u32(), r.u32()};
      _TBSoundPart part{};
      part.volume = r.s16();
      part.pitch = r.s16();
      part.pan = r.s16();
      part.flags = r.s16();
      part.volumeVariation = r.u8();
      part.pitchVariation = r.u8();
      part.panVariation = r.u8();
      part.volumeDirection = r.u8();
      part.pitchDirection = r.u8();
      part.panDirection = r.u8();
      part.pitchRange = r.s16();
      part.length = r.f32();
      part.baseFrequency = r.u32();
      // Runs in both passes: the first needs the calls for their counts and checks.
      for (int k = 0; k < 3; ++k) part.envelope[k] = envelope(env[k]);
      if (!fill) {
        ++parts;
        continue;
      }
      // The sample is looked up once, in the filling pass, and the part keeps the resulting
      // pointer.
      part.sample = reinterpret_cast<_TBSample*>(
          bkFindResourceByCRC(EBRESTYPE_SAMPLE, sampleCrc, package->id, BRESGROUP_ANY, 0));
      bank->parts[parts++] = part;
    }
  }

  // Walks three nested levels: tracks, their steps, and the events of each step with their
  // choices. Each record takes the current index of the level below as the start of its children,
  // which are then appended in one run, so a start pointer and a count describe them.
  void trackTable(_TBSoundPatch* patch, uint32_t offset, uint32_t count) {
    if (!fits(offset, uint64_t(count) * kTrack)) return;
    if (fill) patch->tracks = &bank->tracks[tracks];
    for (uint32_t i = 0; i < count && !error; ++i) {
      BEReader r = at(offset + i * kTrack, kTrack);
      uint32_t stepOffset = r.u32(), stepCount = r.u32();
      float start = r.f32();
      int16_t volume = r.s16();
      if (!fits(stepOffset, uint64_t(stepCount) * kStep)) return;
      _TBSoundTrack* track = fill ? &bank->tracks[tracks] : nullptr;
      if (track) *track = _TBSoundTrack{&bank->steps[steps], stepCount, start, volume};
      ++tracks;
      for (uint32_t s = 0; s < stepCount && !error; ++s) {
        BEReader sr = at(stepOffset + s * kStep, kStep);
        // The first four bytes of a step are not used.
        sr.skip(4);
        uint32_t eventCount = sr.u32(), eventOffset = sr.u32();
        float minDelay = sr.f32(), maxDelay = sr.f32();
        _TBSoundStep* step = fill ? &bank->steps[steps] : nullptr;
        if (step) *step = _TBSoundStep{eventCount, &bank->events[events], minDelay, maxDelay};
        ++steps;
        // Events follow each other: 8 bytes and four per choice.
        uint32_t at_ = eventOffset;
        for (uint32_t e = 0; e < eventCount && !error; ++e) {
          if (!fits(at_, 8)) return;
          BEReader er = at(at_, 8);
          float time = er.f32();
          int16_t silence = er.s16(), n = er.s16();
          // A negative choice count is treated as zero.
          uint32_t choiceCount = n > 0 ? uint32_t(n) : 0;
          // This check also keeps the advance of at_ below from wrapping, since the end of the
          // event lies within the bank.
          if (!fits(at_ + 8, uint64_t(choiceCount) * 4)) return;
          if (fill) {
            _TBSoundPatch** c = &bank->choices[choices];
            for (uint32_t k = 0; k < choiceCount; ++k) {
              uint32_t crc = beGet32(data + at_ + 8 + 4 * k);
              c[k] = reinterpret_cast<_TBSoundPatch*>(
                  bkFindResourceByCRC(EBRESTYPE_SOUNDPATCH, crc, package->id, BRESGROUP_ANY, 0));
            }
            bank->events[events] = _TBSoundEvent{time, silence, int16_t(choiceCount), c};
          }
          ++events;
          choices += choiceCount;
          // An event with two choices takes 8 + 4 * 2 = 16 bytes, so the next event can only be
          // found by reading this one.
          at_ += 8 + 4 * choiceCount;
        }
      }
    }
  }

  // One full pass. Offsets in the bank count from the start of the entry, and kind 0 marks a patch
  // made of parts, any other kind one made of tracks.
  void run() {
    BEReader h(data, size);
    if (size < kHeader) {
      error = "is shorter than its header";
      return;
    }
    h.seek(0x20);
    uint32_t stored = h.u32(), count = h.u32();
    h.seek(0x30);
    uint32_t table = h.u32();
    if (stored > size) error = "is larger than its entry";
    if (!fits(table, uint64_t(count) * kPatch)) return;
    patchCount = count;
    if (fill) bank->patchCount = count;
    for (uint32_t i = 0; i < count && !error; ++i) {
      BEReader r = at(table + i * kPatch, kPatch);
      _TBSoundPatch* patch = fill ? &bank->patches[i] : nullptr;
      r.seek(0x04);
      uint16_t group = r.u16();
      r.seek(0x0C);
      uint32_t crc = r.u32();
      r.seek(0x22);
      uint16_t kind = r.u16();
      uint32_t tableOffset = r.u32(), n = r.u32(), flags = r.u32();
      uint16_t mode = r.u16(), priority = r.u16();
      if (patch) {
        patch->resource.group = group;
        patch->resource.crc = crc;
        patch->kind = kind;
        patch->count = n;
        patch->flags = flags;
        patch->playMode = mode;
        patch->priority = priority;
        patch->playCount = 0;
        patch->bank = bank;
      }
      if (kind == 0) partTable(patch, tableOffset, n);
      else trackTable(patch, tableOffset, n);
      // Registered at once, so later sequences of this bank find it.
      if (patch && !error) bAddGlobalResource(&patch->resource, package, EBRESTYPE_SOUNDPATCH, group);
    }
  }
};

// An empty array is null and no failure. ok is only ever cleared, so one flag can cover a series
// of calls.
template <typename T>
T* makeArray(size_t n, bool& ok) {
  if (!n) return nullptr;
  T* p = bkNew(kSoundTag) T[n]{};
  if (!p) ok = false;
  return p;
}

// Accepts a partly allocated bank, as deleting null does nothing. It does not unregister patches,
// so none may still be registered when it runs.
void freeBank(_TBSoundBank* bank) {
  delete[] bank->patches;
  delete[] bank->parts;
  delete[] bank->envelopes;
  delete[] bank->points;
  delete[] bank->tracks;
  delete[] bank->steps;
  delete[] bank->events;
  delete[] bank->choices;
  delete bank;
}
}  // namespace

_TBSoundBank* bLoadSoundBankByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  uint8_t* entry = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!entry) return nullptr;
  // A size of zero or less becomes 0, which run reports as shorter than the header.
  Decoder d{entry, size > 0 ? uint32_t(size) : 0u, package};
  d.run();
  _TBSoundBank* bank = nullptr;
  if (!d.error) {
    bool ok = true;
    bank = bkNew(kSoundTag) _TBSoundBank{};
    if (bank) {
      bank->patches = makeArray<_TBSoundPatch>(d.patchCount, ok);
      bank->parts = makeArray<_TBSoundPart>(d.parts, ok);
      bank->envelopes = makeArray<_TBSoundEnvelope>(d.envelopes, ok);
      bank->points = makeArray<TBSoundCurvePoint>(d.points, ok);
      bank->tracks = makeArray<_TBSoundTrack>(d.tracks, ok);
      bank->steps = makeArray<_TBSoundStep>(d.steps, ok);
      bank->events = makeArray<_TBSoundEvent>(d.events, ok);
      bank->choices = makeArray<_TBSoundPatch*>(d.choices, ok);
    }
    if (!bank || !ok) {
      // No patch has been registered at this point, so the arrays can be freed directly.
      if (bank) freeBank(bank);
      bank = nullptr;
      d.error = "does not fit in memory";
    } else {
      bank->resource.package = package->id;
      bank->resource.crc = crc;
      bank->resource.type = EBRESTYPE_SOUNDBANK;
      bank->size = d.size;
      // Decoded records are always the engine's own.
      bank->privateCopy = 1;
      // A fresh decoder starts its counters at zero, as the filling pass uses them as write
      // positions.
      Decoder f{entry, d.size, package};
      f.fill = true;
      f.bank = bank;
      f.run();
    }
  }
  // Reached on failure as well as success, so the entry is released either way.
  bkReleaseEntry(package, entry);
  if (d.error) {
    bkPrintf("bLoadSoundBankByCRC: ERROR - bank 0x%08X %s\n", crc, d.error);
    return nullptr;
  }
  return bank;
}

// The order matters: instances are stopped and the registry entry is removed while the patch still
// exists, because both refer to memory inside the bank's arrays.
void bDeleteSoundBank(_TBSoundBank* bank) {
  if (!bank) return;
  for (uint32_t i = 0; i < bank->patchCount; ++i) {
    _TBSoundPatch* patch = &bank->patches[i];
    bsStopPatchInstances(patch);
    // Patches still registered leave the registry with their bank (unregistering twice does nothing).
    bDeleteGlobalResource(&patch->resource);
  }
  freeBank(bank);
}

// Patches are decoded and freed with their bank, whose array owns them, so loading one alone
// yields null and deleting one does nothing.
_TBSoundPatch* bLoadSoundPatchByCRC(_TBPackageIndex*, unsigned int) { return nullptr; }
void bDeleteSoundPatch(_TBSoundPatch*) {}
