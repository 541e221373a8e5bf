// The teaching night's lessons. Each prompt waits until the player has done its thing, and the
// night keeps the chef from ending it before the player has learnt to get away: its clock stands
// still, no swat lands until hiding is learnt, and the crack stays shut until the last lesson.
#pragma once

#include <cstdint>
#include <string_view>

#include "play/play_event.h"

struct LevelState;

enum class Lesson : int32_t { Eat, Hide, Cone, Dash, Ghosts, Crack, Done };

class TutorialCoach {
 public:
  static constexpr std::string_view Key = "tutorial";  // the night it coaches
  static constexpr float HideHold = 0.6f;              // hidden this long: the halo has been on for a while
  static constexpr float ConeHold = 3;                 // this long close to the chef, in the open, unseen
  static constexpr float ConeNear = 340;               // "close": within his cone's reach

  void Reset() { *this = TutorialCoach(); }
  // After each step of the rules: what the player did in it moves the lesson on, one at a time.
  void Observe(const LevelState& s, const PlayEvents& events, float dt);

  Lesson Current() const { return _lesson; }
  bool ExitHeld() const { return _lesson < Lesson::Crack; }
  bool Protected() const { return _lesson <= Lesson::Hide; }
  std::string_view PromptId() const;  // the text to show, empty once done

 private:
  Lesson _lesson = Lesson::Eat;
  float _held = 0;  // time the current lesson's condition has held
};
