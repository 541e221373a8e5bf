/*
 * Lays out a night's actors under a root node, then moves the clock, roach, food, decoys, covers
 * and chef on one frame at a time until the level is won or lost. Everything works on one
 * LevelState, and what happens goes through Emit into a shared event list and on to the listener.
 * Step, Tick and StepSwat first empty that list and return a reference to it, so a caller has to
 * read the tick's events before running the swat. A night must be laid out first: without a roach
 * a tick does nothing.
 */
#include "play/play_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "actors/burner_light.h"
#include "actors/chef_henri.h"
#include "actors/cover_item.h"
#include "actors/decoy_roach.h"
#include "actors/food_item.h"
#include "actors/player_roach.h"
#include "data/game_config.h"
#include "data/text.h"
#include "platform/random.h"

using plat::Random;

namespace {
// Round half to even, as the timeout line counts its seconds.
long RoundHalfEven(float v) { return std::lrint(v); }

// Where the actors' sounds and particles go when nobody shows them.
struct SilentFx final : PlayFx {
  void Sound(std::string_view, float, float) override {}
  void Spawn(Vec2, Vec2, float, Color, float) override {}
  void Burst(Vec2, Color, int, float, float, float) override {}
};
SilentFx Silent;
}  // namespace

PlayRules::PlayRules() { _events.reserve(64); }

void PlayRules::Attach(PlayListener* listener, PlayFx* fx) {
  _listener = listener;
  _fx = fx;
}

// The fallback lets actors use the result without asking whether anyone is attached.
PlayFx& PlayRules::Fx() { return _fx ? *_fx : Silent; }

// The event is in the list before the listener hears it, so a listener that looks at Events()
// finds it there.
void PlayRules::Emit(const PlayEvent& event) {
  _events.push_back(event);
  if (_listener) _listener->OnPlayEvent(event);
}

// ---------------------------------------------------------------- laying out a level

void PlayRules::StartLevel(int number, plat::Node* root) {
  StartNight(Levels::Get(std::clamp(number, 1, Levels::Count())), root);
}

void PlayRules::StartNight(std::shared_ptr<LevelDef> def, plat::Node* root) {
  _root = root;
  LevelState& s = _state;
  // Read before the move below, which leaves def empty; from then on the night is reached through
  // s.Def.
  s.LevelNumber = def->Number;
  s.Def = std::move(def);
  _coaching = s.Def->Key == TutorialCoach::Key;
  _coach.Reset();
  // The score carries a thousand for each night before this one in its chapter.
  const auto chapter = Levels::Chapter(s.Def->Chapter);
  // The third night of a chapter is at offset 2 and starts with 2000; a night not found in its
  // chapter starts with 0.
  const auto at = std::find_if(chapter.begin(), chapter.end(), [&](const auto& d) { return d->Key == s.Def->Key; });
  s.Score = at == chapter.end() ? 0 : static_cast<int>(at - chapter.begin()) * 1000;
  s.FoodEaten = 0;
  s.FoodBase = 0;
  s.Detections = 0;
  s.Stars = 0;
  s.EscapeUnlocked = false;
  s.Over = false;
  s.TimeLeft = s.Def->TimeLimit;
  s.GulpTimer = 0;
  s.SweepTimer = NextSweepDelay();

  ClearLevel();
  for (const auto& spec : s.Def->Foods) {
    auto* food = _root->CreateChild("Food")->AddComponent<FoodItem>();
    food->Setup(spec, _root);
    food->ResetVisual();
    s.Foods.push_back(food);
  }
  _sweepCandidates.reserve(s.Foods.size());
  for (const auto& spec : s.Def->Covers) {
    auto* cover = _root->CreateChild("Cover")->AddComponent<CoverItem>();
    cover->Setup(spec, _root, this);
    s.Covers.push_back(cover);
  }
  for (const auto& spec : s.Def->Burners) {
    auto* burner = _root->CreateChild("Burner")->AddComponent<BurnerLight>();
    burner->Setup(spec, _root);
    s.Burners.push_back(burner);
  }

  if (!s.Player) {
    s.Player = _root->CreateChild("Player")->AddComponent<PlayerRoach>();
    s.Player->Setup(_root, this);
  }
  // The reused node may still hang under the root of an earlier call, so it is moved to the
  // current one.
  s.Player->GetNode()->SetParent(_root);
  s.Player->ResetTo(GameConfig::PlayerStart);

  if (!s.Chef) {
    s.Chef = _root->CreateChild("Chef")->AddComponent<ChefHenri>();
    s.Chef->Setup(_root, this, s.Def);
  }
  s.Chef->GetNode()->SetParent(_root);
  // Setup above runs only when the chef is made, so this call is what hands him the new night on
  // every later layout.
  s.Chef->ResetFor(s.Def, GameConfig::ChefStart);
}

