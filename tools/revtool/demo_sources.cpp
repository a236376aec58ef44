#include "tools/revtool/demo_sources.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/vi/png_io.h"
#include "tools/revtool/demo_button.h"
#include "tools/revtool/demo_crate.h"
#include "tools/revtool/demo_dome.h"
#include "tools/revtool/demo_explosion.h"
#include "tools/revtool/demo_figure.h"
#include "tools/revtool/demo_frontend.h"
#include "tools/revtool/demo_boss.h"
#include "tools/revtool/demo_giant.h"
#include "tools/revtool/demo_glows.h"
#include "tools/revtool/demo_halftone.h"
#include "tools/revtool/demo_halos.h"
#include "tools/revtool/demo_arcs.h"
#include "tools/revtool/demo_armoured.h"
#include "tools/revtool/demo_leaves.h"
#include "tools/revtool/demo_oldfilm.h"
#include "tools/revtool/demo_pool.h"
#include "tools/revtool/demo_react.h"
#include "tools/revtool/demo_reticule.h"
#include "tools/revtool/demo_shop.h"
#include "tools/revtool/demo_skid.h"
#include "tools/revtool/demo_spitter.h"
#include "tools/revtool/demo_sky.h"
#include "tools/revtool/demo_textfx.h"
#include "tools/revtool/demo_story.h"
#include "tools/revtool/demo_tints.h"
#include "tools/hbm_writer.h"
#include "tools/manifest.h"
#include "tools/ragdoll_recipe.h"
#include "tools/wav_file.h"

namespace revtool {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRate = 32000;

struct Picture {
  int width, height;
  std::vector<uint8_t> rgba;
  Picture(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}
  void set(int x, int y, uint32_t colour) {
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    p[0] = uint8_t(colour >> 24), p[1] = uint8_t(colour >> 16), p[2] = uint8_t(colour >> 8), p[3] = uint8_t(colour);
  }
};

bool savePicture(const std::string& path, const Picture& p, std::string* error) {
  if (hostPngWrite(path, p.width, p.height, 4, p.rgba.data())) return true;
  *error = "cannot write " + path;
  return false;
}

bool saveWav(const std::string& path, const tools::WavData& wav, std::string* error) {
  if (tools::writeFile(path, tools::writeWav(wav))) return true;
  *error = "cannot write " + path;
  return false;
}

// A 64×64 checker of 8-texel squares, orange and blue, with a white border.
Picture checker() {
  Picture p(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool border = x == 0 || y == 0 || x == 63 || y == 63;
      p.set(x, y, border ? 0xFFFFFFFFu : ((x / 8 + y / 8) & 1) ? 0xF08020FFu : 0x2050C0FFu);
    }
  return p;
}

// A 32×32 disc, yellow with a darker rim, transparent outside.
Picture sprite() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
      if (d2 <= 30 * 30) p.set(x, y, d2 >= 25 * 25 ? 0xC08000FFu : 0xFFE040FFu);
    }
  return p;
}

// A ground shadow's 32×32 disc: black, most opaque in the middle and fading to nothing at the rim.
Picture shadow() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
      if (d2 < 31 * 31) p.set(x, y, uint32_t(200 - 200 * d2 / (31 * 31)));
    }
  return p;
}

// The rooftop's drop shadow, 32×32: drawn subtractive, which takes away the colour and reads no alpha, so its
// colour is the shadow: grey in the middle, fading to black at the rim, with alpha to match.
Picture dropShadow() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
      if (d2 >= 31 * 31) continue;
      const uint32_t v = uint32_t(160 - 160 * d2 / (31 * 31));
      p.set(x, y, v << 24 | v << 16 | v << 8 | v);
    }
  return p;
}

// A footprint, 16×32 with the toes at the top (v = 0): a dark brown sole and heel, transparent round them.
Picture footprint() {
  Picture p(16, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) {
      const int dx = 2 * x - 15;
      const int sole = 2 * y - 22, heel = 2 * y - 52;
      const bool on = dx * dx * 100 + sole * sole * 36 <= 36 * 400 || dx * dx * 100 + heel * heel * 100 <= 100 * 100;
      if (on) p.set(x, y, 0x302010D0u);
    }
  return p;
}

