// The settings card and what it changes: read back from the prefs with every value checked, walked
// with the keyboard alone and the gamepad alone through the real command path, keys rebound for
// play and kept across a restart, a taken key refused, and the slower speed on the play clock.
#include <gtest/gtest.h>

#include "ui/widget_kit.h"

#include "data/text.h"

#include <array>
#include <fstream>
#include <string>

#include "actors/effects.h"
#include "actors/player_roach.h"
#include "audio/sfx.h"
#include "data/settings.h"
#include "game/save_rules.h"
#include "game/settings_store.h"
#include "platform/log.h"
#include "platform/ui/ui.h"
#include "support/game_fixture.h"
#include "ui/hud.h"
#include "ui/key_words.h"

namespace {

using plat::Input;
using plat::Key;
using plat::PadButton;

class SettingsTest : public mf_test::GameTest {
 protected:
  Hud* hud() const { return Hud::Instance; }
  std::string Focused() const { return hud()->Focused() ? hud()->Focused()->GetNode()->Name() : "<none>"; }
  void Press(PadButton b) {
    Input::InjectButton(b, true);
    Frames(1);
    Input::InjectButton(b, false);
    Frames(1);
  }
  void Key1(Key k) {
    Tap(k);
    Frames(1);
  }
  // Presses Tab until the focus is on `name`; fails after a lap of the card.
  void TabTo(const std::string& name) {
    for (int i = 0; i < 30 && Focused() != name; ++i) Key1(Key::Tab);
    ASSERT_EQ(Focused(), name);
  }
  void WriteStored(const std::string& lines) {
    std::ofstream(plat::Prefs::Path(), std::ios::binary) << "midnight-forage prefs 1\n" << lines;
    plat::Prefs::Reload();
  }
};

TEST_F(SettingsTest, StoredValuesAreCheckedOnRead) {
  struct Case {
    const char* stored;
    int music, sfx, speed;
    bool shake;
    TouchSize touch;
    int warnings;  // one line for each value refused
  };
  const Case cases[] = {
      {"", 100, 100, 100, true, TouchSize::Medium, 0},
      {"sh_set_music=40\nsh_set_sfx=0\nsh_set_speed=75\nsh_set_shake=0\nsh_set_touch=2\n", 40, 0, 75, false,
       TouchSize::Large, 0},
      {"sh_set_music=140\nsh_set_sfx=-10\nsh_set_speed=50\nsh_set_shake=3\nsh_set_touch=9\n", 100, 100, 100, true,
       TouchSize::Medium, 5},
      // In range but between the steps a setting takes.
      {"sh_set_music=45\nsh_set_speed=90\n", 100, 100, 100, true, TouchSize::Medium, 2},
  };
  RegisterSaveRules();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    plat::LogCapture log;
    WriteStored(c.stored);
    SettingsStore::Load();
    const Settings& s = Settings::Current();
    EXPECT_EQ(s.musicVolume, c.music);
    EXPECT_EQ(s.sfxVolume, c.sfx);
    EXPECT_EQ(s.speedPercent, c.speed);
    EXPECT_EQ(s.screenShake, c.shake);
    EXPECT_EQ(s.touchSize, c.touch);
    EXPECT_EQ(int(log.Lines().size()), c.warnings);
  }
  // Two actions on one key: the later keeps its default, with a word in the log.
  plat::LogCapture log;
  WriteStored("sh_set_key4=4\n");  // dash on E, which is the decoy's
  SettingsStore::Load();
  EXPECT_EQ(Settings::Current().keys.KeyOf(Action::Dash), Key::Space);
  EXPECT_EQ(log.Count("sh_set_key4"), 1);