void PlayRules::ClearLevel() {
  LevelState& s = _state;
  // A swat still on its way would otherwise land in the next level.
  s.Swat.Active = false;
  s.Foods.clear();
  s.Covers.clear();
  s.Decoys.clear();
  s.Burners.clear();
  // Before the first layout there is no root, and emptying the lists is all there is to do.
  if (!_root) return;
  plat::Node* roachNode = s.Player ? s.Player->GetNode() : nullptr;
  plat::Node* chefNode = s.Chef ? s.Chef->GetNode() : nullptr;
  if (roachNode) roachNode->SetActive(false);
  if (chefNode) chefNode->SetActive(false);
  // Walks from the last child down, so a child that leaves the list does not shift those still to
  // be visited. Only nodes with one of the four level components go; other children of the root
  // stay.
  for (size_t i = _root->ChildCount(); i-- > 0;) {
    plat::Node* c = _root->Child(i);
    if (!c || c == roachNode || c == chefNode) continue;
    if (c->GetComponent<FoodItem>() || c->GetComponent<CoverItem>() || c->GetComponent<DecoyRoach>() ||
        c->GetComponent<BurnerLight>())
      c->Destroy();
  }
  if (roachNode) roachNode->SetActive(true);
  if (chefNode) chefNode->SetActive(true);
}

// ---------------------------------------------------------------- the step

const PlayEvents& PlayRules::Step(float dt, const PlayerCommand& command) {
  _events.clear();
  if (command.Dash) Dash();
  if (command.Decoy) ThrowDecoys();
  TickPlay(dt, command.Move);
  if (_coaching) _coach.Observe(_state, _events, dt);
  return _events;
}

const PlayEvents& PlayRules::Tick(float dt, Vec2 move) {
  _events.clear();
  TickPlay(dt, move);
  if (_coaching) _coach.Observe(_state, _events, dt);
  return _events;
}

