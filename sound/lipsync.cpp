/*
 * Decodes lip-sync entries from a package into native records and samples them by time. A record
 * loaded by CRC owns its frame data, while array records share one allocation and carry headers
 * only. Both kinds go through readHeader for their fields and through bDeleteLipSync for release,
 * which tells them apart by the array pointer. bsGetLipSyncData then either looks up a stored
 * frame or computes the mouth opening from three waves.
 */
#include "sound/lipsync.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kernel/bereader.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/package.h"

const uint16_t bLipSyncDefaultFrequencies[3] = {1310, 37, 154};
const char bLipSyncArrayName[] = "__lipsyncarray__";

// Owns the records of one array entry; deleted counts the released ones until it reaches count.
struct TBLipSyncArray {
  int count;
  int deleted;
  _TBLipSync* records;
};

namespace {
constexpr unsigned short kSoundTag = BHEAPTAG_MALLOC_SOUND;
constexpr uint32_t kHeader = 0x30, kArrayRecord = 48;

// Header fields of a record at r's position.
bool readHeader(BEReader r, _TBLipSync& out) {
  // The reader is passed by value, so seeking here leaves the caller's position alone.
  r.skip(4);
  out.resource.group = r.u16();
  r.seek(0x0C);
  out.resource.crc = r.u32();
  r.seek(0x20);
  out.frameCount = r.u32();
  // These two bits are run-time state. A stored DELETED bit would make bDeleteLipSync ignore the
  // record, and the array would never be freed.
  out.flags = r.u32() & ~(BLIPSYNC_DELETED | BLIPSYNC_FROMARRAY);
  r.skip(1);
  out.scale = r.u8();
  out.resource.type = EBRESTYPE_LIPSYNC;
  std::memcpy(out.frequencies, bLipSyncDefaultFrequencies, sizeof out.frequencies);
  return r.ok();
}

}  // namespace

_TBLipSync* bLoadLipSyncByCRC(_TBPackageIndex* package, unsigned int crc) {
  if (!package) return nullptr;
  int size = 0;
  uint8_t* entry = bkLoadFileByCRC(package, crc, nullptr, &size, nullptr, 0);
  if (!entry) return nullptr;
  BEReader r(entry, size > 0 ? size_t(size) : 0);
  _TBLipSync* rec = bkNew(kSoundTag) _TBLipSync{};
  const char* bad = nullptr;
  if (!rec) bad = "no memory";
  else if (r.size() < kHeader || !readHeader(r, *rec)) bad = "is shorter than its header";
  if (!bad && !(rec->flags & BLIPSYNC_SYNTHETIC)) {
    // Recorded frames: amplitudes, then shapes (and weights) when flagged.
    uint64_t n = rec->frameCount;
    // Weights count only together with shapes. With both flags, 60 frames take 60 amplitude bytes
    // plus 540 for shapes and weights.
    uint64_t shapeBytes = (rec->flags & BLIPSYNC_SHAPES) ? n * ((rec->flags & BLIPSYNC_WEIGHTS) ? 9 : 1) : 0;
    if (!r.fits(kHeader, size_t(std::min<uint64_t>(n + shapeBytes, SIZE_MAX))) || n + shapeBytes > r.size()) {
      bad = "has fewer frames than its header says";
    } else if (n + shapeBytes > 0) {
      uint8_t* data = static_cast<uint8_t*>(bkMalloc(n + shapeBytes, kSoundTag));
      if (!data) {
        bad = "no memory";
      } else {
        std::memcpy(data, entry + kHeader, size_t(n + shapeBytes));
        // Both pointers lie in one allocation, so freeing amplitudes releases the shapes too.
        rec->amplitudes = data;
        rec->shapes = shapeBytes ? data + n : nullptr;
      }
    }
  }
  bkReleaseEntry(package, entry);
  if (bad) {
    bkPrintf("bLoadLipSyncByCRC: ERROR - lip-sync 0x%08X %s\n", crc, bad);
    // No frame data is attached when bad is set, so deleting the record is enough.
    delete rec;
    return nullptr;
  }
  rec->resource.package = package->id;
  rec->resource.crc = crc;
  return rec;
}