  // Two keys and two buttons swapped come back swapped, though each half alone would clash.
  Settings swapped;
  swapped.keys.keys[size_t(Action::Up)] = Key::S;
  swapped.keys.keys[size_t(Action::Down)] = Key::W;
  swapped.keys.pads[size_t(Action::Dash)] = plat::PadButton::West;
  swapped.keys.pads[size_t(Action::Decoy)] = plat::PadButton::South;
  WriteStored("");
  SettingsStore::Load();
  SettingsStore::Change(swapped);
  Settings::Current() = Settings{};
  plat::Prefs::Reload();
  plat::LogCapture quiet;
  SettingsStore::Load();
  EXPECT_EQ(Settings::Current().keys, swapped.keys);
  EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(SettingsTest, KeyboardAloneOpensStepsAndLeavesTheCard) {
  TabTo("btn_settings");
  Key1(Key::Enter);
  ASSERT_TRUE(hud()->SettingsShown());
  EXPECT_EQ(Focused(), "set_music");
  Key1(Key::Down);
  EXPECT_EQ(Focused(), "set_sfx");
  Key1(Key::Left);
  Key1(Key::Left);
  EXPECT_EQ(Focused(), "set_sfx");  // left and right step the value, not the focus
  EXPECT_EQ(Settings::Current().sfxVolume, 80);
  Key1(Key::Right);
  EXPECT_EQ(Settings::Current().sfxVolume, 90);
  EXPECT_NEAR(Sfx::Instance->EffectsSource()->Volume(), 0.7f * 0.9f, 1e-4f);  // heard at once
  for (int i = 0; i < 3; ++i) Key1(Key::Down);
  EXPECT_EQ(Focused(), "set_speed");
  Key1(Key::Enter);
  EXPECT_EQ(Settings::Current().speedPercent, 75);
  EXPECT_EQ(plat::Prefs::GetInt("sh_set_speed", 0), 75);  // stored as it changed
  EXPECT_EQ(plat::Prefs::GetInt("sh_set_sfx", 0), 90);
  Key1(Key::Escape);
  EXPECT_FALSE(hud()->SettingsShown());
  EXPECT_TRUE(mf_test::Find(hud()->GetCanvas()->GetNode(), "StartScreen")->ActiveSelf());
  EXPECT_EQ(game->Status(), GameStatus::Start);
}

// A new language shows at once on every card, not only on the settings card, from the start card
// and from a paused night alike.
TEST_F(SettingsTest, ALanguageChosenShowsAtOnceEverywhere) {
  auto text = [this](const char* node) {
    plat::Node* n = mf_test::Find(hud()->GetCanvas()->GetNode(), node);
    return n ? WidgetKit::TextOf(WidgetKit::LabelOn(n->GetComponent<plat::Button>())) : std::string("<none>");
  };
  auto logo = [this] {
    plat::Node* n = mf_test::Find(hud()->GetCanvas()->GetNode(), "logo");
    return n ? n->GetComponent<plat::Image>()->sprite->name : std::string("<none>");
  };
  EXPECT_EQ(text("btn_play"), "开始游戏");
  EXPECT_EQ(logo(), "logo_zh");
  TabTo("btn_settings");
  Key1(Key::Enter);
  TabTo("set_lang");
  Key1(Key::Enter);
  EXPECT_EQ(Text::Language(), Lang::En);
  EXPECT_EQ(plat::Prefs::GetInt("sh_lang", -1), 1);
  ASSERT_TRUE(hud()->SettingsShown()) << "still where the player was";
  Key1(Key::Escape);
  EXPECT_EQ(text("btn_play"), "Play");
  EXPECT_EQ(logo(), "logo_en");  // the start card's title is drawn anew

  game->SetInvulnerable(true);
  StartPlaying();
  Key1(Key::Escape);
  ASSERT_EQ(game->Status(), GameStatus::Paused);
  TabTo("btn_settings");
  Key1(Key::Enter);
  TabTo("set_lang");
  Key1(Key::Enter);
  EXPECT_EQ(Text::Language(), Lang::Zh);
  Key1(Key::Escape);
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_EQ(text("btn_resume"), "继续游戏");
  Key1(Key::Escape);
  EXPECT_EQ(game->Status(), GameStatus::Playing);
}

TEST_F(SettingsTest, GamepadAloneFromThePauseCardAndBack) {
  Input::InjectGamepad(true);
  game->SetInvulnerable(true);
  StartPlaying();
  Frames(1);
  Press(PadButton::Start);
  ASSERT_EQ(game->Status(), GameStatus::Paused);
  for (int i = 0; i < 3; ++i) Press(PadButton::DpadDown);
  EXPECT_EQ(Focused(), "btn_settings");
  Press(PadButton::South);
  ASSERT_TRUE(hud()->SettingsShown());
  Press(PadButton::DpadRight);  // already at the top
  EXPECT_EQ(Settings::Current().musicVolume, 100);
  Press(PadButton::DpadLeft);
  EXPECT_EQ(Settings::Current().musicVolume, 90);
  for (int i = 0; i < 2; ++i) Press(PadButton::DpadDown);
  EXPECT_EQ(Focused(), "set_shake");
  Press(PadButton::South);
  EXPECT_FALSE(Settings::Current().ShakeOn());
  // The keys page and back, then the start button leaves the card: paused still, not resumed.
  for (int i = 0; i < 7; ++i) Press(PadButton::DpadDown);
  EXPECT_EQ(Focused(), "set_back");
  Press(PadButton::DpadLeft);
  EXPECT_EQ(Focused(), "set_keys");
  Press(PadButton::South);
  EXPECT_TRUE(hud()->SettingsCard().OnKeysPage());
  Press(PadButton::Start);
  EXPECT_FALSE(hud()->SettingsCard().OnKeysPage());
  Press(PadButton::Start);
  EXPECT_FALSE(hud()->SettingsShown());
  EXPECT_EQ(game->Status(), GameStatus::Paused);
  EXPECT_TRUE(mf_test::Find(hud()->GetCanvas()->GetNode(), "PauseMenu")->ActiveSelf());
  Input::InjectGamepad(false);
}

// A finger or a mouse: the arrows beside a value step it as they are touched, the value itself
// steps round on a click, and the card's back button closes it.
TEST_F(SettingsTest, PointerStepsValuesWithTheArrows) {
  plat::EventSystem* events = plat::EventSystem::Current();
  auto centre = [&](const char* name) {
    return mf_test::Find(hud()->GetCanvas()->GetNode(), name)
        ->GetComponent<plat::RectTransform>()
        ->ScreenRect()
        .Center();
  };
  auto tap = [&](const char* name) {
    events->PointerDown(1, centre(name));
    events->PointerUp(1, centre(name));
    Frames(1);
  };
  hud()->ShowSettings();
  Frames(20);  // the card's intro is over
  tap("arrow_music_down");
  tap("arrow_music_down");
  EXPECT_EQ(Settings::Current().musicVolume, 80);
  tap("arrow_music_up");
  EXPECT_EQ(Settings::Current().musicVolume, 90);
  tap("set_touch");
  tap("set_touch");
  EXPECT_EQ(Settings::Current().touchSize, TouchSize::Small);  // round from large to small
  tap("set_back");
  EXPECT_FALSE(hud()->SettingsShown());
}

class ReboundTest : public SettingsTest {
 protected:
  // From the start card to the keys page, then a press on the named row.
  void OpenKeyRow(const std::string& row) {
    hud()->ShowSettings();
    Frames(1);
    TabTo("set_keys");
    Key1(Key::Enter);
    ASSERT_TRUE(hud()->SettingsCard().OnKeysPage());
    TabTo(row);
    Key1(Key::Enter);
    ASSERT_TRUE(hud()->SettingsCard().Waiting());
  }
  bool DashesOn(Key k) {
    game->SetInvulnerable(true);
    StartPlaying();
    Frames(1);
    Tap(k);
    return game->Player->DashCooldown > 0;
  }
};

TEST_F(ReboundTest, AReboundKeyDashesInPlayAndSurvivesARestart) {
  OpenKeyRow("key_dash");
  Key1(Key::F);
  EXPECT_FALSE(hud()->SettingsCard().Waiting());
  EXPECT_EQ(Settings::Current().keys.KeyOf(Action::Dash), Key::F);
  EXPECT_EQ(hud()->SettingsCard().Message(), "「闪现」现在是「F」");
  Key1(Key::Escape);
  Key1(Key::Escape);
  ASSERT_FALSE(hud()->SettingsShown());
  EXPECT_TRUE(DashesOn(Key::F));
  game->Player->DashCooldown = 0;
  hud()->UpdateHud(0, 80, 1, 30, 0, 0, 0, false, "x", false);
  EXPECT_EQ(mf_test::Find(hud()->GetCanvas()->GetNode(), "DashBadge")
                ->FindChild("label")
                ->GetComponent<plat::Label>()
                ->Text(),
            "闪现 [F]");  // the bar names the key as bound

  // A new run on the same prefs file: the key is still F, and Space no longer dashes.
  const auto file = plat::Prefs::Path();
  app->ResetScene();
  plat::Prefs::SetPath(file);
  game = app->GetScene().AddRoot(std::make_unique<plat::Node>("Game"))->AddComponent<GameManager>();
  Frames(1);
  EXPECT_EQ(Settings::Current().keys.KeyOf(Action::Dash), Key::F);
  EXPECT_FALSE(DashesOn(Key::Space));
  game->Player->DashCooldown = 0;
  Tap(Key::F);
  EXPECT_GT(game->Player->DashCooldown, 0);
}

TEST_F(ReboundTest, AKeyAnotherActionHasIsRefusedByName) {
  OpenKeyRow("key_dash");
  Key1(Key::K);  // the decoy's fixed key
  EXPECT_EQ(Settings::Current().keys.KeyOf(Action::Dash), Key::Space);
  EXPECT_EQ(hud()->SettingsCard().Message(), "「K」已经用于「幽灵诱饵」");
  // Escape leaves a waiting row as it was; the reset brings back every default.
  TabTo("key_up");
  Key1(Key::Enter);
  Key1(Key::Escape);
  EXPECT_FALSE(hud()->SettingsCard().Waiting());
  EXPECT_TRUE(hud()->SettingsShown());
  EXPECT_EQ(Settings::Current().keys.KeyOf(Action::Up), Key::W);

  Input::InjectGamepad(true);
  TabTo("pad_decoy");
  Key1(Key::Enter);
  Press(PadButton::South);  // the dash's button
  EXPECT_EQ(Settings::Current().keys.PadOf(Action::Decoy), PadButton::West);
  EXPECT_EQ(hud()->SettingsCard().Message(), "「A」已经用于「闪现」");
  TabTo("pad_decoy");
  Key1(Key::Enter);
  Press(PadButton::North);
  EXPECT_EQ(Settings::Current().keys.PadOf(Action::Decoy), PadButton::North);
  TabTo("set_reset");
  Key1(Key::Enter);
  EXPECT_EQ(Settings::Current().keys, KeyBindings{});
  EXPECT_EQ(plat::Prefs::GetInt("sh_set_pad5", -1), int(PadButton::West));
  Input::InjectGamepad(false);
}

TEST_F(SettingsTest, SlowSpeedRunsThePlayClockAtThreeQuarters) {
  game->SetInvulnerable(true);
  StartPlaying();
  Frames(1);
  for (int speed : {100, 75}) {
    SCOPED_TRACE(speed);
    Settings next = Settings::Current();
    next.speedPercent = speed;
    game->ChangeSettings(next);
    const float before = game->TimeLeft();
    Frames(60);
    EXPECT_NEAR(before - game->TimeLeft(), speed / 100.0f, 1e-3f);
    EXPECT_NEAR(plat::Time::UnscaledDeltaTime(), 1.0f / 60, 1e-6f);  // the menus keep real time
  }
}

TEST_F(SettingsTest, ReducedMotionCalmsShakesAndCrumbs) {
  auto alive = [&] {
    int n = 0;
    for (const Crumb& c : game->Effects->Crumbs()) n += c.Alive;
    return n;
  };
  struct Case {
    bool shake, calm;
    bool shakes;
    int crumbs;
  };
  for (const Case& c : {Case{true, false, true, 10}, Case{false, false, false, 10}, Case{true, true, false, 5}}) {
    SCOPED_TRACE(std::to_string(c.shake) + std::to_string(c.calm));
    Settings next = Settings::Current();
    next.screenShake = c.shake;
    next.reducedMotion = c.calm;
    game->ChangeSettings(next);
    Frames(45);  // the last case's shake and crumbs are gone
    game->Effects->Shake(1);
    game->Effects->Burst({400, 200}, Color::White(), 10);
    EXPECT_EQ(game->Effects->ShakeAmount() > 0, c.shakes);
    EXPECT_EQ(alive(), c.crumbs);
  }
}

}  // namespace