void PlayRules::TickPlay(float dt, Vec2 move) {
  LevelState& s = _state;
  if (s.Over || !s.Player) return;
  // 1. The clock; the teaching night's stands still, its lessons take what they take.
  if (!_coaching) s.TimeLeft -= dt;
  if (s.TimeLeft <= 0) {
    s.TimeLeft = 0;
    const std::string secs = std::to_string(long(RoundHalfEven(s.Def->TimeLimit)));
    // A zero target still needs one point, as the exit does.
    long m = std::max(s.Def->TargetFood, 1) - static_cast<long>(std::floor(s.FoodEaten));
    // Full but not out: a shortfall of 0 (or less) would read as nonsense.
    const std::string sub = s.EscapeUnlocked || m <= 0
                                ? Text::Format("game_over.timeout_stuck", {secs})
                                : Text::Format("game_over.timeout_short", {secs, std::to_string(m)});
    Lose("timeout", Text::Get("game_over.timeout_title"), sub, Text::Get("game_over.timeout_hint"));
    // Time running out is settled before the roach moves, so a step that would have reached the
    // exit in this same tick no longer counts.
    return;
  }

  // 2. The roach moves.
  s.Player->Tick(dt, move);
  const Vec2 roach = s.Player->Pos;

  // 3. Hiding: the first cover close enough.
  bool hiding = false;
  for (auto* c : s.Covers) {
    // A circle around the cover, sized by its longer side: one of 100 by 60 hides the roach at any
    // distance below 68. Covers are shoved only later in the tick, so this uses where they stood
    // at its start.
    if (plat::Distance(c->Pos(), roach) < 0.68f * std::max(c->Size.x, c->Size.y)) {
      hiding = true;
      break;
    }
  }
  s.Player->IsHiding = hiding;

  // 4. Eating every food in reach at the full rate.
  const float eatStep = dt * GameConfig::EatingSpeed;
  bool eating = false;
  for (size_t i = 0; i < s.Foods.size(); ++i) {
    FoodItem* f = s.Foods[i];
    // Eaten foods stay in the list, because the events name a food by its index in it.
    if (f->Eaten) continue;
    const Vec2 fp = f->Pos();
    if (plat::Distance(roach, fp) >= GameConfig::EatRange) continue;
    // The last bite takes just what is left, so Points ends at zero and not below.
    const float amount = std::min(f->Points, eatStep);
    f->Points -= amount;
    f->Given += amount;
    eating = true;
    // One timer serves all foods and loses dt for each one being eaten, so two foods at once bring
    // the next gulp in half the time.
    s.GulpTimer -= dt;
    const bool gulp = s.GulpTimer <= 0;
    if (gulp) s.GulpTimer = 0.22f;
    Emit(play::FoodBitten{static_cast<int>(i), amount, gulp, fp});
    if (f->Points <= 0) {
      // Bites of 40·dt never add up to a whole food in floats (25 points at 75 fps give 24.99998):
      // a finished food counts its whole points, so eating exactly the target opens the exit.
      const float whole = std::round(f->Given);
      if (std::abs(f->Given - whole) <= GameConfig::EatSnap) f->Given = whole;
      f->Consume();
      Emit(play::FoodFinished{static_cast<int>(i), fp});
    }
  }
  s.Player->IsEating = eating;
  // Must come before the sweep and the exit test. The bites have already lowered Points, so with
  // an old sum the sweep would find less food to spare than there is.
  if (eating) SumFoodEaten();

  // 5. The chef's counter sweeps.
  TickCounterSweep(dt);

  // 6. The exit opens once the target is met.
  const float progress = plat::Clamp01(s.FoodEaten / float(std::max(s.Def->TargetFood, 1)));
  // Tested again on each tick, so a bar filled during an earlier lesson opens the exit as soon as
  // the coach stops holding it.
  if (progress >= 1 && !s.EscapeUnlocked && !(_coaching && _coach.ExitHeld())) {
    s.EscapeUnlocked = true;
    Emit(play::ExitOpened{roach});
  }

  // 7. Escape.
  if (s.EscapeUnlocked && plat::Distance(roach, GameConfig::ExitPos) < GameConfig::ExitRadius) {
    Win();
    return;
  }

  // 8. Decoys, last to first; expired ones go.
  for (size_t i = s.Decoys.size(); i-- > 0;) {
    DecoyRoach* d = s.Decoys[i];
    d->Tick(dt);
    if (d->Expired()) {
      d->GetNode()->Destroy();
      s.Decoys.erase(s.Decoys.begin() + static_cast<long>(i));
    }
  }

  // 9-11. Covers shoved by the chef, the chef, the food.
  for (auto* c : s.Covers) {
    // The chef ticks after this loop, so covers are pushed by his position and velocity from
    // before this tick's move.
    if (s.Chef) c->PushFrom(s.Chef->Pos, s.Chef->Velocity);
    c->Tick(dt);
  }
  if (s.Chef) s.Chef->Tick(dt);
  for (auto* f : s.Foods) f->Tick(dt);
  for (auto* b : s.Burners) b->Tick(dt);
}

// Summed afresh rather than bite by bite: whole numbers then add up exactly.
void PlayRules::SumFoodEaten() {
  _state.FoodEaten = _state.FoodBase;
  for (auto* f : _state.Foods) _state.FoodEaten += f->Given;
}

// Puts the difference into FoodBase so that later sums keep it. If the foods have given 30 and v
// is 50, the base becomes 20, and one more point eaten then sums to 51.
void PlayRules::SetFoodEaten(float v) {
  _state.FoodBase = 0;
  SumFoodEaten();
  _state.FoodBase = v - _state.FoodEaten;
  _state.FoodEaten = v;
}

// ---------------------------------------------------------------- the skills

