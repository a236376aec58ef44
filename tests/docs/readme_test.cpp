// The top-level README stays short and its layout list true: every top-level source folder has its line
// ("- `name/` ..." under "## Layout"), every line names a folder that is there, each top-level folder
// that scripts/check-includes gives a sub-tier is listed, and the file keeps within 200 lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr size_t kMostLines = 200;

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The folders of the "## Layout" section's list, in order.
std::vector<std::string> layoutFolders(const std::string& readme) {
  std::vector<std::string> folders;
  bool inLayout = false;
  for (const std::string& line : linesOf(readme)) {
    if (line.rfind("## ", 0) == 0) inLayout = line == "## Layout";
    if (!inLayout || line.rfind("- `", 0) != 0) continue;
    const size_t close = line.find('`', 3);
    if (close == std::string::npos || close < 5 || line[close - 1] != '/') continue;
    const std::string name = line.substr(3, close - 4);
    if (name.find('/') == std::string::npos) folders.push_back(name);
  }
  return folders;
}

// The top-level folders of the sources: not hidden, and not a build tree.
std::set<std::string> sourceFolders(const fs::path& top) {
  std::set<std::string> folders;
  for (const fs::directory_entry& e : fs::directory_iterator(top)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name.empty() || name[0] == '.' || fs::exists(e.path() / "CMakeCache.txt")) continue;
    folders.insert(name);
  }
  return folders;
}

// The top-level folders scripts/check-includes gives a sub-tier ("[name]=tier", no slash in the name).
std::set<std::string> tierFolders(const std::string& checkIncludes) {
  std::set<std::string> folders;
  const size_t start = checkIncludes.find("declare -A tierOf=(");
  const size_t end = checkIncludes.find(')', start);
  if (start == std::string::npos || end == std::string::npos) return folders;
  for (size_t open = checkIncludes.find('[', start); open < end; open = checkIncludes.find('[', open + 1)) {
    const size_t close = checkIncludes.find("]=", open);
    if (close >= end) break;
    const std::string name = checkIncludes.substr(open + 1, close - open - 1);
    if (name.find('/') == std::string::npos) folders.insert(name);
  }
  return folders;
}

// What is wrong with the README against the folders that are there and those the include check knows.
std::vector<std::string> readmeProblems(const std::string& readme, const std::set<std::string>& present,
                                        const std::set<std::string>& tiers) {
  std::vector<std::string> problems;
  const size_t lines = linesOf(readme).size();
  if (lines > kMostLines) problems.push_back(std::to_string(lines) + " lines");
  const std::vector<std::string> listed = layoutFolders(readme);
  const std::set<std::string> listedSet(listed.begin(), listed.end());
  if (listedSet.size() != listed.size()) problems.push_back("a folder listed twice");
  for (const std::string& f : present)
    if (!listedSet.count(f)) problems.push_back("not listed: " + f);
  for (const std::string& f : listed)
    if (!present.count(f)) problems.push_back("listed, not there: " + f);
  for (const std::string& f : tiers)
    if (!listedSet.count(f)) problems.push_back("a sub-tier's folder not listed: " + f);
  return problems;
}

TEST(ReadmeTest, LayoutListsEveryTopLevelFolderAndTheFileStaysShort) {
  const fs::path top = TESS_SOURCE_DIR;
  const std::string readme = readFile(top / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::set<std::string> tiers = tierFolders(readFile(top / "scripts" / "check-includes"));
  EXPECT_TRUE(tiers.count("platform") && tiers.count("game")) << "the include check's table was not read";
  const std::vector<std::string> problems = readmeProblems(readme, sourceFolders(top), tiers);
  for (const std::string& p : problems) ADD_FAILURE() << "README.md: " << p;
}

// The check itself, on READMEs made here: each fault the test is there for is found.
TEST(ReadmeTest, ProblemsAreFound) {
  const std::string good = "# X\n## Layout\n- `kernel/` the kernel\n- `game/`: the game\n## Other\n- `tools/` no\n";
  std::string longFile = good;
  for (size_t i = 0; i < kMostLines; ++i) longFile += "line\n";
  struct Case {
    const char* what;
    std::string readme;
    std::set<std::string> present, tiers;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"all listed", good, {"kernel", "game"}, {"kernel"}, {}},
      {"a folder missing", good, {"kernel", "game", "tools"}, {}, {"not listed: tools"}},
      {"a folder gone", good, {"kernel"}, {}, {"listed, not there: game"}},
      {"a sub-tier missing", good, {"kernel", "game"}, {"world"}, {"a sub-tier's folder not listed: world"}},
      {"too long", longFile, {"kernel", "game"}, {}, {std::to_string(kMostLines + 6) + " lines"}},
      {"listed twice", good + "## Layout\n- `kernel/`\n", {"kernel", "game"}, {}, {"a folder listed twice"}},
      {"no layout section", "# X\n- `kernel/`\n", {"kernel"}, {}, {"not listed: kernel"}},
  };
  for (const Case& c : cases) EXPECT_EQ(readmeProblems(c.readme, c.present, c.tiers), c.want) << c.what;
}

TEST(ReadmeTest, TheIncludeChecksTableIsRead) {
  const std::string script = "x\ndeclare -A tierOf=(\n  [platform]=host [game/core]=gamecore\n  [game]=program\n)\n"
                             "declare -A restsOn=( [host]=\"\" )\n";
  EXPECT_EQ(tierFolders(script), (std::set<std::string>{"platform", "game"}));
}

}  // namespace