int bLoadLipSyncArray(_TBPackageIndex* package) {
  if (!package) return 0;
  unsigned int arrayCrc = bkStringCRC(bLipSyncArrayName, 0);
  int size = 0;
  uint8_t* entry = bkLoadFileByCRC(package, arrayCrc, nullptr, &size, nullptr, 0);
  if (!entry) return 0;
  BEReader r(entry, size > 0 ? size_t(size) : 0);
  // Count up to the terminator; an array without one is refused.
  int count = -1;
  for (size_t at = 0; r.fits(at, kArrayRecord); at += kArrayRecord) {
    // The terminator carries the CRC of the array's own name; found at offset 0x90, it gives three
    // records.
    if (beGet32(entry + at + 0x0C) == arrayCrc) {
      count = int(at / kArrayRecord);
      break;
    }
  }
  TBLipSyncArray* array = nullptr;
  if (count < 0) {
    bkPrintf("bLoadLipSyncArray: ERROR - \"%s\" has no terminating record\n", bLipSyncArrayName);
  } else if (count > 0) {
    array = bkNew(kSoundTag) TBLipSyncArray{count, 0, nullptr};
    if (array) array->records = bkNew(kSoundTag) _TBLipSync[size_t(count)]{};
    if (array && !array->records) {
      delete array;
      array = nullptr;
    }
  }
  int loaded = 0;
  for (int i = 0; array && i < count; ++i) {
    _TBLipSync& rec = array->records[i];
    readHeader(r.sub(size_t(i) * kArrayRecord, kArrayRecord), rec);
    // Array records carry no frames of their own.
    rec.flags |= BLIPSYNC_FROMARRAY;
    // The back pointer makes bDeleteLipSync count this record instead of freeing it alone.
    rec.array = array;
    rec.resource.package = package->id;
    bAddGlobalResource(&rec.resource, package, EBRESTYPE_LIPSYNC, rec.resource.group);
    ++loaded;
  }
  bkReleaseEntry(package, entry);
  return loaded;
}

void bDeleteLipSync(_TBLipSync* record) {
  if (!record) return;
  if (TBLipSyncArray* array = record->array) {
    // The flag stops a repeated delete from counting twice. In an array of three, the first two
    // deletes only mark their records and the third frees everything, so no record pointer may be
    // used after that.
    if (record->flags & BLIPSYNC_DELETED) return;
    record->flags |= BLIPSYNC_DELETED;
    if (++array->deleted < array->count) return;
    delete[] array->records;
    delete array;
    return;
  }
  bkHeapFree(record->amplitudes);
  delete record;
}

int bsGetLipSyncData(_TBLipSync* record, float time, int* amplitude, int* shape, int* weights) {
  if (!record) return 0;
  // The negated test catches NaN as well as negative times.
  if (!(time >= 0.0f)) time = 0.0f;
  double frames = double(time) * 60.0 * (1.0 / 1024.0);
  // A time of 1024 is one second and gives frame 60. Huge times are clamped before the conversion,
  // whose result would otherwise be undefined, and the clamped frame lies outside any record.
  uint32_t frame = frames >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(frames);
  const bool inside = frame < record->frameCount;
  // Shape -1 means the record has no shapes; 0 is also what a shaped record reports past its end.
  int amp = 0, shp = -1;
  int w[8] = {};
  if (record->flags & BLIPSYNC_SYNTHETIC) {
    if (inside) {
      float s = 0.0f;
      for (uint16_t f : record->frequencies) {
        // The divisor is 1024 × 4096, undoing the scales of time and frequency, so x counts wave
        // cycles: 1310 gives about 0.32 after one second.
        float x = time * float(f) / 4194304.0f;
        s += std::sin((x - std::floor(x)) * 180.0f / 3.14159265f);
      }
      float a = std::fabs(0.25f * s * (64.0f + 0.05f * float(record->scale)));
      amp = std::min(static_cast<int>(a), 255);
    }
  } else {
    if (inside && record->amplitudes) amp = record->amplitudes[frame];
    if (record->flags & BLIPSYNC_SHAPES) {
      shp = 0;
      if (inside && record->shapes) {
        const bool withWeights = (record->flags & BLIPSYNC_WEIGHTS) != 0;
        const uint8_t* f = record->shapes + size_t(frame) * (withWeights ? 9 : 1);
        shp = f[0] * 43;
        if (withWeights) for (int i = 0; i < 8; ++i) w[i] = f[1 + i];
      }
    }
  }
  if (amplitude) *amplitude = amp;
  if (shape) *shape = shp;
  if (weights) std::memcpy(weights, w, sizeof w);
  return inside ? 1 : 0;
}