bool PlayRules::Dash() {
  PlayerRoach* p = _state.Player;
  if (!p) return false;
  // Kept before TryDash, since the event reads its end point from the same Pos afterwards.
  const Vec2 from = p->Pos;
  if (!p->TryDash()) return false;
  Emit(play::Dashed{from, p->Pos});
  return true;
}

void PlayRules::ThrowDecoys() {
  LevelState& s = _state;
  if (!s.Player || s.Player->DecoyCooldown > 0 || !_root) return;
  s.Player->DecoyCooldown = GameConfig::DecoyCooldown;
  // The previous throw is removed first, so there are never more than five decoys from here.
  for (size_t i = s.Decoys.size(); i-- > 0;) s.Decoys[i]->GetNode()->Destroy();
  s.Decoys.clear();
  const Vec2 roach = s.Player->Pos;
  constexpr int Count = 5;
  for (int i = 0; i < Count; ++i) {
    // Five headings 72 degrees apart, each shifted by up to 0.2 radians (about 11 degrees), so
    // neighbours keep at least 49 degrees between them. Angle, speed and position are drawn in
    // this order; changing it would make a recorded run play out differently.
    float angle = i * 2 * plat::Pi / Count + Random::Range(-0.2f, 0.2f);
    float speed = Random::Range(160.0f, 230.0f);
    auto* d = _root->CreateChild("Decoy")->AddComponent<DecoyRoach>();
    Vec2 pos = roach + Random::InsideUnitCircle() * 8;
    d->Setup(pos, Vec2{std::cos(angle), std::sin(angle)} * speed, GameConfig::DecoyDuration, _root);
    s.Decoys.push_back(d);
  }
  // Only a chef who suspects nothing is drawn in; in any other state his state and meter are left
  // alone.
  if (s.Chef && s.Chef->State == ChefState::Unaware) {
    s.Chef->State = ChefState::Suspicious;
    s.Chef->SuspicionMeter = 0;
  }
  Emit(play::DecoysThrown{roach, Count});
}

// ---------------------------------------------------------------- threats

bool PlayRules::BlocksSight(Vec2 from, Vec2 to) const {
  // Tests 14 points strictly between the two ends, 20 apart on a line of 300. The ends are left
  // out, so a cover that holds only the looker or the target does not count.
  for (int i = 1; i <= 14; ++i) {
    Vec2 p = from + (to - from) * (float(i) / 15.0f);
    for (auto* c : _state.Covers)
      if (c->Contains(p)) return true;
  }
  return false;
}

void PlayRules::CountDetection() {
  ++_state.Detections;
  Emit(play::Spotted{_state.Detections});
}

// The target is fixed here and does not follow the roach. There is a single swat, so a call while
// one is pending replaces its place and timer; SwatPending tells the actors whether one is.
void PlayRules::StartSwat(Vec2 target, float telegraphTime) {
  SwatState& t = _state.Swat;
  t.Pos = target;
  t.Radius = GameConfig::SwatRadius;
  t.Timer = t.MaxTime = telegraphTime;
  t.Active = true;
  Emit(play::SwatStarted{target, t.Radius, telegraphTime});
}

const PlayEvents& PlayRules::StepSwat(float dt) {
  _events.clear();
  LevelState& s = _state;
  SwatState& t = s.Swat;
  if (!t.Active) return _events;
  t.Timer -= dt;
  if (t.Timer > 0) return _events;
  t.Active = false;
  // Only distance counts: covers do not protect from a strike.
  const bool underIt = s.Player && plat::Distance(s.Player->Pos, t.Pos) <= t.Radius;
  // The event still reports a roach under the strike when it is spared. After the level has ended
  // the swat can still land, but it cannot lose it again.
  const bool lost = underIt && !s.Over && !_invulnerable && !(_coaching && _coach.Protected());
  int decoysHit = 0;
  // A losing strike returns before any decoy is removed, so its count stays 0 to match the events
  // that follow.
  if (!lost)
    for (const DecoyRoach* d : s.Decoys)
      if (plat::Distance(d->Pos(), t.Pos) <= t.Radius) ++decoysHit;
  Emit(play::SwatLanded{t.Pos, t.Radius, underIt, decoysHit});
  if (lost) {
    Lose("swat", Text::Get("game_over.swat_title"), Text::Get("game_over.swat_sub"), Text::Get("game_over.swat_hint"));
    return _events;
  }
  for (size_t i = s.Decoys.size(); i-- > 0;) {
    DecoyRoach* d = s.Decoys[i];
    if (plat::Distance(d->Pos(), t.Pos) > t.Radius) continue;
    Emit(play::DecoySwatted{d->Pos()});
    d->GetNode()->Destroy();
    s.Decoys.erase(s.Decoys.begin() + static_cast<long>(i));
  }
  return _events;
}