// The particles' 32×32 atlas: 2 × 2 frames of 16×16, left to right, then top to bottom: a soft white disc, a
// smaller pale-blue one, a ring and a plus sign; transparent round them.
Picture particleAtlas() {
  Picture p(32, 32);
  for (int frame = 0; frame < 4; ++frame)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const int dx = 2 * x - 15, dy = 2 * y - 15, d2 = dx * dx + dy * dy;
        bool on = false;
        uint32_t colour = 0xFFFFFFFFu;
        switch (frame) {
          case 0: on = d2 <= 14 * 14; colour = d2 <= 8 * 8 ? 0xFFFFFFFFu : 0xFFFFFF80u; break;
          case 1: on = d2 <= 9 * 9; colour = 0xC0E0FFFFu; break;
          case 2: on = d2 <= 14 * 14 && d2 >= 9 * 9; break;
          default: on = (dx >= -3 && dx <= 3) || (dy >= -3 && dy <= 3); break;
        }
        if (on) p.set(16 * (frame % 2) + x, 16 * (frame / 2) + y, colour);
      }
  return p;
}

// A 32×32 crate side: four brown planks with dark seams and a darker frame.
Picture crateWood() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const bool frame = x < 3 || y < 3 || x > 28 || y > 28;
      const bool seam = y % 8 == 0;
      p.set(x, y, frame ? 0x5A3A1EFFu : seam ? 0x6B4622FFu : (x / 4 + y / 8) % 2 ? 0xA8743CFFu : 0x9C6A34FFu);
    }
  return p;
}

// The crate's lightmap: grey, where 128 leaves the colour as it is (the layer doubles source times
// destination); lighter at the top, darker towards the bottom and the edges.
Picture crateLight() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int edge = std::min(std::min(x, 31 - x), std::min(y, 31 - y));
      const int v = std::max(40, std::min(200, 176 - y * 3 - (edge < 4 ? (4 - edge) * 12 : 0)));
      const uint32_t g = uint32_t(v);
      p.set(x, y, g << 24 | g << 16 | g << 8 | 0xFFu);
    }
  return p;
}

// The ghost's 32×32 environment map, two frames: a blue sky over a sandy ground with a bright sun, the sun a
// quarter of the way round in the second frame, so that the reflection flickers between them.
Picture crateEnvironment(int frame) {
  Picture p(32, 32);
  const int sunX = frame ? 22 : 10, sunY = 9;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int d2 = (x - sunX) * (x - sunX) + (y - sunY) * (y - sunY);
      uint32_t r = y < 16 ? uint32_t(110 + y * 6) : 150u, g = y < 16 ? uint32_t(150 + y * 5) : 115u,
               b = y < 16 ? 235u : 70u;
      if (d2 < 16) r = g = b = 255;
      p.set(x, y, r << 24 | g << 16 | b << 8 | 0xFFu);
    }
  return p;
}

// The HUD's 32×32 panel: a pale frame 8 texels wide round a translucent dark-blue middle, its corners rounded.
Picture panel() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int ex = std::min(x, 31 - x), ey = std::min(y, 31 - y);
      if (ex < 3 && ey < 3 && ex + ey < 3) continue;  // the rounded corner stays transparent
      p.set(x, y, ex < 8 || ey < 8 ? (ex < 2 || ey < 2 ? 0xE0E8FFFFu : 0x8090C0FFu) : 0x20305080u);
    }
  return p;
}

// The pickup level's Z sheet, 128×64: eight frames of a 4 × 2 grid of 32×32 cells, each a yellow Z with a dark
// rim on transparent, its diagonal a little steeper from frame to frame.
Picture zSheet() {
  Picture p(128, 64);
  for (int frame = 0; frame < 8; ++frame) {
    const int cx = (frame % 4) * 32, cy = (frame / 4) * 32;
    const int lean = frame - 4;  // the diagonal's slant, -4 to 3 pixels
    for (int y = 4; y < 28; ++y)
      for (int x = 4; x < 28; ++x) {
        const bool bar = y < 9 || y >= 23;
        const int diagonalX = 27 - (y - 4) + lean * (y - 16) / 12;
        const bool diagonal = x >= diagonalX - 3 && x <= diagonalX + 3;
        if (!bar && !diagonal) continue;
        const bool rim = y == 4 || y == 27 || x == 4 || x == 27 || (!bar && (x == diagonalX - 3 || x == diagonalX + 3));
        p.set(cx + x, cy + y, rim ? 0x604000FFu : 0xFFE040FFu);
      }
  }
  return p;
}

// The HUD's 32×32 gauge: an amber disc inscribed in the picture, lighter towards its rim, transparent outside.
Picture gauge() {
  Picture p(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31, d2 = dx * dx + dy * dy;
      if (d2 <= 31 * 31) p.set(x, y, d2 >= 24 * 24 ? 0xFFE080FFu : 0xFFA020FFu);
    }
  return p;
}

