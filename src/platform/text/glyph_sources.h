// The two rasterisers behind a glyph atlas: font files through SDL_ttf, and the built-in strokes.
#pragma once

#include <memory>

#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"

namespace plat {

// One opened face of a font file, shared by every pixel size of one weight: FreeType keeps a
// CJK face's tables once instead of once per size. Not thread-safe; one thread uses it at a time.
class TtfFace;

// Opens one face of a font file; nullptr when the file cannot be opened.
std::shared_ptr<TtfFace> OpenTtfFace(const FontFile& file);

// A pixel size of a shared face; syntheticBold emboldens the outlines (only for faces without a
// bold sibling).
std::unique_ptr<GlyphSource> MakeTtfSource(std::shared_ptr<TtfFace> face, int pixelSize, bool syntheticBold);

// The built-in face: printable ASCII from stroke segments, a hollow box for anything else.
std::unique_ptr<GlyphSource> MakeBuiltinSource(int pixelSize, bool bold);

}  // namespace plat
