// The fuzz programs' main: libFuzzer's driver with our defaults before the command line's own flags
// (a later flag wins, so the command line can still ask otherwise).
//
// -entropic=0: our inputs each reach thousands of coverage features (a loader, the engine behind it and
// the host's rasteriser or mixer), and the entropic schedule's book-keeping, a linear search of its rare
// features for every feature an input reaches, costs more than running the input; the plain schedule
// runs several times as many inputs a second, and reaches more code in a minute.
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerRunDriver(int* argc, char*** argv, int (*callback)(const uint8_t* data, size_t size));

int main(int argc, char** argv) {
  static char entropic[] = "-entropic=0";
  std::vector<char*> arguments;
  arguments.push_back(argv[0]);
  arguments.push_back(entropic);
  for (int a = 1; a < argc; ++a) arguments.push_back(argv[a]);
  arguments.push_back(nullptr);
  int count = static_cast<int>(arguments.size()) - 1;
  char** values = arguments.data();
  return LLVMFuzzerRunDriver(&count, &values, LLVMFuzzerTestOneInput);
}
