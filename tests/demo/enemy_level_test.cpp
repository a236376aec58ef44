// The game's boot into "enemylevel": the grunt, a patrolling enemy that
// attacks without the budget, walks its square spline until the player is
// within 450, runs in, winds up and strikes; the player steps up and punches
// it down (health 1 to 0) and it dies. Golden frames: the grunt beside the
// player at its strike, then lying where the punch left it. The level's music
// is excited by the grunt near: its danger sub-stream, silent before, is heard
// after. And a grunt that walks into a death box in "enemyboxlevel" and counts
// for the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/demo/demo_run.h"
#include "tools/wav_file.h"

using demotest::DemoRun;
using demotest::halfFrame;

namespace {
constexpr int kFrames = 312;
constexpr int kStrike = 302, kBeaten = 332;  // captures: loop frame + 64

// A WAV file as one channel (the channels summed); empty, with a failure, when it cannot be read.
std::vector<double> monoWav(const std::string& path) {
  tools::WavData wav;
  std::string why;
  if (!tools::readWavFile(path, wav, &why)) {
    ADD_FAILURE() << path << ": " << why;
    return {};
  }
  std::vector<double> out(wav.frames());
  for (size_t i = 0; i < out.size(); ++i)
    for (int c = 0; c < wav.channels; ++c) out[i] += wav.samples[i * size_t(wav.channels) + size_t(c)];
  return out;
}

double dot(const std::vector<double>& a, size_t atA, const std::vector<double>& b, size_t atB, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += a[atA + i] * b[atB + i];
  return sum;
}

// The level's music as the run heard it: where its stream started in the run's sound, found by the heard
// sound's best match with the calm, drums and lead parts near its first sound; then the four parts' gains in a window, the least
// squares fit of the heard sound by the parts.
struct HeardMusic {
  std::vector<double> heard, parts[4];
  size_t offset = 0;  // heard sample at which the stream's first sample plays

  bool find(size_t rate) {
    // The music plays on to the run's end: it starts after the last quarter second of silence (the logos'
    // sounds come before it).
    size_t first = 0, quiet = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
      quiet = std::fabs(heard[i]) < 20 ? quiet + 1 : 0;
      if (quiet == rate / 4) first = i + 1;
    }
    while (first < heard.size() && std::fabs(heard[first]) < 20) ++first;
    const size_t from = first + rate / 2, n = rate / 2, reach = rate / 10;
    if (first < reach || from + n > heard.size()) return false;
    std::vector<double> plain(parts[0].size());
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = parts[0][i] + parts[1][i] + parts[2][i];
    double best = 0;
    for (size_t at = first - reach; at < first + reach && at <= from; ++at) {
      const double ss = dot(plain, from - at, plain, from - at, n);
      const double c = ss > 0 ? dot(heard, from, plain, from - at, n) / std::sqrt(ss) : 0;
      if (c > best) best = c, offset = at;
    }
    return best > 0;
  }
  // The gains of the n samples from heard sample `from`: the normal equations solved by elimination.
  bool gains(size_t from, size_t n, double (&g)[4]) const {
    if (from < offset || from + n > heard.size()) return false;
    double a[4][5];
    for (int r = 0; r < 4; ++r) {
      if (from - offset + n > parts[r].size()) return false;
      for (int c = 0; c < 4; ++c) a[r][c] = dot(parts[r], from - offset, parts[c], from - offset, n);
      a[r][4] = dot(parts[r], from - offset, heard, from, n);
    }
    for (int p = 0; p < 4; ++p) {
      if (std::fabs(a[p][p]) < 1e-9) return false;
      for (int r = 0; r < 4; ++r)
        if (r != p) {
          const double f = a[r][p] / a[p][p];
          for (int c = p; c < 5; ++c) a[r][c] -= f * a[p][c];
        }
    }
    for (int k = 0; k < 4; ++k) g[k] = a[k][4] / a[k][k];
    return true;
  }
};
}  // namespace