// A 64×48 movie frame: a bar that sweeps across a gradient, one step per frame.
Picture movieFrame(int index, int count) {
  Picture p(64, 48);
  const int barX = index * 64 / count;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool bar = x >= barX && x < barX + 64 / count;
      const uint32_t grey = uint32_t(y * 4);
      p.set(x, y, bar ? 0xFFFFFFFFu : (grey << 8) | (uint32_t(x * 3) << 16) | 0x400000FFu);
    }
  return p;
}

// A bell-like tone: two partials under an exponential decay.
void addTone(std::vector<int16_t>* out, size_t start, double hz, double seconds, double amplitude) {
  const size_t frames = size_t(seconds * kRate);
  if (out->size() < start + frames) out->resize(start + frames, 0);
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double env = std::exp(-5.0 * t) * std::fmin(1.0, t * 200.0);
    const double v = amplitude * env * (std::sin(2 * kPi * hz * t) + 0.4 * std::sin(2 * kPi * hz * 2.0 * t));
    const double mixed = (*out)[start + i] + v * 32767.0;
    (*out)[start + i] = int16_t(std::lround(std::fmax(-32768.0, std::fmin(32767.0, mixed))));
  }
}

tools::WavData chime() {
  tools::WavData wav;
  addTone(&wav.samples, 0, 880.0, 0.5, 0.5);
  return wav;
}

// A logo movie's sound: two notes a fifth apart, in a key of each logo's own, within its half second.
tools::WavData logoJingle(int logo) {
  static constexpr double kKeys[4] = {523.25, 587.33, 659.25, 698.46};
  tools::WavData wav;
  const double hz = kKeys[logo & 3];
  addTone(&wav.samples, 0, hz, 0.2, 0.4);
  addTone(&wav.samples, size_t(0.2 * kRate), hz * 1.5, 0.25, 0.4);
  return wav;
}

// A footfall: a short knock, low on the boards and high on the tiles.
tools::WavData footstep(double hz) {
  tools::WavData wav;
  addTone(&wav.samples, 0, hz, 0.1, 0.6);
  return wav;
}

// The blade's hum, 0.5 s of whole cycles (200 samples each) so that it loops without a click.
tools::WavData bladeLoop() {
  tools::WavData wav;
  constexpr size_t kFrames = 16000;
  wav.samples.resize(kFrames);
  for (size_t i = 0; i < kFrames; ++i)
    wav.samples[i] = int16_t(std::lround(0.3 * 32767.0 * std::sin(2 * kPi * 160.0 * double(i) / kRate)));
  return wav;
}

// The platform level's slab: a bright start chirp, a low hum of whole cycles (320 samples each) while it moves,
// and a higher stop chirp, so that a listener tells the three apart by their pitch.
tools::WavData liftChirp(double hz) {
  tools::WavData wav;
  addTone(&wav.samples, 0, hz, 0.25, 0.5);
  return wav;
}

tools::WavData liftHum() {
  tools::WavData wav;
  constexpr size_t kFrames = 16000;
  wav.samples.resize(kFrames);
  for (size_t i = 0; i < kFrames; ++i)
    wav.samples[i] = int16_t(std::lround(0.15 * 32767.0 * std::sin(2 * kPi * 100.0 * double(i) / kRate)));
  return wav;
}

// An arpeggio (C E G C G E C G) played four times, 7.168 s: exactly one stream
// block of a mono stream (229376 samples), so that the loop has no gap.
tools::WavData music() {
  tools::WavData wav;
  static const double notes[] = {261.63, 329.63, 392.00, 523.25, 392.00, 329.63, 261.63, 196.00};
  constexpr size_t kNote = 7168, kNotes = 32;
  wav.samples.assign(kNote * kNotes, 0);
  for (size_t i = 0; i < kNotes; ++i) addTone(&wav.samples, i * kNote, notes[i % 8], double(kNote) / kRate, 0.35);
  wav.samples.resize(kNote * kNotes);
  return wav;
}

