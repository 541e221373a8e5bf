// Drawing laid-out text: the quads of a TextLayout through SDL_RenderGeometry, one call per atlas
// page. Several passes (an outline's offset copies, then the text itself) go into the same calls,
// so an outlined label costs no more calls than a plain one.
#pragma once

#include <span>

#include "platform/math.h"
#include "platform/text/text_layout.h"

struct SDL_Renderer;

namespace plat {

// One copy of the text: shifted by offset (screen pixels) and drawn in color.
struct TextPass {
  Vec2 offset;
  Color color;
};

// Draws the layout with its box's top-left corner at origin (screen pixels).
void DrawTextLayout(SDL_Renderer* renderer, const TextLayout& layout, Vec2 origin, Color color);

// Draws every pass in order, mapping layout pixels to the screen through toScreen; atlas pages
// with new glyphs are uploaded first. Keep toScreen a whole-pixel translation for crisp text.
void DrawTextLayout(SDL_Renderer* renderer, const TextLayout& layout, const Affine2& toScreen,
                    std::span<const TextPass> passes);

}  // namespace plat
