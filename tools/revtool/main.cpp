// revtool: packs a manifest into a ".rev" package, lists one, or extracts it;
// writes a movie from PNG frames, and the demo disc's generated sources.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/manifest.h"
#include "tools/movie_writer.h"
#include "tools/png_reader.h"
#include "tools/revtool/demo_sources.h"
#include "tools/revtool/gltf_actor.h"

namespace {

// Prints the command forms to stderr and returns 2, so that callers can end with "return usage()"
// and a malformed command line exits differently from a command that ran and failed, which gives
// 1.
int usage() {
  std::fprintf(stderr,
               "usage: revtool pack MANIFEST OUT.rev\n"
               "       revtool list FILE.rev\n"
               "       revtool extract FILE.rev DIR\n"
               "       revtool movie OUT FPS PNG... [--wav FILE.wav] [--adpcm]\n"
               "       revtool demo-sources DIR\n");
  return 2;
}

int failed(const std::string& error) {
  std::fprintf(stderr, "revtool: %s\n", error.c_str());
  return 1;
}

// movie OUT FPS PNG... [--wav FILE] [--adpcm]: FPS in frames per second (decimals allowed); the sound
// as PCM16, or ADPCM with --adpcm.
int movie(int argc, char** argv) {
  tools::MovieSpec recipe;
  const double fps = std::atof(argv[3]);
  // atof gives 0 for text that is no number, which this range refuses; the negated form refuses
  // NaN as well.
  if (!(fps > 0 && fps <= 120)) return usage();
  // Thousandths of a frame per second, rounded to nearest: 29.97 becomes 29970 even if the product
  // falls just below it.
  recipe.frameRateMilli = uint32_t(fps * 1000.0 + 0.5);
  std::vector<std::string> frames;
  std::string wav;
  for (int i = 4; i < argc; ++i) {
    if (std::string(argv[i]) == "--wav" && i + 1 < argc)
      wav = argv[++i];
    else if (std::string(argv[i]) == "--adpcm")
      recipe.adpcm = true;
    else
      frames.push_back(argv[i]);
  }
  // main's argument count doesn't ensure a picture: "movie out 30 --adpcm" gets this far with
  // none.
  if (frames.empty()) return usage();
  tools::TexrImage first;
  std::string error;
  // Read here just for its size, which becomes the size of the movie.
  if (!tools::readPng(frames[0], &first, &error)) return failed(error);
  recipe.width = first.width;
  recipe.height = first.height;
  std::vector<uint8_t> bytes;
  if (!tools::writeMovieFromFiles(recipe, frames, wav, &bytes, &error)) return failed(error);
  if (!tools::writeFile(argv[2], bytes)) return failed(std::string("cannot write ") + argv[2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return usage();
  const std::string command = argv[1];
  std::string error;
  // Registered before any command is dispatched, so the importer is in place when packManifest
  // runs.
  tools::setActorImporter(revtool::importGltfActor);
  // A known command with the wrong number of arguments matches none of these tests and falls
  // through to the usage text at the end.
  if (command == "movie" && argc >= 5) return movie(argc, argv);
  if (command == "demo-sources" && argc == 3)
    return revtool::writeDemoSources(argv[2], &error) ? 0 : failed(error);
  if (command == "pack" && argc == 4) return tools::packManifest(argv[2], argv[3], &error) ? 0 : failed(error);
  if ((command == "list" && argc == 3) || (command == "extract" && argc == 4)) {
    std::vector<uint8_t> bytes;
    if (!tools::readFile(argv[2], &bytes)) return failed(std::string("cannot read ") + argv[2]);
    if (command == "extract") return tools::extractPackage(bytes, argv[3], &error) ? 0 : failed(error);
    uint32_t id;
    std::vector<tools::PackageListing> entries;
    if (!tools::readPackage(bytes, &id, &entries, &error)) return failed(error);
    std::fputs(tools::listPackage(entries).c_str(), stdout);
    return 0;
  }
  return usage();
}
