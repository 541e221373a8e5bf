/*
 * Moves through the lessons in order, judging the current one after each step from the level's
 * state and that step's events. A thing done before its lesson comes up does not count, and one
 * call passes one lesson at most. PromptId follows the same lesson.
 */
#include "play/tutorial_coach.h"

#include <algorithm>
#include <variant>

#include "actors/chef_henri.h"
#include "actors/player_roach.h"
#include "play/play_rules.h"

namespace {
template <typename T>
bool Has(const PlayEvents& events) {
  for (const auto& e : events)
    if (std::holds_alternative<T>(e)) return true;
  return false;
}
}  // namespace

void TutorialCoach::Observe(const LevelState& s, const PlayEvents& events, float dt) {
  if (!s.Player) return;
  bool learnt = false;
  switch (_lesson) {
    // The bar full: the player knows how food works and why the crack will open.
    case Lesson::Eat: learnt = s.Def && s.FoodEaten >= float(std::max(s.Def->TargetFood, 1)); break;
    case Lesson::Hide:
      // Hiding has to be unbroken: one step outside a cover sets the time back to zero.
      _held = s.Player->IsHiding ? _held + dt : 0;
      learnt = _held >= HideHold;
      break;
    case Lesson::Cone: {
      // Out in the open near him while he suspects nothing; any suspicion starts it over.
      const bool near = s.Chef && plat::Distance(s.Player->Pos, s.Chef->Pos) <= ConeNear;
      const bool calm = s.Chef && s.Chef->State == ChefState::Unaware;
      if (!calm)
        _held = 0;
      else if (near && !s.Player->IsHiding)
        _held += dt;
      learnt = _held >= ConeHold;
      break;
    }
    case Lesson::Dash: learnt = Has<play::Dashed>(events); break;
    case Lesson::Ghosts: learnt = Has<play::DecoysThrown>(events); break;
    case Lesson::Crack: learnt = Has<play::Won>(events); break;
    case Lesson::Done: break;
  }
  if (!learnt) return;
  // Relies on the enum's order, as ExitHeld and Protected do. Done is never learnt, so the count
  // stops there.
  _lesson = Lesson(int32_t(_lesson) + 1);
  // Hide and Cone share this timer, so time spent hiding must not carry over.
  _held = 0;
}

std::string_view TutorialCoach::PromptId() const {
  switch (_lesson) {
    case Lesson::Eat: return "tutorial.eat";
    case Lesson::Hide: return "tutorial.hide";
    case Lesson::Cone: return "tutorial.cone";
    case Lesson::Dash: return "tutorial.dash";
    case Lesson::Ghosts: return "tutorial.ghosts";
    case Lesson::Crack: return "tutorial.crack";
    case Lesson::Done: break;
  }
  return {};
}
