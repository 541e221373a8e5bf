// Chef Henri's face: glowing eyes with brows over a halo, the vision cone and the alert marker,
// all animated from the state his mind keeps. Nothing here changes what he does.
#include <algorithm>
#include <cmath>

#include "actors/chef_henri.h"
#include "data/settings.h"
#include "platform/random.h"
#include "platform/time.h"
#include "visuals/viz.h"

using plat::Rad2Deg;

namespace {
// How each state looks; alphas are set where the colours are applied.
struct Look {
  Color halo, eyeWhite, pupil;
  float browAngle;     // degrees; the left brow turns by minus this
  Color cone, marker;  // the marker is hidden while Unaware
};

const Look& LookOf(ChefState s) {
  static const Look looks[] = {
      {{0.98f, 0.72f, 0.25f, 1},
       {0.99f, 0.96f, 0.90f, 1},
       {0.13f, 0.09f, 0.07f, 1},
       0,
       GameConfig::ConeUnaware,
       GameConfig::Warn},
      {{0.96f, 0.74f, 0.28f, 1},
       {1, 0.97f, 0.88f, 1},
       {0.22f, 0.12f, 0.06f, 1},
       8,
       GameConfig::ConeSuspicious,
       GameConfig::Warn},
      {{0.98f, 0.50f, 0.16f, 1},
       {1, 0.93f, 0.80f, 1},
       {0.30f, 0.09f, 0.05f, 1},
       16,
       GameConfig::ConeSearching,
       {0.98f, 0.45f, 0.09f, 1}},
      {{0.95f, 0.24f, 0.18f, 1},
       {1, 0.74f, 0.68f, 1},
       {0.48f, 0.05f, 0.04f, 1},
       26,
       GameConfig::ConePursuit,
       GameConfig::Accent},
  };
  const int i = std::clamp(static_cast<int>(s), 0, 3);
  return looks[i];
}

constexpr float BlinkLength = 0.16f;
constexpr Vec2 EyeSize{54, 47};
constexpr float EyeTop = ChefHenri::EyeY + EyeSize.y / 2;  // top of an open eye in the pair
constexpr float LidWidth = 56;
constexpr Vec2 BubbleSize{34, 40};

plat::Node* MakeRigNode(const char* name, plat::Node* parent, Vec3 local) {
  plat::Node* n = plat::NewNode(name);
  n->SetParent(parent);
  n->SetLocalPosition(local);
  return n;
}

plat::SpriteRenderer* Place(plat::SpriteRenderer* sr, Vec3 local) {
  sr->GetNode()->SetLocalPosition(local);
  return sr;
}
}  // namespace

void ChefHenri::BuildEyes() {
  plat::Node* self = GetNode();
  const Color white{0.99f, 0.96f, 0.9f, 1};
  const Color pupil{0.13f, 0.09f, 0.07f, 1};
  const Color glint{1, 1, 1, 0.9f};
  const Color brow{0.24f, 0.13f, 0.07f, 1};

  _eyeRig = MakeRigNode("Eyes", self, {0, EyeFloat, 0});
  // A dark soft ring under the warm glow: on the wood a glow alone hardly shows.
  _shade = Place(Viz::Make(_eyeRig, Art::Glow(), {250, 210}, 62, Color{0.05f, 0.02f, 0, 0.3f}, "shade"), {0, 4, 0});
  _halo = Place(Viz::Make(_eyeRig, Art::Glow(), {220, 220}, 62, Color{0.98f, 0.72f, 0.25f, 0.18f}, "halo"), {0, 0, 0});
  _eyePair = MakeRigNode("EyePair", _eyeRig, {0, 0, 0});
  const SpritePtr eye = Art::Single("chef_eye"), iris = Art::Single("chef_pupil");
  _eyeL = Place(Viz::Make(_eyePair, eye, EyeSize, 66, white, "eye_l"), {-EyeX, EyeY, 0});
  _eyeR = Place(Viz::Make(_eyePair, eye, EyeSize, 66, white, "eye_r"), {EyeX, EyeY, 0});
  _pupilL = Place(Viz::Make(_eyePair, iris, {24, 24}, 67, pupil, "pupil_l"), {-EyeX, EyeY, 0});
  _pupilR = Place(Viz::Make(_eyePair, iris, {24, 24}, 67, pupil, "pupil_r"), {EyeX, EyeY, 0});
  _glintL = Place(Viz::Make(_eyePair, Art::Dot(), {8, 8}, 68, glint, "glint_l"), {-36, 13, 0});
  _glintR = Place(Viz::Make(_eyePair, Art::Dot(), {8, 8}, 68, glint, "glint_r"), {24, 13, 0});
  // Lids and brows hang on the rig, not the pair, so blinking does not squash them.
  const SpritePtr lid = Art::Single("chef_lid");
  _lidL = Viz::Make(_eyeRig, lid, {LidWidth, 1}, 68, std::nullopt, "lid_l");
  _lidR = Viz::Make(_eyeRig, lid, {LidWidth, 1}, 68, std::nullopt, "lid_r");
  const SpritePtr hair = Art::Single("chef_brow");
  _browL = Place(Viz::Make(_eyeRig, hair, {40, 6}, 69, brow, "brow_l"), {-EyeX, BrowY, 0});
  _browR = Place(Viz::Make(_eyeRig, hair, {40, 6}, 69, brow, "brow_r"), {EyeX, BrowY, 0});
  ShowLids(1, 0);
}

