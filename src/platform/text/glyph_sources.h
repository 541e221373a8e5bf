// The two rasterisers behind a glyph atlas: font files through SDL_ttf, and the built-in strokes.
#pragma once

#include <memory>

#include "platform/text/font_library.h"
#include "platform/text/glyph_atlas.h"

namespace plat {

// Opens one face of a font file at a pixel size; syntheticBold emboldens the outlines (only for
// faces without a bold sibling). nullptr when the file cannot be opened.
std::unique_ptr<GlyphSource> OpenTtfSource(const FontFile& file, int pixelSize, bool syntheticBold);

// The built-in face: printable ASCII from stroke segments, a hollow box for anything else.
std::unique_ptr<GlyphSource> MakeBuiltinSource(int pixelSize, bool bold);

}  // namespace plat
