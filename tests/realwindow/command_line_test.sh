#!/usr/bin/env bash
# The game takes no command line: started with the toolkit's own options for
# a title, a mirrored layout, a place and size and a style, it shows the same
# window as started plainly: its title, centred at its own size, the same
# menu bar and the same score panel.
# Run it inside tests/support/xserver-run; it ends every process it starts.
#   command_line_test.sh path/to/gravlet [folder for screenshots]
set -euo pipefail
game=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo import convert compare

# Starts the game with the arguments given, waits for its window (whatever
# its title) and takes a screenshot of the menu bar and the score panel.
# Prints the window's title, place and size.
look() {  # name args...
  local name=$1 deadline=$((SECONDS + 20))
  shift
  "$game" "$@" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true' EXIT
  wid=
  until [[ -n $wid ]]; do
    ((SECONDS < deadline)) || fail "no window appeared ($name)"
    kill -0 "$pid" 2>/dev/null || fail "the game exited at start-up ($name)"
    sleep 0.1
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  done
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
  # The menu bar, and the score panel beside the star field, once the first
  # frame is drawn: the panel's sunken corner dark grey.
  local bar=$((HEIGHT - 404))
  panel_drawn() {
    [[ $(convert "$work/$name-screen.png" -format "%[hex:p{$((X + 380)),$((Y + bar + 16))}]" \
      info: | cut -c1-6) == 606060 ]]
  }
  await_still "$work/$name-screen.png" "$(window_box "$wid")" "the window ($name)" panel_drawn
  convert "$work/$name-screen.png" \( -clone 0 -crop "${WIDTH}x$bar+$X+$Y" +repage \) \
    \( -clone 0 -crop "240x100+$((X + 370))+$((Y + bar))" +repage \) -delete 0 -append \
    "$work/$name.png"
  echo "$(xprop -id "$wid" _NET_WM_NAME | sed 's/^[^=]*= //') at $X,$Y size ${WIDTH}x$HEIGHT"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

plain=$(look plain)
echo "plainly: $plain"
[[ $plain == '"Gravlet" at '* ]] || fail "started plainly, the window is $plain"
options=(-qwindowtitle X -reverse -qwindowgeometry 100x100+0+0 -style windows)
given=$(look options "${options[@]}")
echo "with ${options[*]}: $given"
[[ $given == "$plain" ]] || fail "with ${options[*]} the window is $given, not $plain"
differ=$(compare -metric AE "$work/plain.png" "$work/options.png" null: 2>&1 || true)
[[ $differ == 0 ]] ||
  fail "$differ pixels of the menu bar and the score panel differ ($work/plain.png, $work/options.png)"
echo "PASS: the toolkit's options change nothing"
