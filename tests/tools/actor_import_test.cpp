// revtool's `actor` lines, run through the built revtool: the demo's figure
// packs into an "ACTR" entry, and bad models and events files are refused
// with their file and line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct ActorImport : testing::Test {
  fs::path dir = fs::path(testing::TempDir()) / ("actor_import." + std::to_string(getpid()));
  fs::path revtool = fs::path(TESS_DISC_DIR).parent_path() / "revtool";

  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_EQ(run("demo-sources " + dir.string()), 0) << output();
  }
  void TearDown() override { fs::remove_all(dir); }
  int run(const std::string& args) const {
    return std::system((revtool.string() + " " + args + " > " + (dir / "out.txt").string() + " 2>&1").c_str());
  }
  std::string output() const {
    std::ifstream in(dir / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const char* name, const std::string& text) const { std::ofstream(dir / name) << text; }
};

TEST_F(ActorImport, TheFigurePacksIntoAnActor) {
  write("ok.events", "# a comment\nmotion walk 0 0 footstep left foot\n\narm_r wave 60 1 wave\n");
  write("ok.manifest", "actor figure figure.gltf ok.events\n");
  ASSERT_EQ(run("pack " + (dir / "ok.manifest").string() + " " + (dir / "ok.rev").string()), 0) << output();
  ASSERT_EQ(run("list " + (dir / "ok.rev").string()), 0) << output();
  EXPECT_NE(output().find("figure 0x"), std::string::npos) << output();
  EXPECT_NE(output().find(" ACTR "), std::string::npos) << output();
}

TEST_F(ActorImport, BadModelsAndEventsAreRefused) {
  write("broken.gltf", "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{\"mesh\":7}]}\n");
  const struct {
    const char* manifest;
    const char* events;
    const char* why;
  } cases[] = {
      {"actor figure missing.gltf\n", "", "missing.gltf"},
      {"actor figure broken.gltf\n", "", "broken.gltf"},
      {"actor figure figure.gltf bad.events\n", "nobody walk 0 0 x\n", "bad.events:1: no node \"nobody\""},
      {"actor figure figure.gltf bad.events\n", "\nmotion run 0 0 x\n", "bad.events:2: no clip \"run\""},
      {"actor figure figure.gltf bad.events\n", "motion walk 61 0 x\n", "frame outside the clip"},
      {"actor figure figure.gltf bad.events\n", "motion walk -1 0 x\n", "frame outside the clip"},
      {"actor figure figure.gltf bad.events\n", "motion walk 0 256 x\n", "kind is 0 to 255"},
      {"actor figure figure.gltf bad.events\n", "motion walk 0\n", "expected: NODE CLIP FRAME KIND NAME"},
      {"actor figure figure.gltf none.events\n", nullptr, "none.events cannot be read"},
      {"actor figure figure.gltf a b\n", "", "expected: actor NAME PATH.gltf [EVENTS]"},
  };
  for (const auto& c : cases) {
    fs::remove(dir / "bad.events");
    if (c.events) write("bad.events", c.events);
    write("bad.manifest", c.manifest);
    EXPECT_NE(run("pack " + (dir / "bad.manifest").string() + " " + (dir / "bad.rev").string()), 0) << c.manifest;
    const std::string out = output();
    EXPECT_NE(out.find(c.why), std::string::npos) << c.manifest << " -> " << out;
    EXPECT_NE(out.find("bad.manifest:1:"), std::string::npos) << out;
  }
}

}  // namespace
