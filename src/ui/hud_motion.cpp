// Motion between screens, all on unscaled time: each screen's card fades and grows in, result stars
// pop and scores count up, and the start card has slow life.
#include "ui/hud.h"

#include "platform/ui/ui.h"

std::array<Screen*, 6> Hud::Screens() { return {&_start, &_briefing, &_pause, &_complete, &_victory, &_gameOver}; }

std::array<const Screen*, 6> Hud::Screens() const {
  return {&_start, &_briefing, &_pause, &_complete, &_victory, &_gameOver};
}

void Hud::BuildMotion() {
  for (Screen* s : Screens()) s->BuildIntro();
  _complete.BuildStars(*_kit);
  _victory.BuildStars(*_kit);
  _start.BuildLife();
}

void Hud::ShowScreen(Screen& screen, bool on) {
  if (screen.Show(on)) TickMotion(0);  // its first frame already shows it faded and small
}

float Hud::CardFitScale(const plat::RectTransform* card) const {
  return _fitted ? _fit.CardScale(card->sizeDelta) / _fit.Scale : 1.0f;
}

bool Hud::Animating() const {
  for (const Screen* s : Screens())
    if (s->Animating()) return true;
  return false;
}

void Hud::TickMotion(float dt) {
  for (Screen* s : Screens()) s->Tick(dt, CardFitScale(s->Card()));
  _start.TickLife(dt);
}
