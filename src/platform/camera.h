// Orthographic camera: what part of the world shows, and where on the window.
#pragma once

#include "platform/math.h"
#include "platform/scene.h"

namespace plat {

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;
  static Camera* Main();  // the first enabled camera, or nullptr

  float orthographicSize = 5;  // half the visible height in world units
  Color clearColor = Color::Black();
  Rect viewport{0, 0, 1, 1};  // normalised, origin bottom left

  // The viewport in window pixels (origin top left), for a window of w x h pixels.
  Rect PixelRect(int w, int h) const;
  // World point to window pixel (origin top left) and back.
  // The world-to-window-pixel transform.
  Affine2 WorldToScreenMatrix(int w, int h) const;
};

}  // namespace plat
