# Shared by the real-window test scripts; sourced, not run.

fail() { echo "FAIL: $*" >&2; exit 1; }

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it)"
  done
}

# Starts the command given (the game), ends it when the script exits, and
# waits up to 20 s for its window titled $window_title (Gravlet unless the
# caller says otherwise). Sets pid and wid.
start_game() {
  local title=${window_title:-Gravlet}
  "$@" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
  local deadline=$((SECONDS + 20))
  wid=
  until [[ -n $wid ]]; do
    ((SECONDS < deadline)) || fail "no window titled $title appeared"
    kill -0 "$pid" 2>/dev/null || fail "$1 exited at start-up"
    sleep 0.1
    wid=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
  done
}

# Takes screenshots of the screen into $1 until the box (WxH+X+Y) shows the
# same twice in a row, drawn and still, and the check after it (a command
# run on each shot, if given) passes; fails after 10 s. No fixed wait: the
# shot is taken as soon as the window is there to see.
await_still() {  # file box what [check args...]
  local file=$1 box=$2 what=$3 deadline=$((SECONDS + 10)) before= now
  shift 3
  while :; do
    import -window root "$file"
    now=$(convert "$file" -crop "$box" +repage rgb:- | md5sum)
    if [[ $now == "$before" ]] && { (($# == 0)) || "$@"; }; then return 0; fi
    ((SECONDS < deadline)) || fail "$what was not drawn and still within 10 s"
    before=$now
  done
}

# The box of a window on the screen, WxH+X+Y, as await_still takes it.
window_box() {  # wid
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
                           /  Width:/ { w = $2 } /  Height:/ { h = $2 }
                           END { printf "%dx%d+%d+%d\n", w, h, x, y }'
}

# The game's windows on the screen now, menus included (Qt marks each of its
# windows with the process id).
visible_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }

# Presses a key that opens a menu, or a submenu of an open one, and waits
# until it is on the screen, so the next key reaches it.
open_menu() {  # key
  local before deadline=$((SECONDS + 5))
  before=$(visible_windows)
  xdotool key "$1"
  until (($(visible_windows) > before)); do
    ((SECONDS < deadline)) || fail "no menu opened after $1"
    sleep 0.02
  done
}

# Waits for a visible window whose title matches, and prints its id.
await_window() {  # title-regex what
  local deadline=$((SECONDS + 10)) found=
  until [[ -n $found ]]; do
    ((SECONDS < deadline)) || fail "$2 did not appear"
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [[ -n $found ]] || sleep 0.02
  done
  echo "$found"
}

# Game > Exit by its mnemonics; fails unless the game has ended within 5 s.
exit_by_menu() {
  xdotool windowfocus --sync "$wid"
  open_menu alt+g
  xdotool key e
  for ((i = 0; i < 100; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "Game > Exit did not end the game"
}
