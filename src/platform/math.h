// Small value types for 2D work: vectors, colours, rectangles and a 2D affine transform.
#pragma once

#include <algorithm>
#include <cmath>

namespace plat {

inline constexpr float Pi = 3.1415927f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// The lower bound is tested first, so it wins for a value below it even if lo exceeds hi. A NaN
// fails both tests and comes back unchanged.
template <typename T>
constexpr T Clamp(T v, T lo, T hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is not clamped, so values outside 0..1 extrapolate: Lerp(2, 6, 1.5) gives 8.
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  constexpr float SqrLength() const { return x * x + y * y; }
  float Length() const { return std::sqrt(SqrLength()); }
  // Unit vector, or zero for vectors too short to have a direction.
  Vec2 Normalized() const {
    float len = Length();
    return len > 1e-5f ? Vec2{x / len, y / len} : Vec2{};
  }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Not explicit, so a Vec2 can be passed where a Vec3 is expected and gets z = 0.
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 XY() const { return {x, y}; }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Multiplies alpha as well as the colour channels, so White leaves the other colour unchanged.
  // Nothing is clamped.
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  constexpr bool operator==(const Rect&) const = default;
  constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  // All four edges count as inside, so a point on the border shared by two rectangles is in both.
  // A negative width or height contains nothing.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// 2x3 affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // Scales first, then rotates, then moves. With t (10, 0), 90 degrees and s (2, 1), the point (1,
  // 0) becomes (2, 0), then (0, 2), then (10, 2), up to rounding.
  static Affine2 Trs(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * Deg2Rad, cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  constexpr Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and offsets, which have no position.
  constexpr Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // Order matters: a move by 5 in x times a scale by 2 sends (1, 0) to (7, 0), while the scale
  // times the move sends it to (12, 0).
  constexpr Affine2 operator*(const Affine2& o) const {  // this after o
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  // How much the transform scales lengths, on average over its axes.
  float UniformScale() const { return std::sqrt(std::fabs(a * d - b * c)); }
  // Inverts the 2x2 part, then sends the negated translation through that inverse. For scale 2 and
  // tx 10, det is 4, the new scale 0.5 and the new tx -5, so x = 12 maps back to 1.
  Affine2 Inverse() const {
    float det = a * d - b * c;
    // A nearly flat transform has no usable inverse, so callers get the identity instead of huge
    // or infinite numbers.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.0f / det;
    return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
  }
};

}  // namespace plat
