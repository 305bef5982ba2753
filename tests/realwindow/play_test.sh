#!/usr/bin/env bash
# Plays the built game on a real X server with real mouse and keyboard input
# and checks what a player would see on screenshots. Run it inside
# tests/support/xserver-run --screen 1024x768; it ends every process it starts.
#   play_test.sh path/to/gravlet [folder for screenshots]
set -euo pipefail
game=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xwd convert

start_game "$game"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
((WIDTH == 619)) || fail "window is $WIDTH wide"
((HEIGHT > 404 && HEIGHT < 460)) || fail "window is $HEIGHT high: a 404 client area and a menu bar"
# No window manager here, so the outer size is the window itself.
((X == (1024 - WIDTH) / 2 && Y == (768 - HEIGHT) / 2)) || fail "not centred: at $X, $Y"
cx=$X                       # client area origin on the screen
cy=$((Y + HEIGHT - 404))

shot=$work/shot.png
n=0
snap() {
  n=$((n + 1))
  xwd -root -silent | convert xwd:- "png:$shot"
  cp "$shot" "$work/shot$n.png"
}
# Colour of the client pixel (x, y) as RRGGBB.
colour() { convert "$shot" -format "%[hex:p{$((cx + $1)),$((cy + $2))}]" info: | cut -c1-6; }
# The distinct colours of a client rectangle: w h x y.
colours() {
  convert "$shot" -crop "$1x$2+$((cx + $3))+$((cy + $4))" +repage -format %c histogram:info: |
    grep -o '#[0-9A-F]\{6\}' | sort -u | tr -d '#' | tr '\n' ' '
}
expect() {  # x y RRGGBB what
  local got
  got=$(colour "$1" "$2")
  [[ $got == "$3" ]] || fail "$4: pixel ($1, $2) is $got, not $3"
}
# Takes screenshots until the client pixel (x, y) has the colour, for 5 s.
await() {  # x y RRGGBB what
  local until=$((SECONDS + 5))
  while snap; [[ $(colour "$1" "$2") != "$3" ]]; do
    ((SECONDS < until)) || expect "$@"
    sleep 0.1
  done
}
at() { xdotool mousemove "$((cx + $1))" "$((cy + $2))"; }

# The painted board beneath the controls.
await 0 0 FFFFFF "bevel, top-left"
expect 618 403 606060 "bevel, bottom-right"
expect 618 0 FFFFFF "bevel, top-right corner"
expect 380 16 606060 "score panel, sunken top-left"
expect 600 90 FFFFFF "score panel, white bottom-right"
expect 20 20 C0C0C0 "playfield corner square"
expect 40 200 808080 "grid line"
expect 5 200 000000 "launch strip"
# Launch button 0 raised, DONE raised (every picture pixel 2 x 2).
expect 42 7 FFFFFF "launch button 0 highlight"
expect 58 23 C0C0C0 "launch button 0 face"
expect 539 329 000000 "DONE frame"
expect 541 331 FFFFFF "DONE highlight"
report_before=$(colours 197 100 399 180)
[[ $report_before == *800000* ]] || fail "no report text in maroon: $report_before"
score_before=$(colours 71 29 518 21)

# Hold the mouse on launch button 0: pressed picture, "Launching Probe.....".
at 58 23
xdotool mousedown 1
await 58 23 808080 "pressed launch button"
[[ $(colours 197 100 399 180) == "C0C0C0 " ]] || fail "the report still shows its old paragraphs"
# Release: the launch's outcome marker, a new score.
xdotool mouseup 1
until=$((SECONDS + 5))
while snap; outcome=$(colour 72 37); [[ $outcome == C0C0C0 || $outcome == 808080 ]]; do
  ((SECONDS < until)) || fail "launch button 0 shows no outcome"
  sleep 0.1
done
[[ $outcome == FF0000 || $outcome == FFFF00 || $outcome == 000080 ]] ||
  fail "launch button 0 shows $outcome, not a marker"
[[ $(colours 71 29 518 21) != "$score_before" ]] || fail "the score did not change"

# Sector 27 (row 3, column 3) gets a sector marker.
[[ $(colours 32 32 147 147) != *FFFF00* ]] || fail "sector 27 is yellow before any click"
at 163 163
xdotool click 1
until=$((SECONDS + 5))
while snap; [[ $(colours 32 32 147 147) != *FFFF00* ]]; do
  ((SECONDS < until)) || fail "sector 27 shows no marker"
  sleep 0.1
done

# DONE shows pressed while held, and raised again when let go elsewhere.
at 571 361
xdotool mousedown 1
await 541 331 000000 "pressed DONE"
at 450 250
xdotool mouseup 1
await 541 331 FFFFFF "raised DONE"
[[ $(xdotool search --onlyvisible --name '^Gravlet$' | wc -l) == 1 ]] ||
  fail "a second window opened though DONE was never clicked"

# Help > Examples > Diversion by its mnemonics: blue path lines, matching
# probe tiles at positions 30 and 13, Gravlets openly shown, DONE gone.
open_menu alt+h
open_menu e
xdotool key v
await 60 92 0000FF "Diversion's path along row 1"
expect 128 150 0000FF "Diversion's path down column 2"
expect 300 233 0000FF "Diversion's path out along row 5"
for box in "7 77" "322 217"; do  # BorderPic(30), BorderPic(13)
  read -r bx by <<<"$box"
  tile=$(colours 32 32 "$bx" "$by")
  [[ $tile == *000080* && $tile == *FFFF00* ]] || fail "no probe tile at $box: $tile"
done
[[ $(colours 32 32 147 42) == *FF00FF* ]] || fail "no Gravlet shown in sector 3"
expect 541 331 C0C0C0 "DONE hidden"
cp "$shot" "$work/diversion.png"

# Game > Exit by its mnemonics ends the program at once.
open_menu alt+g
xdotool key e
deadline=$((SECONDS + 5))
while kill -0 "$pid" 2>/dev/null; do
  ((SECONDS < deadline)) || fail "Game > Exit did not end the program"
  sleep 0.1
done
wait "$pid" && status=0 || status=$?
((status == 0)) || fail "the game ended with status $status"
echo "PASS: real window at $X, $Y, ${WIDTH}x$HEIGHT; launch showed $outcome"
