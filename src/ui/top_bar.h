// The shelf across the top of the playfield's view in play, a row of pods: the level, the clock,
// the belly's feast bar, the two skills with their cooldown rings, the score, the menu as a pause
// sign and the two mute glyphs. Each pod is as wide as its widest text needs on the screen at hand;
// the row is laid out again at each screen fit.
#pragma once

#include "data/text.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/game_config.h"

class WidgetKit;
struct ScreenFit;

namespace plat {
class Font;
class Image;
class Label;
class Node;
class RectTransform;
}  // namespace plat

// What the bar shows in a frame of play.
struct BarReadout {
  float food = 0, quota = 0;  // points eaten, points needed
  int level = 1;
  float timeLeft = 0;  // seconds
  int score = 0;
  float dashRatio = 0, decoyRatio = 0;  // cooldown left: 0 ready, 1 just used
  bool escapeUnlocked = false;
  std::string_view levelName = {};
};

class TopBar {
 public:
  struct Actions {
    std::function<void()> menu, music, sfx;
  };

  void Build(WidgetKit& kit, plat::Node* canvas, Actions actions);
  plat::Node* Root() const { return _root; }  // shown on the briefing, in play and paused
  // Hangs it across the view's top edge: left, right and top as fractions of the canvas.
  void Dock(float left, float right, float top);
  void Layout(const ScreenFit& fit, plat::Font* font);  // chip widths and heights for that screen
  void Show(const BarReadout& r);
  void ShowMuted(bool musicOff, bool sfxOff);
  // What follows a ready skill's name: its key as bound, or on a touch screen that it is ready.
  void SetReadyWords(std::string dash, std::string ghost);
  bool Flashing() const;  // the feast bar's flash on filling up is still running
  // Over the pause panel's dim the bar's sound glyphs stay pressable while paused; elsewhere the
  // panels cover it as built.
  void PlaceOver(plat::Node* pausePanel, bool over);

 private:
  struct Skill {
    plat::Label* Text = nullptr;
    plat::Image* Ring = nullptr;  // a wedge of the ring: how far the cooldown has come back
    Color Ready = {};             // its text and ring when ready
  };
  void ShowFeastColour(bool full);

  struct Slot {  // one piece of the row
    plat::RectTransform* Chip = nullptr;
    plat::Label* Text = nullptr;
    float Gap = 0, Width = 0;          // units before it, and its reference width
    float Pad = 0;                     // units its label needs beside the text
    bool Flexible = false;             // gives up width when others must grow
    std::vector<std::string> Samples;  // the widest texts it shows
    std::vector<std::string> Short;    // those of a crowded row (a small phone), when it has them
    float Height = 0;                  // the reference height of a box that grows to fit its text; 0 keeps it
    float MaxHeight = 0;               // how tall it may grow, units
    std::string Full, Compact;         // a text shown only where it fits, and the one shown where it does not
  };

  plat::Node* _root = nullptr;
  size_t _place = 0;  // the root's place among the canvas children when not paused
  std::vector<Slot> _slots;
  plat::RectTransform *_bar = nullptr, *_feastBox = nullptr, *_feastBg = nullptr, *_feastFill = nullptr;
  plat::Image* _feastFillImage = nullptr;
  plat::Label *_levelText = nullptr, *_timerText = nullptr, *_scoreText = nullptr, *_feastLabel = nullptr;
  Skill _dash, _ghost;
  plat::Label *_muteMusic = nullptr, *_muteSfx = nullptr;
  float _feastWidth = 246;  // the fill's full width, units
  float _feastRatio = 0;    // the share of it filled
  std::string _dashReady{Text::Get("hud.dash_key")},
      _ghostReady{Text::Get("hud.ghost_key")};  // after the skill's name while it is ready
  bool _levelCompact = false;                   // too narrow for the level's name: its number alone
  std::vector<std::string> _levelShort;         // the level chip's texts without the name
  double _fullSince = -1;                       // game time the bar filled; -1 while not full
};