// The upper lids cover what the squashed pair leaves of each eye, with their lash line resting on
// its top edge; open eyes show no lid.
void ChefHenri::ShowLids(float open, float shiftX) {
  const float top = EyeTop * open;
  const float height = EyeTop - top + 3 * open;
  const bool shown = open < 0.97f;
  for (auto [lid, x] : {std::pair{_lidL, -EyeX}, std::pair{_lidR, EyeX}}) {
    lid->SetEnabled(shown);
    if (!shown) continue;
    Viz::SetSize(lid, {LidWidth, height});
    lid->GetNode()->SetLocalPosition({x + shiftX, EyeTop - height / 2, 0});
  }
}

void ChefHenri::UpdateEyes(float dt, std::string_view action) {
  if (!_eyeRig) return;
  const float t = static_cast<float>(plat::Time::Now());
  _action = action;
  const bool striking = action == "attack";

  // Blink: the wanted opening falls from 1 to 0 and rises back over 0.16 s.
  float c = 1;
  _blinkTimer -= dt;
  float b = 0;
  if (_blinkTimer <= 0) {
    _blinkTimer = plat::Random::Range(1.8f, 4.8f);
    b = BlinkLength;
  } else if (_blinkTime > 0) {
    b = _blinkTime;
  }
  if (b > 0) {
    _blinkTime = b - dt;
    const float s = plat::Clamp01(_blinkTime / BlinkLength);
    c = std::fabs(2 * s - 1);
  }

  // Squint while striking, eyes wide in a chase; the blink scales whichever opening applies.
  const float cap = striking ? 0.12f : (State == ChefState::Pursuit ? 1.1f : 1.0f);
  const float want = c * cap;
  const float k = plat::Clamp01(1 - std::pow(0.0001f, dt));
  _eyeOpen += (want - _eyeOpen) * k;
  const float open = std::max(_eyeOpen, 0.08f);
  _eyePair->SetLocalScale({1, open, 1});

  // Gaze: at the target unless it sits on top of him; an idle chef glances about his cone instead.
  const Vec2 f = _lookAt - Pos;
  if (f.x * f.x + f.y * f.y > 1) _faceDir = f / f.Length();
  if (State == ChefState::Unaware) {
    const float phi = ConeAngle + 0.5f * std::sin(0.85f * t);
    _faceDir = {std::cos(phi), std::sin(phi)};
  }
  const float dx = plat::Clamp(_faceDir.x, -1.0f, 1.0f);
  const float dy = plat::Clamp(_faceDir.y, -1.0f, 1.0f);
  _pupilL->GetNode()->SetLocalPosition({9 * dx - EyeX, 8 * dy + EyeY, 0});
  _pupilR->GetNode()->SetLocalPosition({9 * dx + EyeX, 8 * dy + EyeY, 0});
  _glintL->GetNode()->SetLocalPosition({9 * dx - 35, 8 * dy + 12, 0});
  _glintR->GetNode()->SetLocalPosition({9 * dx + 25, 8 * dy + 12, 0});
  _eyePair->SetLocalPosition({4 * _faceDir.x, 0, 0});
  ShowLids(open, 4 * _faceDir.x);

  // Brows slant and sink as he grows angrier.
  const Look& look = LookOf(State);
  const float l = look.browAngle;
  _browL->GetNode()->SetLocalRotation(-l);
  _browR->GetNode()->SetLocalRotation(l);
  _browL->GetNode()->SetLocalPosition({-EyeX, BrowY - 0.3f * l, 0});
  _browR->GetNode()->SetLocalPosition({EyeX, BrowY - 0.3f * l, 0});

  _eyeL->color = look.eyeWhite.WithAlpha(1);
  _eyeR->color = look.eyeWhite.WithAlpha(1);
  _pupilL->color = look.pupil.WithAlpha(1);
  _pupilR->color = look.pupil.WithAlpha(1);
  const float w = State == ChefState::Pursuit ? 9.0f : 2.2f;
  // Stronger than a glow on a dark ground needs: the wood under it is warm and light too.
  _halo->color = look.halo.WithAlpha(2.5f * (0.14f + 0.05f * std::sin(w * t)));

  // Float, dip while striking, and tilt towards where he looks.
  _bobTime += dt;
  _eyeRig->SetLocalPosition({0, EyeFloat + 3.5f * std::sin(1.7f * _bobTime) - (striking ? 7.0f : 0.0f), 0});
  _eyeRig->SetLocalRotation(-4 * _faceDir.x);
}