// Every line that names a key names it as bound, at once: the start card's controls line changes
// while the settings card is still open, and the how-to, the teaching night's prompts and the
// replay's way out follow. The defaults read exactly as the lines always have.
TEST_F(ReboundTest, EveryLineThatNamesAKeyNamesItAsBound) {
  EXPECT_EQ(hud()->ControlsText(), "WASD / 方向键 爬行   ·   空格 / J 闪现   ·   E / K 幽灵诱饵");
  OpenKeyRow("key_dash");
  Key1(Key::F);
  ASSERT_TRUE(hud()->SettingsShown());
  EXPECT_EQ(hud()->ControlsText(), "WASD / 方向键 爬行   ·   F / J 闪现   ·   E / K 幽灵诱饵");
  Key1(Key::Escape);
  Key1(Key::Escape);
  ASSERT_FALSE(hud()->SettingsShown());
  hud()->ShowHowTo();
  EXPECT_NE(hud()->HowToText().find("5. F / J = 闪现（冷却 4 秒）。E / K = 幽灵诱饵（冷却 10 秒）。"),
            std::string::npos)
      << hud()->HowToText();
  hud()->LeaveHowTo();

  struct Row {
    Lang lang;
    std::array<Key, ActionCount> keys;  // up, down, left, right, dash, decoy, pause
    const char* controls;
    const char* howTo;
    const char* dashPrompt;
    const char* ghostsPrompt;
    const char* watching;
  };
  using K = Key;
  const Row rows[] = {
      {Lang::Zh, KeyBindings::Defaults().keys, "WASD / 方向键 爬行   ·   空格 / J 闪现   ·   E / K 幽灵诱饵",
       "5. 空格 / J = 闪现（冷却 4 秒）。E / K = 幽灵诱饵（冷却 10 秒）。", "闪现一下！空格、J 或闪现按钮。",
       "放出幽灵诱饵骗骗他！E、K 或幽灵按钮。", "回放中  ·  Esc 返回选关"},
      // The moving keys of another hand; a skill on its fixed key is named once.
      {Lang::Zh,
       {K::E, K::D, K::S, K::F, K::J, K::Q, K::Escape},
       "ESDF / 方向键 爬行   ·   J 闪现   ·   Q / K 幽灵诱饵",
       "5. J = 闪现（冷却 4 秒）。Q / K = 幽灵诱饵（冷却 10 秒）。",
       "闪现一下！J 或闪现按钮。",
       "放出幽灵诱饵骗骗他！Q、K 或幽灵按钮。",
       "回放中  ·  Esc 返回选关"},
      // A moving key with a longer name spaces them out; the pause names the replay's way out.
      {Lang::En,
       {K::Up, K::S, K::A, K::D, K::Backspace, K::E, K::Q},
       "▲ A S D / arrows crawl   ·   Backspace / J dash   ·   E / K ghost decoy",
       "5. Backspace / J = dash (4 s to recover). E / K = ghost decoy (10 s to recover).",
       "Dash! Backspace, J or the dash button.",
       "Throw ghost decoys to fool him! E, K or the ghost button.",
       "Replay  ·  Q to leave"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.controls);
    Text::SetLanguage(r.lang);
    Settings next = Settings::Current();
    next.keys.keys = r.keys;
    game->ChangeSettings(next);
    EXPECT_EQ(hud()->ControlsText(), r.controls);
    hud()->ShowHowTo();
    EXPECT_NE(hud()->HowToText().find(r.howTo), std::string::npos) << hud()->HowToText();
    hud()->LeaveHowTo();
    EXPECT_EQ(KeyWords::Prompt("tutorial.dash", next.keys), r.dashPrompt);
    EXPECT_EQ(KeyWords::Prompt("tutorial.ghosts", next.keys), r.ghostsPrompt);
    EXPECT_EQ(KeyWords::Prompt("tutorial.eat", next.keys), Text::Get("tutorial.eat"));
    RunRecord run{1, 1, "1", 100, plat::Random::Save(), {}};
    run.Frames.assign(30, RunFrame{1.0f / 60, PlayerCommand{}, std::nullopt, false});
    ASSERT_TRUE(game->Watch(run));
    EXPECT_EQ(hud()->ToastText(), r.watching);
    game->GoToMenu();
  }
  Text::SetLanguage(Lang::Zh);
}
