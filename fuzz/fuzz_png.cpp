// Pictures as they might be found in assets/: any bytes. Decoding must fail cleanly or give
// exactly width x height pixels within the size limit, the same in either row order.
#include <vector>

#include "fuzz_support.h"
#include "platform/render/png_io.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto file = mf_fuzz::ScratchFile("picture.png");
  mf_fuzz::WriteFile(file, data, size);

  std::vector<plat::Rgba8> top, bottom;
  int w = -1, h = -1, w2 = -1, h2 = -1;
  std::string error;
  const bool ok = plat::ReadPng(file, top, w, h, plat::RowOrder::TopDown, &error);
  if (!ok) {
    MF_FUZZ_CHECK(!error.empty());                     // the reason is given
    MF_FUZZ_CHECK(top.empty() && w == -1 && h == -1);  // and nothing else is touched
    MF_FUZZ_CHECK(plat::Texture::LoadPng(file, "fuzz") == nullptr);
    return 0;
  }
  MF_FUZZ_CHECK(w > 0 && h > 0 && w <= plat::MaxPngSide && h <= plat::MaxPngSide);
  MF_FUZZ_CHECK(top.size() == size_t(w) * size_t(h));

  MF_FUZZ_CHECK(plat::ReadPng(file, bottom, w2, h2, plat::RowOrder::BottomUp));
  MF_FUZZ_CHECK(w2 == w && h2 == h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) MF_FUZZ_CHECK(top[size_t(y) * w + x] == bottom[size_t(h - 1 - y) * w + x]);

  auto tex = plat::Texture::LoadPng(file, "fuzz");
  MF_FUZZ_CHECK(tex && tex->Width() == w && tex->Height() == h);
  return 0;
}
