#!/usr/bin/env bash
# Plays gravlet-coach on a real X server by keys alone and checks what the
# screen shows. Run inside tests/support/xserver-run.
#   real_window_test.sh path/to/gravlet-coach [folder for screenshots]
set -euo pipefail
coach=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

# shellcheck source=../support/xwindow.sh
source "$(dirname "$0")/../support/xwindow.sh"
need_tools xdotool import convert compare
window_title="Gravlet Coach" start_game "$coach"
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 0.5

n=0
snap() {
  n=$((n + 1))
  shot=$work/shot$n.png
  import -window root "$shot"
}
key() { xdotool key --delay 80 "$@"; sleep 0.4; }
colour() { convert "$shot" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
# The box holding every pixel of one colour: W H X Y, or nothing.
box_of() {
  convert "$shot" -fill black +opaque "#$1" -trim -format '%w %h %X %Y' info: 2>/dev/null || true
}
count_of() {
  convert "$shot" -fill black +opaque "#$1" -fill white -opaque "#$1" -format '%[fx:mean*w*h]' info:
}

# A game from a number typed in: Alt+G goes to the number, Enter plays it
# and gives the keys back to the board.
key alt+g
key ctrl+a
xdotool type --delay 60 4711
key Return

# The orange keyboard cursor stands round launch button 0, whose face is
# the raised button's grey.
snap
read -r w h x y <<<"$(box_of FF8C00)"
[[ -n ${w:-} ]] || fail "no keyboard cursor on screen"
((w == h && w >= 34)) || fail "the cursor box is ${w}x${h}"
zoom=$(((w - 2) / 34))
((zoom >= 1)) || fail "zoom $zoom"
cx=$((x + w / 2))
cy=$((y + h / 2))
[[ $(colour "$cx" "$cy") == C0C0C0 ]] || fail "launch button 0 is not raised: $(colour "$cx" "$cy")"

# Space launches: the button shows the outcome instead of its grey face.
key space
snap
launched=$shot
[[ $(colour "$cx" "$cy") != C0C0C0 ]] || fail "Space launched nothing"

# Space again is refused: not one pixel changes.
key space
snap
diff=$(compare -metric AE "$launched" "$shot" null: 2>&1 || true)
[[ $diff == 0 ]] || fail "a refused launch changed $diff pixels"

# The cursor moves one sector down, 35 scene pixels.
key Down
snap
read -r w2 h2 x2 y2 <<<"$(box_of FF8C00)"
((y2 == y + 35 * zoom && x2 == x)) || fail "Down moved the cursor to $x2,$y2 from $x,$y"

# The odds: the best position marked in green on the ring.
key o
sleep 1
snap
green=$(count_of 00FF00)
[[ ${green%.*} -gt 0 ]] || fail "no best position marked with the odds on"
cp "$shot" "$work/coach.png"
echo "coach played by keys at zoom $zoom; screenshots in $work"
