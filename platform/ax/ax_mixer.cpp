// The 5 ms frame: the frame callback, every running voice into the main and
// aux buses with its mixer gains (ramped across the frame from the last
// ones), the aux effects at their return volumes, the host's one-shot sound,
// and the conversion to 16-bit stereo.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ax/ax_local.h"

namespace ax {

void mixFrame(int16_t* out) {
  State& s = state();
  if (s.frameCallback) s.frameCallback();

  constexpr int N = AX_FRAME_SAMPLES;
  static float bus[AX_BUS_COUNT][N];
  static float surroundA[N], surroundB[N];
  static float voiceBuffer[N];
  std::memset(bus, 0, sizeof bus);
  std::memset(surroundA, 0, sizeof surroundA);
  std::memset(surroundB, 0, sizeof surroundB);

  for (AXVoice& v : s.voices) {
    if (v.priority == AX_PRIORITY_FREE || v.pb.state != AX_PB_STATE_RUN) continue;
    renderVoice(&v, voiceBuffer, N);
    for (int b = 0; b < AX_BUS_COUNT; ++b) {
      float from = v.snapGain ? v.gain[b] : v.lastGain[b];
      float to = v.gain[b];
      v.lastGain[b] = to;
      if (from == 0.0f && to == 0.0f) continue;
      float* dst = bus[b];
      if (from == to) {
        for (int i = 0; i < N; ++i) dst[i] += voiceBuffer[i] * to;
      } else {
        float step = (to - from) / N;
        for (int i = 0; i < N; ++i) dst[i] += voiceBuffer[i] * (from + step * static_cast<float>(i + 1));
      }
    }
    v.snapGain = false;
  }

  // Each aux bus goes through its effect and comes back into the main mix.
  const float fold = 0.70710678f;
  struct Aux {
    AXAuxCallback callback;
    void* context;
    float* left;
    float* right;
    float* surround;
    uint16_t returnVolume;
  } aux[2] = {{s.auxA, s.auxAContext, bus[AX_BUS_AUXA_L], bus[AX_BUS_AUXA_R], surroundA, s.auxReturn[0]},
              {s.auxB, s.auxBContext, bus[AX_BUS_AUXB_L], bus[AX_BUS_AUXB_R], surroundB, s.auxReturn[1]}};
  for (Aux& a : aux) {
    if (!a.callback) continue;
    AXAuxData data{a.left, a.right, a.surround, N};
    a.callback(&data, a.context);
    if (a.returnVolume == AX_AUX_RETURN_UNITY) {
      for (int i = 0; i < N; ++i) {
        bus[AX_BUS_MAIN_L][i] += a.left[i] + a.surround[i] * fold;
        bus[AX_BUS_MAIN_R][i] += a.right[i] + a.surround[i] * fold;
      }
    } else {
      const float gain = static_cast<float>(a.returnVolume) / AX_AUX_RETURN_UNITY;
      for (int i = 0; i < N; ++i) {
        bus[AX_BUS_MAIN_L][i] += (a.left[i] + a.surround[i] * fold) * gain;
        bus[AX_BUS_MAIN_R][i] += (a.right[i] + a.surround[i] * fold) * gain;
      }
    }
  }

  if (s.oneShot) {
    const int n = static_cast<int>(std::min<uint32_t>(N, s.oneShotCount - s.oneShotAt));
    for (int i = 0; i < n; ++i) {
      const float v = s.oneShot[s.oneShotAt + static_cast<uint32_t>(i)];
      bus[AX_BUS_MAIN_L][i] += v;
      bus[AX_BUS_MAIN_R][i] += v;
    }
    s.oneShotAt += static_cast<uint32_t>(n);
    if (s.oneShotAt >= s.oneShotCount) s.oneShot = nullptr;
  }

  for (int i = 0; i < N; ++i) {
    out[2 * i] = static_cast<int16_t>(std::clamp(std::lrint(bus[AX_BUS_MAIN_L][i]), -32768L, 32767L));
    out[2 * i + 1] = static_cast<int16_t>(std::clamp(std::lrint(bus[AX_BUS_MAIN_R][i]), -32768L, 32767L));
  }
}

}  // namespace ax
