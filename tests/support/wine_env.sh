# shellcheck shell=bash
# Sourced by the scripts that run the Windows build: a private X server, one Wine prefix for the
# whole run (wineboot is slow) whose user is named in Chinese, and Wine's desktop held up.
#   wine_env_start WORK    exports DISPLAY, WINEPREFIX, USER and the SDL settings
#   wine_env_stop          ends the Wine processes and the X server it started
#   pointer_away           moves the pointer off the game's window
WINE_ENV_XVFB=""

wine_env_start() {
  local work="$1"
  # Never the developer's desktop: Wine opens windows and the pointer gets moved.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  WINE_ENV_XVFB=$!
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  exec 3>&-
  DISPLAY=":$(cat "$work/display")"
  export DISPLAY
  export USER=玩家 WINEPREFIX="$work/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # OpenGL unless a test asks for the default (Direct3D 9), which windows_check.sh also runs.
  export SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=opengl
  unset SDL_VIDEODRIVER
  wineboot -i >/dev/null 2>&1 && wineserver -w
  wineserver -p  # one server for the whole run
  # Wine's desktop centres the pointer when it starts, right over the game window's middle
  # button; a file window holds the desktop up for the whole run.
  (wine explorer.exe >/dev/null 2>&1 &)
  for _ in $(seq 300); do pgrep -f 'explorer.exe /desktop' >/dev/null && break; sleep 0.1; done
  sleep 1
}

wine_env_stop() {
  wineserver -k 2>/dev/null || true
  [[ -z "$WINE_ENV_XVFB" ]] || kill "$WINE_ENV_XVFB" 2>/dev/null || true
}

pointer_away() { xdotool mousemove 1919 1079; }