TEST(EnemyLevel, TheGruntPatrolsEngagesStrikesAndIsPunchedDown) {
  DemoRun game("enemy_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(kFrames, "tests/demo/enemy_input.txt", "level=enemylevel --capture-every 2"), 0)
      << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  EXPECT_NE(log.find("CFMode_World: world \"enemylevel\" running: 1 sectors, 10 nodes, 380 classes, 0 errors"),
            std::string::npos)
      << log;
  // In this order: the patrol, a knot reached, the engagement, the strike, the punch and the death.
  const char* steps[] = {"CPropPatrollingEnemy: 0x257D5055 none -> Patrol\n",
                         "CPropPatrollingEnemy: 0x257D5055 reaches knot 0\n",
                         "CPropPatrollingEnemy: 0x257D5055 Patrol -> Attack\n",
                         "CPropPatrollingEnemy: 0x257D5055 winds up a strike\n",
                         "CPropPatrollingEnemy: 0x257D5055 strikes\n",
                         "CPropPatrollingEnemy: 0x257D5055 hit (kind 0): health 0.0\n",
                         "CPropPatrollingEnemy: 0x257D5055 Attack -> FATALITY!\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  EXPECT_EQ(log.find("asks for an attack"), std::string::npos) << "a free attacker needs no budget";
  EXPECT_EQ(log.find("FATALITY! ->"), std::string::npos) << "the death holds its lock";

  const int w = 320, h = 240;
  const std::vector<uint8_t> strike = halfFrame(game, kStrike), beaten = halfFrame(game, kBeaten);
  ASSERT_FALSE(strike.empty() || beaten.empty());
  EXPECT_NE(strike, beaten);
  expectMatchesGolden("enemy_grunt_strikes.png", w, h, strike);
  expectMatchesGolden("enemy_grunt_beaten.png", w, h, beaten);

  // The music: calm until the grunt comes near, excited from then to the run's end.
  const size_t patrol = log.find("Patrol -> Attack"), excited = log.find("CMusicHandler: excited music");
  ASSERT_NE(excited, std::string::npos) << log;
  EXPECT_LT(patrol, excited);
  EXPECT_EQ(log.find("CMusicHandler: calm music again"), std::string::npos);
  HeardMusic music;
  music.heard = monoWav((game.out / "demo.wav").string());
  const std::filesystem::path audio = std::filesystem::path(TESS_DISC_DIR).parent_path() / "demo-sources" / "audio";
  const char* names[4] = {"calm", "drums", "lead", "danger"};
  for (int k = 0; k < 4; ++k) music.parts[k] = monoWav((audio / ("0_0_mu_hr." + std::string(names[k]) + ".wav")).string());
  const size_t rate = 32000, n = rate / 4;
  ASSERT_TRUE(music.find(rate)) << "the level's music is not heard";
  const size_t calmAt = music.offset + rate, excitedAt = music.heard.size() - n - rate / 10;
  ASSERT_LT(calmAt + n, excitedAt);
  double calm[4], excitedGains[4];
  ASSERT_TRUE(music.gains(calmAt, n, calm) && music.gains(excitedAt, n, excitedGains));
  EXPECT_GT(calm[0], 0.8) << "the calm part plays";
  EXPECT_LT(std::fabs(calm[3]), 0.05 * calm[0]) << "no danger before the grunt";
  EXPECT_GT(excitedGains[3], 0.9 * excitedGains[0]) << "the danger sub-stream comes up beside the calm part";
}

// "enemyboxlevel": the grunt walks its patrol, far from the player, into a death box: it dies at once, and when it
// pops it sets its bit of the level's progress type 0 and the level's count of that type becomes 1.
TEST(EnemyLevel, AGruntThatWalksIntoADeathBoxDiesAndCountsForTheLevel) {
  DemoRun game("enemy_box_level");
  game.gameBoot = true;
  ASSERT_EQ(game.run(330, "tests/demo/enemy_box_input.txt", "level=enemyboxlevel"), 0) << game.text("log.txt");
  const std::string log = game.text("debugLog.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
  const char* steps[] = {"CFMode_World: world \"enemyboxlevel\" running: 1 sectors, 11 nodes",
                         "CPropPatrollingEnemy: 0x257D5055 reaches knot 1\n",
                         "CPropPatrollingEnemy: 0x257D5055 falls into a death box\n",
                         "CPropPatrollingEnemy: 0x257D5055 Patrol -> FATALITY!\n",
                         "CPropPatrollingEnemy: 0x257D5055 counts for progress type 0: bit 0 set, 1 this level\n",
                         "CPropPatrollingEnemy: 0x257D5055 pops: 1 of the wave's 0, 0 pickups\n"};
  size_t at = 0;
  for (const char* step : steps) {
    const size_t next = log.find(step, at);
    ASSERT_NE(next, std::string::npos) << "missing or out of order: " << step << log;
    at = next;
  }
  EXPECT_EQ(log.find("Patrol -> Attack"), std::string::npos) << "the player is out of its reach";
  EXPECT_EQ(log.find("falls into a death box", at), std::string::npos) << "it stops listening";
}
