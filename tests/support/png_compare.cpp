// Compares two pictures of the same size pixel by pixel, for checks that run outside GoogleTest.
//   png_compare TOLERANCE A.png B.png
// Prints the largest difference of any channel and how many pixels differ by more than
// TOLERANCE; exits 0 when none does, 1 when some do, 2 when a picture cannot be read or the sizes
// differ.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/png_io.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: png_compare TOLERANCE A.png B.png\n");
    return 2;
  }
  const int tolerance = std::atoi(argv[1]);
  std::vector<plat::Rgba8> a, b;
  int aw = 0, ah = 0, bw = 0, bh = 0;
  std::string error;
  if (!plat::ReadPng(argv[2], a, aw, ah, plat::RowOrder::TopDown, &error) ||
      !plat::ReadPng(argv[3], b, bw, bh, plat::RowOrder::TopDown, &error)) {
    std::fprintf(stderr, "png_compare: %s\n", error.c_str());
    return 2;
  }
  if (aw != bw || ah != bh) {
    std::fprintf(stderr, "png_compare: %dx%d against %dx%d\n", aw, ah, bw, bh);
    return 2;
  }
  int largest = 0;
  long over = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int d = std::max(
        {std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b), std::abs(a[i].a - b[i].a)});
    largest = std::max(largest, d);
    over += d > tolerance;
  }
  std::printf("largest difference %d, %ld of %zu pixels over %d\n", largest, over, a.size(), tolerance);
  return over == 0 ? 0 : 1;
}
