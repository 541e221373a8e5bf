// What the program's host adds to SDL: a desktop operating system, or a page in a browser. One
// implementation of each is linked (host_desktop.cpp, host_web.cpp).
#pragma once

#include <functional>

namespace plat {

struct Host {
  static bool HasDisplay();    // somewhere to show a window (else SDL draws offscreen)
  static bool TouchFirst();    // the main pointer is a finger: phones and tablets
  static bool WindowIsPage();  // the window is a page's canvas: it follows the page, no size to remember
  // A settings save is under way (Prefs::ForEachSaved tells what it writes): make it outlive the
  // session.
  static void Persist();
  // Another copy of the game (a second tab) stored settings since the last call; this run has
  // read them in.
  static bool StoredElsewhere();
  static void ShowState(const char* state);  // the game's state, for a page that acts on it
  // A page's full screen (the whole page, not SDL's canvas): only when WindowIsPage.
  static void SetPageFullscreen(bool on);
  static bool PageIsFullscreen();
  static bool KeepsFiles();  // logs and crash handlers have a place: a desktop, not a page
  // Hands the frame loop to the host when the host drives frames (the browser's animation
  // frames): frame(realSeconds) then runs once per display frame and this never returns. False
  // when the caller runs its own loop.
  static bool TakeFrameLoop(const std::function<void(float)>& frame);
};

}  // namespace plat
