// The one source of textures and sprites: painted images by name (cached, with a white stand-in)
// and the sprites painted in code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/texture.h"

using SpritePtr = std::shared_ptr<plat::Sprite>;
using TexturePtr = std::shared_ptr<plat::Texture>;

struct Art {
  static TexturePtr Tex(const std::string& name);    // "Art/" + name, cached
  static SpritePtr Single(const std::string& name);  // whole-image sprite, cached
  // A picture's drawn size in world units: its pixels over the scale it is rendered at. Zero when
  // it is missing or unreadable (Single then gives the white stand-in).
  static plat::Vec2 DrawSize(const std::string& name);
  static const std::vector<SpritePtr>& Sheet(const std::string& name, int frameSize, int expectedFrames);
  // The digits 0..9 and "+" of score_glyphs, in that order.
  static const std::vector<SpritePtr>& Glyphs();
  static void BuildProcedural();  // makes the sprites below
  // Decodes every picture in Art/ on worker threads, at the detail an output this many pixels
  // high wants (0: not known yet, full detail).
  static void Prefetch(int outputHeight);
  static void PaintAhead();  // paints the sprites below on a worker thread
  // Without worker threads (plat::Later::Wanted): pictures are read only for their size when
  // made and decoded when first drawn; this decodes every one made so far and not drawn yet in
  // the frames after the first. The sprites below paint the same way.
  static void DecodeLater();

  static const SpritePtr& Cone();      // vision cone fan, 680 x 680
  static const SpritePtr& ConeEdge();  // the fan's two sides and far arc as soft lines, 680 x 680
  static const SpritePtr& Ring();      // dashed warning ring, 256 x 256
  static const SpritePtr& Glow();      // soft circular glow, 128 x 128
  static const SpritePtr& Dot();       // anti-aliased disc, 32 x 32
  static const SpritePtr& White();     // solid white square, 8 x 8
  static const SpritePtr& Rim();       // thin interface rim, 256 x 256
  // Shape cues for players who cannot tell the states by colour: the cone's sides and arc dashed
  // (unsure), chevrons across the cone (chasing), stripes across the swat warning. 680, 680, 128.
  static const SpritePtr& ConeDashes();
  static const SpritePtr& ConeHatch();
  static const SpritePtr& HatchDisc();
};
