#!/usr/bin/env bash
# Starts the built game at twice the size (QT_SCALE_FACTOR=2) on a real X
# server and checks screenshots of it with crisp_check: at start-up, and
# after a probe has repainted part of the window. Run it inside
# tests/support/xserver-run --screen 1600x1200; it ends the game it starts.
#   doubled_window_test.sh path/to/gravlet path/to/crisp_check assets-folder work-folder
set -euo pipefail
game=$1
check=$2
assets=$3
work=$4
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2
unset WAYLAND_DISPLAY QT_SCREEN_SCALE_FACTORS QT_ENABLE_HIGHDPI_SCALING

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xwd xwininfo import convert

start_game "$game"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT, device pixels
((WIDTH == 2 * 619)) || fail "the window is $WIDTH device pixels wide, not 2 x 619"
menu=$((HEIGHT - 2 * 404))
((menu > 0 && menu < 120)) || fail "the window is $HEIGHT high: no 2 x 404 client area and menu bar"
cx=$X
cy=$((Y + menu))

shot() { xwd -root -silent | convert xwd:- "png:$work/$1"; }
# Colour of the device pixel at client (x, y) scaled, as RRGGBB.
colour() { convert "$work/$1" -format "%[hex:p{$((cx + 2 * $2)),$((cy + 2 * $3))}]" info: | cut -c1-6; }

# The window may map before its first frame is drawn: wait until the launch
# buttons at two corners show their raised grey face.
until=$((SECONDS + 5))
while shot start.png; [[ "$(colour start.png 58 23) $(colour start.png 303 338)" != "C0C0C0 C0C0C0" ]]; do
  ((SECONDS < until)) || fail "the window was not drawn within 5 s"
  sleep 0.2
done
await_still "$work/start.png" "$(window_box "$wid")" "the doubled window"
echo "start-up:"
"$check" "$work/start.png" "$cx" "$cy" "$assets" || fail "the doubled window is not crisp at start-up"

# Launch a probe from the bottom (position 20 at client (147, 322)): only
# part of the window is drawn again, and that part must be as crisp.
xdotool mousemove $((cx + 2 * 163)) $((cy + 2 * 338)) click 1
until=$((SECONDS + 5))
while shot probe.png; [[ $(colour probe.png 163 338) =~ ^(C0C0C0|808080)$ ]]; do
  ((SECONDS < until)) || fail "the launch button did not change after a click"
  sleep 0.2
done
await_still "$work/probe.png" "$(window_box "$wid")" "the doubled window after a probe"
echo "after a probe:"
"$check" "$work/probe.png" "$cx" "$cy" "$assets" || fail "the doubled window is not crisp after a probe"
echo "crisp at twice the size"
