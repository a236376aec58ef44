// The rasteriser's speed at 640 × 480 beside Mesa's llvmpipe (through OSMesa)
// on the same scenes, each drawn by one thread and by all cores: textured,
// bilinear, blended (source alpha), depth-tested (less or equal, with writes)
// triangles of 40 × 40 pixel quads covering the screen.
//   random: 15 layers, every triangle at a random depth (about 22% of pixels pass)
//   ordered: two layers, far then near (every pixel passes)
// llvmpipe reads its thread count (LP_NUM_THREADS) once per process, so each
// count runs in a child process started before anything else, drawing a frame
// whenever the benchmark asks through a pipe. After the benchmarks a table
// gives ours ÷ llvmpipe in pixels a second, the medians of the repetitions
// (--benchmark_repetitions=3 for three rounds).
//   --dump=FILE writes the frames of both scenes (one thread and all cores) and
//   of random sets of triangles instead, to compare two builds byte for byte.
#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/gx/gx.h"
#include "tests/support/gx_pixel_space.h"
#include "platform/gx/gx_host.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kCell = 40, kTex = 64;

struct Vertex {
  float x, y, z;
  uint8_t r, g, b, a;
  float s, t;
};

struct Scene {
  const char* name;
  int layers;
  std::vector<Vertex> vertices;  // triangles
};

// Every layer is a grid of quads over the screen, two triangles each.
Scene makeScene(const char* name, int layers, bool randomDepths) {
  Scene sc{name, layers, {}};
  uint32_t seed = 2024;
  auto random01 = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (int layer = 0; layer < layers; ++layer)
    for (int gy = 0; gy < kHeight / kCell; ++gy)
      for (int gx = 0; gx < kWidth / kCell; ++gx) {
        const float x0 = static_cast<float>(gx * kCell), y0 = static_cast<float>(gy * kCell);
        const float x1 = x0 + kCell, y1 = y0 + kCell;
        const float c[4][4] = {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
        const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& tri : tris) {
          const float z = randomDepths ? 0.05f + 0.9f * random01() : (layer == 0 ? 0.6f : 0.3f);
          for (int k : tri) sc.vertices.push_back({c[k][0], c[k][1], z, 255, 220, 200, 160, c[k][2], c[k][3]});
        }
      }
  return sc;
}

const std::vector<Scene>& scenes() {
  static const std::vector<Scene> s = {makeScene("random", 15, true), makeScene("ordered", 2, false)};
  return s;
}

int64_t scenePixels(const Scene& sc) { return static_cast<int64_t>(sc.layers) * kWidth * kHeight; }

// A 64 × 64 texture: RGBA bytes for GL, and the same texels as RGBA8 tiles for ours.
std::vector<uint8_t> textureRGBA() {
  std::vector<uint8_t> t(kTex * kTex * 4);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x) {
      uint8_t* p = &t[(y * kTex + x) * 4];
      p[0] = static_cast<uint8_t>(x * 4);
      p[1] = static_cast<uint8_t>(y * 4);
      p[2] = static_cast<uint8_t>((x ^ y) * 4);
      p[3] = 200;
    }
  return t;
}

std::vector<uint8_t> textureTiles() {
  const std::vector<uint8_t> rgba = textureRGBA();
  std::vector<uint8_t> t(kTex * kTex * 4);
  for (int y = 0; y < kTex; ++y)
    for (int x = 0; x < kTex; ++x) {
      const int block = (y / 4) * (kTex / 4) + (x / 4), i = (y % 4) * 4 + (x % 4);
      const uint8_t* p = &rgba[(y * kTex + x) * 4];
      uint8_t* b = t.data() + block * 64;
      b[2 * i] = p[3];
      b[2 * i + 1] = p[0];
      b[32 + 2 * i] = p[1];
      b[32 + 2 * i + 1] = p[2];
    }
  return t;
}

// --- ours ---

struct Ours {
  std::vector<uint8_t> tiles = textureTiles();
  GXTexObj obj{};