// The demo's room as OBJ text: a floor of 30 × 22 at y = 0, walls 3 high around it facing in, and a step of
// 4 × 4, 0.5 high, right of the middle. Each face is a quad from a corner along two edges, its normal their cross
// product.
std::string room() {
  std::string obj = "# The demo room: floor, walls and a step (written by revtool demo-sources)\n";
  int vertices = 0;
  auto quad = [&](float ox, float oy, float oz, float ux, float uy, float uz, float vx, float vy, float vz) {
    const float corners[4][3] = {{ox, oy, oz},
                                 {ox + ux, oy + uy, oz + uz},
                                 {ox + ux + vx, oy + uy + vy, oz + uz + vz},
                                 {ox + vx, oy + vy, oz + vz}};
    char line[96];
    for (const auto& c : corners) {
      std::snprintf(line, sizeof line, "v %g %g %g\n", double(c[0]), double(c[1]), double(c[2]));
      obj += line;
    }
    std::snprintf(line, sizeof line, "f %d %d %d %d\n", vertices + 1, vertices + 2, vertices + 3, vertices + 4);
    obj += line;
    vertices += 4;
  };
  quad(-15, 0, -11, 0, 0, 22, 30, 0, 0);  // floor, +y
  quad(-15, 0, -11, 0, 3, 0, 0, 0, 22);   // walls, facing in
  quad(15, 0, -11, 0, 0, 22, 0, 3, 0);
  quad(-15, 0, -11, 30, 0, 0, 0, 3, 0);
  quad(-15, 0, 11, 0, 3, 0, 30, 0, 0);
  quad(3, 0.5f, -2, 0, 0, 4, 4, 0, 0);  // the step: top, then its sides facing out
  quad(3, 0, -2, 0, 0, 4, 0, 0.5f, 0);
  quad(7, 0, -2, 0, 0.5f, 0, 0, 0, 4);
  quad(3, 0, -2, 0, 0.5f, 0, 4, 0, 0);
  quad(3, 0, 2, 4, 0, 0, 0, 0.5f, 0);
  return obj;
}

// The ground the demo world's box falls on: a floor of 20 x 20 at y = 0 facing up, a quad from a corner along
// two edges as in the room.
std::string ground() {
  return "# The demo world's ground (written by revtool demo-sources)\n"
         "v -10 0 -10\nv -10 0 10\nv 10 0 10\nv 10 0 -10\nf 1 2 3 4\n";
}

// The home-button menu's blocks: the shared ones of "homemenurevpackage_world" and a layout for each language.
bool writeHomeMenuData(const std::string& dir, std::string* error) {
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"/hbm_config.bin", tools::writeHbmConfig(tools::HbmConfigSpec{})},
      {"/hbm_home.bin", tools::writeHbmMessages(tools::demoHbmMessages())},
      {"/hbm_speakerse.bin", tools::writeHbmSounds(tools::demoHbmSpeakerSounds())},
      {"/hbm_homebuttonse.bin", tools::writeHbmSounds(tools::demoHbmButtonSounds())}};
  for (const std::string& suffix : tools::hbmLanguageSuffixes())
    files.push_back({"/hbm_homebtn" + suffix + ".bin", tools::writeHbmLayout(tools::demoHbmLayout())});
  for (const auto& [name, bytes] : files) {
    if (!tools::writeFile(dir + name, bytes)) {
      *error = "cannot write " + dir + name;
      return false;
    }
  }
  return true;
}

}  // namespace

