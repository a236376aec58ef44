/*
 * Turns quantised animation keys into values at a time given in 1/1024 of a frame. An evaluation
 * reduces the time to a whole frame, finds the last key not above it (trying a cached index before
 * a binary search), decodes that key and, when the time lies past it, mixes in the next one. The
 * caches sit in the records passed in, so evaluating writes to them, and two threads may not
 * evaluate through the same record at once.
 */
#include "actor/animtrack.h"

#include "kernel/maths/quaternion.h"

namespace {

// The last key whose frame is not above frame (the first key for a frame before it).
template <typename Key>
int searchKeys(const Key* keys, int lower, int upper, int frame) {
  if (frame < keys[lower].frame) return lower;
  while (lower <= upper) {
    const int probe = lower + (upper - lower) / 2;
    if (keys[probe].frame == frame) return probe;
    if (frame < keys[probe].frame) upper = probe - 1;
    else lower = probe + 1;
  }
  // Without an exact match upper ends on the key below the gap: for keys at frames 0, 10 and 20
  // and frame 14, lower moves to 2, then upper drops to 1, the key at 10.
  return upper;
}

// The key for time through the track's one-key cache.
template <typename Key, typename Quant>
int findKey(Quant* q, int count, const Key* keys, int frame) {
  // One quantisation record can serve several key arrays, so the cached index counts only for the
  // array it was found in.
  if (q->cachedKeys == keys && q->cachedKey < count) {
    const int k = q->cachedKey;
    if (k + 1 < count) {
      if (keys[k].frame <= frame && frame <= keys[k + 1].frame) {
        const int hit = frame == keys[k + 1].frame ? k + 1 : k;
        q->cachedKey = static_cast<uint16_t>(hit);
        return hit;
      }
    } else if (frame == keys[k].frame) {
      return k;
    }
  }
  const int k = searchKeys(keys, 0, count - 1, frame);
  q->cachedKeys = keys;
  q->cachedKey = static_cast<uint16_t>(k);
  return k;
}

// The fraction of the way from key k to the next, or -1 when time needs no interpolation.
template <typename Key>
float fractionAfter(const Key* keys, int count, int k, int time) {
  const int at = keys[k].frame * 1024;
  // Past the last key this also gives -1, which holds that key's value. Between keys at frames 10
  // and 14, time 12288 gives 2048 / 4096 = 0.5.
  if (time <= at || k + 1 >= count) return -1.0f;
  return float(time - at) / float(keys[k + 1].frame * 1024 - at);
}

void decode3(float* out, const _TBAnimQuantisation3* q, const _TBAnimKey3& k) {
  for (int c = 0; c < 3; ++c) out[c] = q->minimum[c] + float(k.value[c]) * q->scale[c];
}
void decode4(float* out, const _TBAnimQuantisation4* q, const _TBAnimKey4& k) {
  for (int c = 0; c < 4; ++c) out[c] = q->minimum[c] + float(k.value[c]) * q->scale[c];
}

}  // namespace

void bEvalAnimTrack3(float* out, _TBAnimQuantisation3* q, int count, const _TBAnimKey3* keys, int time) {
  if (count <= 0 || !keys) return;
  const int k = findKey(q, count, keys, bAnimFrameOf(time));
  decode3(out, q, keys[k]);
  const float a = fractionAfter(keys, count, k, time);
  if (a < 0.0f) return;
  float next[3];
  decode3(next, q, keys[k + 1]);
  for (int c = 0; c < 3; ++c) out[c] += a * (next[c] - out[c]);
}

void bEvalAnimTrack4(float* out, _TBAnimQuantisation4* q, int count, const _TBAnimKey4* keys, int time) {
  if (count <= 0 || !keys) return;
  const int k = findKey(q, count, keys, bAnimFrameOf(time));
  decode4(out, q, keys[k]);
  const float a = fractionAfter(keys, count, k, time);
  if (a < 0.0f) return;
  float from[4], to[4];
  decode4(from, q, keys[k]);
  decode4(to, q, keys[k + 1]);
  bmVanillaQuatSlerp(out, from, to, a);
}

void baEvalAnimTrackTarget3(float* weights, unsigned char* targets, _TBAnimTrackTarget3* track, int time) {
  const int count = track->keyCount;
  const _TBAnimKeyTarget3* keys = track->keys;
  if (count <= 0 || !keys) return;
  const int frame = bAnimFrameOf(time);
  // The cache narrows the search to its two keys when the frame lies between them.
  int k;
  const int c = track->cachedKey;
  if (c + 1 < count && keys[c].frame <= frame && frame < keys[c + 1].frame) k = searchKeys(keys, c, c + 1, frame);
  else k = searchKeys(keys, 0, count - 1, frame);
  track->cachedKey = static_cast<uint16_t>(k);
  const _TBAnimKeyTarget3& K = keys[k];
  const auto slot = [track](const _TBAnimKeyTarget3& key, int i) {
    return track->minimum[i] + float(key.value[i]) * track->scale[i];
  };
  const float a = fractionAfter(keys, count, k, time);
  if (a < 0.0f) {
    for (int i = 0; i < 3; ++i) {
      targets[i] = K.target[i];
      weights[i] = slot(K, i);
      targets[i + 3] = 0;
      weights[i + 3] = 0.0f;
    }
    return;
  }
  const _TBAnimKeyTarget3& N = keys[k + 1];
  // Weights are paired by target number, not by slot. With targets 1, 2, 3 followed by 2, 3, 4 the
  // output lists 1, 2, 3, 4: 1 falls to 0, 2 and 3 move between their two weights, and 4 rises
  // from 0.
  float start[6] = {}, end[6] = {};
  int p = 0;
  for (int i = 0; i < 3; ++i) {
    targets[i] = K.target[i];
    start[i] = slot(K, i);
    for (int j = 0; j < 3; ++j)
      if (N.target[j] == targets[i]) {
        end[i] = slot(N, j);
        break;
      }
    if (targets[i]) p = i + 1;
  }
  for (int i = 3; i < 6; ++i) targets[i] = 0;
  // p starts just after the last non-zero target, so at most at 3, and at most three new targets
  // follow: six slots are enough.
  for (int j = 0; j < 3; ++j) {
    if (N.target[j] == targets[0] || N.target[j] == targets[1] || N.target[j] == targets[2]) continue;
    targets[p] = N.target[j];
    end[p] = slot(N, j);
    ++p;
  }
  for (int i = 0; i < 6; ++i) weights[i] = start[i] + a * (end[i] - start[i]);
}

// On false, out is left untouched, so whatever pose the caller put there beforehand stands.
bool bEvalNodeTrack3(float* out, _TBAnimQuantisation3* q, int count, const _TBAnimKey3* keys, int time) {
  if (!keys || count <= 0) return false;
  bEvalAnimTrack3(out, q, count, keys, count == 1 ? keys[0].frame * 1024 : time);
  return true;
}

bool bEvalNodeTrack4(float* out, _TBAnimQuantisation4* q, int count, const _TBAnimKey4* keys, int time) {
  if (!keys || count <= 0) return false;
  bEvalAnimTrack4(out, q, count, keys, count == 1 ? keys[0].frame * 1024 : time);
  return true;
}