void ChefHenri::BuildMarker() {
  plat::Node* self = GetNode();
  // Drawn over the cone, in the same place, so it shares the cone's turn and cut.
  _coneFill = Viz::Make(self->Parent(), Art::Cone(), {680, 680}, 55, GameConfig::ConeSuspicious, "vision_cone_fill");
  _coneCue =
      Viz::Make(self->Parent(), Art::ConeDashes(), {680, 680}, 55, Color{0.08f, 0.04f, 0.02f, 0.7f}, "vision_cone_cue");
  for (auto* sr : {_coneFill, _coneCue}) {
    sr->clip = GameConfig::Counter;
    sr->SetEnabled(false);
  }
  _bubble = Viz::MakeArt(self, "alert_bubble", BubbleSize, 70);
  _bubbleFill = Viz::MakeArt(self, "alert_bubble_fill", BubbleSize, 70);
  _alertMark = Viz::MakeArt(self, "alert_bang", {12, 26}, 71, GameConfig::Accent);
  _queryMark = Viz::MakeArt(self, "alert_query", {18, 26}, 71, GameConfig::Warn);
  for (auto* sr : {_bubble, _bubbleFill, _alertMark, _queryMark}) sr->SetEnabled(false);
}

void ChefHenri::Breathe(float dt) {
  if (!_eyeRig) return;
  _bobTime += dt;
  const float t = _bobTime;
  _eyeRig->SetLocalPosition({0, EyeFloat + 3.5f * std::sin(1.7f * t), 0});
  _halo->color = LookOf(State).halo.WithAlpha(2.5f * (0.14f + 0.05f * std::sin(2.2f * t)));
  // A slow look about, pupils only: no blink, which would draw on play's chance.
  const Vec2 gaze{std::cos(0.9f * t), 0.4f * std::sin(1.3f * t)};
  _pupilL->GetNode()->SetLocalPosition({9 * gaze.x - EyeX, 8 * gaze.y + EyeY, 0});
  _pupilR->GetNode()->SetLocalPosition({9 * gaze.x + EyeX, 8 * gaze.y + EyeY, 0});
  _glintL->GetNode()->SetLocalPosition({9 * gaze.x - 35, 8 * gaze.y + 12, 0});
  _glintR->GetNode()->SetLocalPosition({9 * gaze.x + 25, 8 * gaze.y + 12, 0});
}

void ChefHenri::ApplyVisuals() {
  GetNode()->SetWorldPosition({Pos.x, Pos.y, 0});
  ApplyCone();
  ApplyMarker();
}

Color ChefHenri::ConeColour() const { return _cone ? _cone->color : GameConfig::ConeUnaware; }