  Ours() {
    gxPixelSpace(kWidth, kHeight, GX_PF_RGBA6_Z24);
    GXInitTexObj(&obj, tiles.data(), kTex, kTex, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_NOOP);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    GXSetCullMode(GX_CULL_NONE);
  }

  void frame(const Scene& sc) {
    hostGxFillEfb(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    const size_t perBegin = 600;  // vertices per GXBegin (a multiple of 3, under 65536)
    for (size_t first = 0; first < sc.vertices.size(); first += perBegin) {
      const size_t n = std::min(perBegin, sc.vertices.size() - first);
      GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<uint16_t>(n));
      for (size_t i = first; i < first + n; ++i) {
        const Vertex& v = sc.vertices[i];
        GXPosition3f32(v.x, v.y, v.z);
        GXColor4u8(v.r, v.g, v.b, v.a);
        GXTexCoord2f32(v.s, v.t);
      }
      GXEnd();
    }
    GXDrawDone();
  }
};

// --- llvmpipe, in a child process per thread count ---

struct GlVertex {
  float s, t;
  uint8_t r, g, b, a;
  float x, y, z;
};

[[noreturn]] void glChild(int threads, int commands, int replies) {
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
  std::vector<uint8_t> buffer(kWidth * kHeight * 4);
  if (!ctx || !OSMesaMakeCurrent(ctx, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight)) _exit(1);
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, kWidth, kHeight, 0, 0, -1);  // x right, y down, depth = z
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  const std::vector<uint8_t> rgba = textureRGBA();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTex, kTex, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  std::vector<std::vector<GlVertex>> arrays;
  for (const Scene& sc : scenes()) {
    arrays.emplace_back();
    for (const Vertex& v : sc.vertices) arrays.back().push_back({v.s, v.t, v.r, v.g, v.b, v.a, v.x, v.y, v.z});
  }
  char c;
  while (read(commands, &c, 1) == 1 && c != 'q') {
    const size_t k = static_cast<size_t>(c - '0');
    if (k >= arrays.size()) break;
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glInterleavedArrays(GL_T2F_C4UB_V3F, sizeof(GlVertex), arrays[k].data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(arrays[k].size()));
    glFinish();
    if (write(replies, &c, 1) != 1) break;
  }
  OSMesaDestroyContext(ctx);
  _exit(0);
}

struct GlChild {
  pid_t pid = -1;
  int commands = -1, replies = -1;
  bool frame(int scene) const {
    const char c = static_cast<char>('0' + scene);
    char r;
    return write(commands, &c, 1) == 1 && read(replies, &r, 1) == 1;
  }
};
std::map<int, GlChild> glChildren;

void startGlChild(int threads) {
  int down[2], up[2];
  if (pipe(down) != 0 || pipe(up) != 0) return;
  const pid_t pid = fork();
  if (pid == 0) {
    close(down[1]);
    close(up[0]);
    glChild(threads, down[0], up[1]);
  }
  close(down[0]);
  close(up[1]);
  if (pid > 0) glChildren[threads] = {pid, down[1], up[0]};
}

void stopGlChildren() {
  for (auto& [threads, child] : glChildren) {
    const char q = 'q';
    [[maybe_unused]] const ssize_t sent = write(child.commands, &q, 1);
    close(child.commands);
    close(child.replies);
    waitpid(child.pid, nullptr, 0);
  }
}

// Random triangles up to 300 pixels across, some off the screen, with random colours, depths and texture
// coordinates: enough bounds for the flush to be drawn by several threads.
Scene makeRandomScene(uint32_t seed) {
  Scene sc{"dump", 0, {}};
  auto next = [&seed](int range) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<uint32_t>(range));
  };
  const int triangles = 200 + next(1000);
  for (int i = 0; i < triangles; ++i) {
    const int cx = next(kWidth + 100) - 50, cy = next(kHeight + 100) - 50, r = 10 + next(150);
    for (int k = 0; k < 3; ++k)
      sc.vertices.push_back({static_cast<float>(cx + next(2 * r) - r), static_cast<float>(cy + next(2 * r) - r),
                             static_cast<float>(next(1000)) / 1000.0f, static_cast<uint8_t>(next(256)),
                             static_cast<uint8_t>(next(256)), static_cast<uint8_t>(next(256)),
                             static_cast<uint8_t>(next(256)), static_cast<float>(next(400)) / 100.0f,
                             static_cast<float>(next(400)) / 100.0f});
  }
  return sc;
}

