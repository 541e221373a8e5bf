// Label text with rich-text markup, laid out in a box. Input: 8 bytes of style (font, weight,
// wrapping, tags, alignment, size, scale, box), then the UTF-8 text, valid or not. Layout must
// never crash and its result must be consistent: lines inside the text, quads inside their pages,
// and no line wider than a wrapping box unless it holds a single character.
#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "platform/log.h"
#include "platform/text/text.h"
#include "platform/text/utf8.h"

namespace {

struct Fonts {
  std::unique_ptr<plat::FontLibrary> library;
  plat::Font* builtin = nullptr;
  plat::Font* noto = nullptr;  // the installed face, when there is one
  int uses = 0;
};

// Atlases pile up per pixel size; a fresh library now and then keeps memory flat.
Fonts& GetFonts() {
  static Fonts f;
  if (f.library && ++f.uses < 512) return f;
  f.library.reset();
  f.library = std::make_unique<plat::FontLibrary>();
  f.builtin = f.library->Builtin();
  f.noto = f.library->LoadResource(
      {.resource = "Fonts/NotoSansSC-Regular", .standIn = "Noto Sans CJK SC", .coverage = "暗夜觅食记"});
  f.uses = 0;
  return f;
}

void CheckLayout(std::string_view text, const plat::TextStyle& style, plat::Vec2 box, const plat::TextLayout& out) {
  const auto& quads = out.Quads();
  size_t counted = 0;
  int lastBegin = 0;
  for (const plat::TextLine& line : out.Lines()) {
    MF_FUZZ_CHECK(line.begin >= lastBegin && line.begin <= line.end && size_t(line.end) <= text.size());
    lastBegin = line.begin;
    MF_FUZZ_CHECK(line.firstQuad == int(counted) && line.quadCount >= 0 && line.width >= 0 && line.height >= 0);
    counted += size_t(line.quadCount);
    if (style.wrap && box.x > 0 && float(line.width) > box.x) {
      size_t i = size_t(line.begin);
      plat::DecodeUtf8(text, i);
      MF_FUZZ_CHECK(i == size_t(line.end));  // only a single character may overflow the box
    }
  }
  MF_FUZZ_CHECK(counted == quads.size());
  for (const plat::GlyphQuad& q : quads) {
    MF_FUZZ_CHECK(q.page != nullptr && q.w > 0 && q.h > 0 && q.srcX >= 0 && q.srcY >= 0);
    MF_FUZZ_CHECK(q.srcX + q.w <= q.page->Width() && q.srcY + q.h <= q.page->Height());
  }
  MF_FUZZ_CHECK(out.Bounds().w >= 0 && out.Bounds().h >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (plat::Log::SetQuiet(true), true);
  (void)quiet;
  if (size < 8) return 0;
  Fonts& fonts = GetFonts();
  plat::TextStyle style;
  style.font = (data[0] & 1) && fonts.noto ? fonts.noto : fonts.builtin;
  style.bold = data[0] & 2;
  style.wrap = data[0] & 4;
  style.richText = !(data[0] & 8);
  style.align = plat::TextAlign(data[1] % 9);
  style.size = float(data[2] % 96 + 1);
  style.scale = 0.25f * float(data[3] % 12 + 1);
  const plat::Vec2 box{float((data[4] | data[5] << 8) % 1400), float((data[6] | data[7] << 8) % 800)};
  const std::string_view text(reinterpret_cast<const char*>(data + 8), size - 8);

  static plat::TextLayout layout;  // reused like a label's
  plat::LayoutText(text, style, box, layout);
  CheckLayout(text, style, box, layout);
  const plat::Vec2 preferred = plat::MeasureText(text, style, box.x);
  MF_FUZZ_CHECK(preferred.x >= 0 && preferred.y >= 0);
  return 0;
}