float PlayRules::NextSweepDelay() {
  return Random::Range(GameConfig::VanishIntervalMin, GameConfig::VanishIntervalMax);
}

void PlayRules::TickCounterSweep(float dt) {
  if (_coaching) return;  // the food a lesson needs stays put
  _state.SweepTimer -= dt;
  if (_state.SweepTimer > 0) return;
  // Set before sweeping, so a sweep that finds nothing to spare still waits a full delay.
  _state.SweepTimer = NextSweepDelay();
  SweepFood(Random::Range(1, 3));
}

void PlayRules::SweepFood(int count) {
  LevelState& s = _state;
  std::vector<FoodItem*>& candidates = _sweepCandidates;
  candidates.clear();
  float remaining = 0;
  for (auto* f : s.Foods) {
    if (f->Eaten) continue;
    candidates.push_back(f);
    remaining += f->Points;
  }
  // Needed before the shuffle: size() - 1 of an empty list would wrap round to a huge unsigned
  // number.
  if (candidates.empty()) return;
  for (size_t k = candidates.size() - 1; k >= 1; --k) {
    size_t j = static_cast<size_t>(Random::Range(0, static_cast<int>(k) + 1));
    std::swap(candidates[k], candidates[j]);
  }
  // A sweep alone must never make the level impossible.
  const float needed = std::max(0.0f, float(s.Def->TargetFood) - s.FoodEaten);
  int swept = 0;
  for (auto* f : candidates) {
    if (swept >= count) break;
    // With 60 points still needed and 90 left, a food of 25 would leave 65, so it goes only if
    // VanishSafety is at most 5. A food too big to spare is skipped, not the end of the search, as
    // a smaller one may still fit.
    if (remaining - f->Points < needed + GameConfig::VanishSafety) continue;
    ++swept;
    const Vec2 fp = f->Pos();
    f->SweepAway();
    // The candidates are shuffled, so the index for the event is looked up in the level's own
    // list.
    const auto index = std::find(s.Foods.begin(), s.Foods.end(), f) - s.Foods.begin();
    Emit(play::FoodSwept{static_cast<int>(index), fp});
    remaining -= f->Points;
  }
  if (swept > 0) Emit(play::SweepDone{swept});
}

// ---------------------------------------------------------------- outcomes

void PlayRules::Win() {
  LevelState& s = _state;
  s.Stars = s.Detections == 0 ? 3 : (s.Detections <= 2 ? 2 : 1);
  // For example 30.5 s left, 100 points eaten and one detection (two stars) give 610 + 1500 + 1000
  // = 3110.
  const float reward = s.TimeLeft * 20.0f + s.FoodEaten * 15.0f + float(s.Stars) * 500.0f;
  const int earned = static_cast<int>(std::floor(reward));
  s.Score += earned;
  s.Over = true;
  // The last night of a chapter ends it; the teaching night leads on into the campaign.
  const bool final = s.Def->Chapter >= 1 && Levels::NextKey(s.Def->Key).empty();
  Emit(play::Won{s.Stars, earned, s.Score, final});
}

void PlayRules::Lose(std::string_view reason, std::string_view title, std::string_view sub, std::string_view hint) {
  _state.Over = true;
  play::Lost lost{reason, title, hint, {}};
  // Copies at most 127 bytes, so the last one stays zero and Sub() finds its end. The copy is
  // needed because the timeout's text is a local string; the reason, title and hint remain views
  // and must outlive the event.
  const size_t n = std::min(sub.size(), lost.SubText.size() - 1);
  std::copy_n(sub.data(), n, lost.SubText.data());
  Emit(lost);
}