int allCores() {
  const unsigned hw = std::thread::hardware_concurrency();
  return hw == 0 ? 1 : static_cast<int>(hw > 16 ? 16 : hw);
}

// Pixels a second of each run (one a repetition), by scene, thread count and renderer, for the table.
std::map<std::string, std::vector<double>> rates;
std::string rateKey(int scene, int threads, const char* who) {
  return std::string(scenes()[scene].name) + "/" + std::to_string(threads) + "/" + who;
}

template <typename DrawFrame>
void measure(benchmark::State& state, int scene, int threads, const char* who, DrawFrame frame) {
  int64_t pixels = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!frame()) {
      state.SkipWithError("renderer failed");
      return;
    }
    pixels += scenePixels(scenes()[scene]);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rates[rateKey(scene, threads, who)].push_back(static_cast<double>(pixels) / seconds);
  state.counters["Mpixels/s"] = benchmark::Counter(static_cast<double>(pixels) / 1e6, benchmark::Counter::kIsRate);
  state.counters["threads"] = threads;
}

void runOurs(benchmark::State& state, int scene, int threads) {
  static Ours* ours = new Ours();
  hostGxSetThreads(threads);
  measure(state, scene, threads, "ours", [&] {
    ours->frame(scenes()[scene]);
    return true;
  });
}

void runLlvmpipe(benchmark::State& state, int scene, int threads) {
  auto it = glChildren.find(threads);
  if (it == glChildren.end()) {
    state.SkipWithError("no OSMesa context");
    return;
  }
  measure(state, scene, threads, "llvmpipe", [&] { return it->second.frame(scene); });
}

void registerAll() {
  for (int scene = 0; scene < static_cast<int>(scenes().size()); ++scene)
    for (int threads : {1, allCores()}) {
      const std::string suffix = std::string("/") + scenes()[scene].name + "/threads:" + std::to_string(threads);
      benchmark::RegisterBenchmark(("Ours" + suffix).c_str(), runOurs, scene, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("Llvmpipe" + suffix).c_str(), runLlvmpipe, scene, threads)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printRatios() {
  std::printf("\n%-8s %7s %14s %14s %8s   (medians of the repetitions)\n", "scene", "threads", "ours Mpix/s",
              "llvmpipe", "ratio");
  for (int scene = 0; scene < static_cast<int>(scenes().size()); ++scene)
    for (int threads : {1, allCores()}) {
      const auto ours = rates.find(rateKey(scene, threads, "ours"));
      const auto lp = rates.find(rateKey(scene, threads, "llvmpipe"));
      if (ours == rates.end() || lp == rates.end()) continue;
      const double o = median(ours->second), l = median(lp->second);
      std::printf("%-8s %7d %14.1f %14.1f %7.2fx\n", scenes()[scene].name, threads, o / 1e6, l / 1e6, o / l);
    }
}

// The benchmark's scenes, then random ones, each drawn by one thread and by all cores.
int dump(const char* path) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) return 1;
  Ours ours;
  std::vector<Scene> all = scenes();
  for (uint32_t seed = 1; seed <= 40; ++seed) all.push_back(makeRandomScene(seed));
  for (const Scene& sc : all)
    for (int threads : {1, allCores()}) {
      hostGxSetThreads(threads);
      ours.frame(sc);
      const std::vector<uint8_t> efb = hostGxReadEfb(0, 0, kWidth, kHeight);
      std::fwrite(efb.data(), 1, efb.size(), out);
    }
  return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--dump=", 7) == 0) return dump(argv[i] + 7);
  // The GL children first, while this process has no other threads.
  startGlChild(1);
  if (allCores() != 1) startGlChild(allCores());
  benchmark::Initialize(&argc, argv);
  registerAll();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  stopGlChildren();
  printRatios();
  return 0;
}
