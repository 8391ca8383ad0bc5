// riftsquad_assetgen OUT_ROOT [--threads=N]: writes the game's generated assets under OUT_ROOT/assets.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/assetgen.h"

// Takes one output root and an optional thread count in either order, passes both to run_assetgen,
// and exits 2 on bad arguments, 1 when that call returns nonzero, otherwise 0.
int main(int argc, char** argv) {
  std::string out;
  int threads = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--threads=", 0) == 0) {
      // Text that isn't a number becomes 0, the same as leaving the flag out.
      threads = std::atoi(a.c_str() + 10);
    } else if (out.empty() && !a.empty() && a[0] != '-') {
      out = a;
    } else {
      std::fprintf(stderr, "riftsquad_assetgen: unknown argument '%s'\n", a.c_str());
      return 2;
    }
  }
  if (out.empty()) {
    std::fprintf(stderr, "usage: riftsquad_assetgen OUT_ROOT [--threads=N]\n");
    return 2;
  }
  int failed = run_assetgen(out, threads);
  return failed == 0 ? 0 : 1;
}