bool writeDemoSources(const std::string& dir, std::string* error) {
  if (!savePicture(dir + "/checker.png", checker(), error) || !savePicture(dir + "/sprite.png", sprite(), error) ||
      !savePicture(dir + "/particles.png", particleAtlas(), error) ||
      !savePicture(dir + "/cratewood.png", crateWood(), error) || !savePicture(dir + "/cratelight.png", crateLight(), error) ||
      !savePicture(dir + "/crateenv0.png", crateEnvironment(0), error) ||
      !savePicture(dir + "/crateenv1.png", crateEnvironment(1), error) ||
      !savePicture(dir + "/panel.png", panel(), error) || !savePicture(dir + "/gauge.png", gauge(), error) ||
      !savePicture(dir + "/zsheet.png", zSheet(), error) ||
      !savePicture(dir + "/shadow.png", shadow(), error) || !savePicture(dir + "/dropshadow.png", dropShadow(), error) || !savePicture(dir + "/footprint.png", footprint(), error) ||
      !saveWav(dir + "/chime.wav", chime(), error) || !saveWav(dir + "/logo0.wav", logoJingle(0), error) ||
      !saveWav(dir + "/logo1.wav", logoJingle(1), error) || !saveWav(dir + "/logo2.wav", logoJingle(2), error) ||
      !saveWav(dir + "/logo3.wav", logoJingle(3), error) || !saveWav(dir + "/music.wav", music(), error) ||
      !saveWav(dir + "/footstep_boards.wav", footstep(220.0), error) ||
      !saveWav(dir + "/footstep_tiles.wav", footstep(1320.0), error) ||
      !saveWav(dir + "/bladeloop.wav", bladeLoop(), error) ||
      !saveWav(dir + "/liftstart.wav", liftChirp(1500.0), error) || !saveWav(dir + "/liftmove.wav", liftHum(), error) ||
      !saveWav(dir + "/liftstop.wav", liftChirp(3000.0), error) ||
      !writeDemoSky(dir, error) || !writeDemoExplosion(dir, error) ||
      !writeDemoGlows(dir, error) || !writeDemoHalos(dir, error) || !writeDemoArcs(dir, error) || !writeDemoHalftone(dir, error) || !writeDemoOldFilm(dir, error) ||
      !writeDemoDome(dir, error) || !writeDemoReticule(dir, error) || !writeDemoTextEffects(dir, error) ||
      !writeDemoTints(dir, error) || !writeDemoStory(dir, error) || !writeDemoLeaves(dir, error) || !writeDemoPool(dir, error) ||
      !writeDemoShop(dir, error) || !writeDemoFrontEnd(dir, error) || !writeDemoReactCrate(dir, error) || !writeDemoSkid(dir, error))
    return false;
  // The figure, and as models for the importer's other skins the same figure with two and three weights.
  for (int weights = 1; weights <= 3; ++weights) {
    const std::string figure = demoFigureGltf(weights);
    const std::string name = weights == 1 ? "/figure.gltf" : "/figure" + std::to_string(weights) + ".gltf";
    if (!tools::writeFile(dir + name, std::vector<uint8_t>(figure.begin(), figure.end()))) {
      *error = "cannot write " + dir + name;
      return false;
    }
  }
  // The figure whose arms are named as shoulders, for the level of the player's stretch arms.
  const std::string armFigure = demoFigureGltf(1, true);
  if (!tools::writeFile(dir + "/armfigure.gltf", std::vector<uint8_t>(armFigure.begin(), armFigure.end()))) {
    *error = "cannot write " + dir + "/armfigure.gltf";
    return false;
  }
  // The demo level's figure, the player's: with its two punches.
  const std::string playerFigure = demoFigureGltf(1, false, FigureClips::punch);
  if (!tools::writeFile(dir + "/playerfigure.gltf", std::vector<uint8_t>(playerFigure.begin(), playerFigure.end()))) {
    *error = "cannot write " + dir + "/playerfigure.gltf";
    return false;
  }
  // The market level's pushing set: the figure's clips for the train stoppers.
  const std::string pushFigure = demoFigureGltf(1, false, FigureClips::push);
  if (!tools::writeFile(dir + "/pushfigure.gltf", std::vector<uint8_t>(pushFigure.begin(), pushFigure.end()))) {
    *error = "cannot write " + dir + "/pushfigure.gltf";
    return false;
  }
  // The giant level's people: the figure at a third of its size beside the giant.
  const std::string person = demoFigureGltf(1, false, FigureClips::none, 0.35f);
  if (!tools::writeFile(dir + "/person.gltf", std::vector<uint8_t>(person.begin(), person.end()))) {
    *error = "cannot write " + dir + "/person.gltf";
    return false;
  }
  // The winch level's figure: the one with shoulders, with the winch's clips, on an animation tree.
  const std::string winchFigure = demoFigureGltf(1, true, FigureClips::winch);
  if (!tools::writeFile(dir + "/winchfigure.gltf", std::vector<uint8_t>(winchFigure.begin(), winchFigure.end()))) {
    *error = "cannot write " + dir + "/winchfigure.gltf";
    return false;
  }
  // The talk level's figures, with a mouth their speech opens.
  const std::string talkFigure = demoFigureGltf(1, false, FigureClips::talk);
  if (!tools::writeFile(dir + "/talkfigure.gltf", std::vector<uint8_t>(talkFigure.begin(), talkFigure.end()))) {
    *error = "cannot write " + dir + "/talkfigure.gltf";
    return false;
  }
  // The shop's figures: the one working the prize machine and the one reacting to the pictures.
  const std::string shopFigure = demoFigureGltf(1, false, FigureClips::shop);
  if (!tools::writeFile(dir + "/shopfigure.gltf", std::vector<uint8_t>(shopFigure.begin(), shopFigure.end()))) {
    *error = "cannot write " + dir + "/shopfigure.gltf";
    return false;
  }
  // The giant form's figure with its attacks' bones and overlay clips.
  const std::string giant = demoGiantGltf();
  if (!tools::writeFile(dir + "/giant.gltf", std::vector<uint8_t>(giant.begin(), giant.end()))) {
    *error = "cannot write " + dir + "/giant.gltf";
    return false;
  }
  // The rooftop boss's figure with its eye, neck and hand and its attacks' clips.
  const std::string boss = demoBossGltf();
  if (!tools::writeFile(dir + "/boss.gltf", std::vector<uint8_t>(boss.begin(), boss.end()))) {
    *error = "cannot write " + dir + "/boss.gltf";
    return false;
  }
  // The spitting enemy's figure with its snout and the clips of its hiding, spit and taunt.
  const std::string spitter = demoSpitterGltf();
  if (!tools::writeFile(dir + "/spitter.gltf", std::vector<uint8_t>(spitter.begin(), spitter.end()))) {
    *error = "cannot write " + dir + "/spitter.gltf";
    return false;
  }
  // The armoured patroller's figure with the bones its armour pieces hang from.
  const std::string armoured = demoArmouredGltf();
  if (!tools::writeFile(dir + "/armoured.gltf", std::vector<uint8_t>(armoured.begin(), armoured.end()))) {
    *error = "cannot write " + dir + "/armoured.gltf";
    return false;
  }
  // The crate and its lightmap layer: a lightmapped prop's level "crate.lmp" draws both. The door level's far
  // wall is the crate in the checker.
  for (const auto& [name, texture] : {std::pair{"/crate.gltf", "cratewood"}, std::pair{"/crate.lmp.gltf", "cratelight"},
                                      std::pair{"/farwall.gltf", "checker"}}) {
    const std::string model = demoCrateGltf(texture);
    if (!tools::writeFile(dir + name, std::vector<uint8_t>(model.begin(), model.end()))) {
      *error = "cannot write " + dir + name;
      return false;
    }
  }
  for (const auto& [name, model] : {std::pair{"/button.gltf", demoButtonGltf("cratewood")},
                                     std::pair{"/cannon.gltf", demoCannonGltf("cratewood")},
                                     std::pair{"/charger.gltf", demoChargerGltf("cratewood")},
                                     std::pair{"/door.gltf", demoDoorGltf("cratewood")},
                                     std::pair{"/marker.gltf", demoMarkerGltf("cratewood")},
                                     std::pair{"/camactor.gltf", demoCameraActorGltf("cratewood", "wave")},
                                     std::pair{"/jumble.gltf", demoJumbleGltf("cratewood")},
                                     std::pair{"/turret.gltf", demoTurretGltf("checker")},
                                     std::pair{"/turretwreck.gltf", demoTurretWreckGltf("checker")}}) {
    if (!tools::writeFile(dir + name, std::vector<uint8_t>(model.begin(), model.end()))) {
      *error = std::string("cannot write ") + dir + name;
      return false;
    }
  }
  constexpr int kMovieFrames = 8;
  for (int i = 0; i < kMovieFrames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/movie%02d.png", i);
    if (!savePicture(dir + name, movieFrame(i, kMovieFrames), error)) return false;
  }
  const std::string text = room();
  if (!tools::writeFile(dir + "/room.obj", std::vector<uint8_t>(text.begin(), text.end()))) {
    *error = "cannot write " + dir + "/room.obj";
    return false;
  }
  const std::string floor = ground();
  if (!tools::writeFile(dir + "/ground.obj", std::vector<uint8_t>(floor.begin(), floor.end()))) {
    *error = "cannot write " + dir + "/ground.obj";
    return false;
  }
  // The rag doll's simulation data and the actor it is fitted to, packed by the manifest's `file` lines.
  std::string why;
  const std::vector<uint8_t> doll = tools::writeActor(tools::ragdollActor(), nullptr, &why);
  if (doll.empty()) {
    *error = "the rag doll's actor: " + why;
    return false;
  }
  for (const auto& [name, bytes] : {std::pair{"/ragdoll.simdata", tools::writeSimulationData(tools::ragdollData())},
                                    std::pair{"/ragdoll.actor", doll}}) {
    if (!tools::writeFile(dir + name, bytes)) {
      *error = "cannot write " + dir + name;
      return false;
    }
  }
  return writeHomeMenuData(dir, error);
}

}  // namespace revtool