void ChefHenri::ApplyCone() {
  if (!_cone || !_coneEdge) return;
  const Look& look = LookOf(State);
  const bool unsure = State == ChefState::Suspicious;
  // The sight test's apex is Pos; the drawn apex sits at the eyes, 20 units higher.
  const Vec3 apex{Pos.x, Pos.y + EyeFloat, 0};
  const float turn = ConeAngle * Rad2Deg;
  for (auto* sr : {_cone, _coneEdge, _coneFill, _coneCue}) {
    if (!sr) continue;
    sr->GetNode()->SetWorldPosition(apex);
    sr->GetNode()->SetWorldRotation(turn);
  }
  // Unsure, he still sees in his calm light while the amber fills it from him outward.
  const Color base = unsure ? GameConfig::ConeUnaware : look.cone;
  _cone->color = base;
  _coneEdge->color = base.WithAlpha(std::min(1.0f, 2.6f * base.a));
  if (_coneFill) {
    _coneFill->SetEnabled(unsure);
    const float f = std::clamp(SuspicionMeter / GameConfig::GracePeriod, 0.15f, 1.0f);
    _coneFill->color = look.cone;
    Viz::SetSize(_coneFill, Vec2{680, 680} * f);
  }
  // With colour cues the state shows in the pattern too: plain, dashed, striped.
  if (!_coneCue) return;
  const bool cues = Settings::Current().colourCues;
  _coneCue->SetEnabled(cues && State != ChefState::Unaware);
  _coneEdge->SetEnabled(!(cues && unsure));
  if (!cues || State == ChefState::Unaware) return;
  _coneCue->sprite = unsure ? Art::ConeDashes() : Art::ConeHatch();
  _coneCue->color = unsure ? Color{0.08f, 0.04f, 0.02f, 0.75f} : Color{0.1f, 0.02f, 0.02f, 0.4f};
}

// A white bubble over his face: "?" while he is unsure, filling as he grows sure, "!" once he
// knows. It pops in whenever it changes.
void ChefHenri::ApplyMarker() {
  if (!_bubble) return;
  const bool shown = State != ChefState::Unaware;
  for (auto* sr : {_bubble, _bubbleFill}) sr->SetEnabled(shown);
  _queryMark->SetEnabled(shown && State == ChefState::Suspicious);
  _alertMark->SetEnabled(shown && State != ChefState::Suspicious);
  if (!shown) {
    _markerState = ChefState::Unaware;
    return;
  }
  const float dt = plat::Time::DeltaTime();
  if (State != _markerState) {
    _markerState = State;
    _markerPop = 0;
  }
  const bool calm = Settings::Current().reducedMotion;
  _markerPop = std::min(1.0f, _markerPop + dt / 0.22f);
  const float u = _markerPop;
  // Grows past its size and settles back; reduced motion, it only grows.
  const float pop = calm ? 0.6f + 0.4f * u : (u < 0.6f ? 1.2f * u / 0.6f : 1.2f - 0.2f * (u - 0.6f) / 0.4f);
  _alertBob += 6 * dt;
  const float bob = (calm ? 1.5f : 4.0f) * std::sin(_alertBob);
  const float g = State == ChefState::Pursuit ? 1.3f : 1.1f;
  const float k = pop * g;
  const Vec3 at{0, BubbleY + bob, 0};
  for (auto* sr : {_bubble, _bubbleFill}) {
    sr->GetNode()->SetLocalPosition(at);
    Viz::SetSize(sr, BubbleSize * k);
  }
  // The glyph sits in the round of the bubble, above its tail.
  const Vec3 glyph{0, at.y + 3.5f * k, 0};
  _alertMark->GetNode()->SetLocalPosition(glyph);
  _queryMark->GetNode()->SetLocalPosition(glyph);
  Viz::SetSize(_alertMark, Vec2{12, 26} * k * 0.8f);
  Viz::SetSize(_queryMark, Vec2{18, 26} * k * 0.8f);
  _alertMark->color = State == ChefState::Pursuit ? GameConfig::Accent : LookOf(State).marker;

  const float sure = State == ChefState::Suspicious ? plat::Clamp01(SuspicionMeter / GameConfig::GracePeriod) : 1.0f;
  _bubbleFill->color = State == ChefState::Suspicious ? Color{1, 0.84f, 0.4f, 1} : Color{1, 0.6f, 0.56f, 1};
  const float h = BubbleSize.y * k;
  const Vec2 c{Pos.x, Pos.y + at.y};
  _bubbleFill->clip = Rect{c.x - h, c.y - h / 2, 2 * h, h * sure};
}
