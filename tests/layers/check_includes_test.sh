#!/usr/bin/env bash
# tools/check-includes on small trees of its own: a tree that keeps to the
# layers passes; each include that runs upward or sideways, a toolkit header
# where none belongs, and a spelling from outside the include roots fails it,
# named by file and line.
#   check_includes_test.sh path/to/check-includes work-folder
set -euo pipefail
check=$1
work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
cases=$(cat <<'PLANTED'
core/board.cpp|#include "lab/layout.h"|core may not include lab
core/board.cpp|#include <QString>|core knows no Qt
lab/layout.h|#include <QtCore/QString>|lab knows no Qt
board/place.h|#include "kit/feedback.h"|board may not include kit
board/place.h|#include "window/radar.h"|board may not include window
kit/feedback.cpp|#include "window/radar.h"|kit may not include window
window/radar.h|#include "coach/view.h"|window may not include coach
coach/view.h|#include "window/radar.h"|coach may not include window
window/radar.h|#include "feedback.h"|not "area/file.h"
tests/coach/view_test.cpp|#include "tests/support/boards.h"|not "area/file.h"
tests/coach/view_test.cpp|#include "helper.h"|a bare name is for a helper in tests/coach/
PLANTED
)

# A fresh tree holding the given files ("path|line" pairs).
tree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  local entry
  for entry in "$@"; do
    mkdir -p "$work/tree/$(dirname "${entry%%|*}")"
    printf '%s\n' "${entry#*|}" >>"$work/tree/${entry%%|*}"
  done
}

fine=('core/board.h|#pragma once' 'core/board.cpp|#include "core/board.h"'
  'board/place.h|#include "core/board.h"' 'kit/feedback.h|#include <QString>'
  'kit/feedback.cpp|#include "board/place.h"' 'window/radar.h|#include "kit/feedback.h"'
  'coach/view.h|#include "kit/feedback.h"' 'lab/layout.h|#include "core/board.h"'
  'tests/support/boards.h|#include "core/board.h"'
  'tests/window/helper.h|#include "window/radar.h"'
  'tests/window/radar_test.cpp|#include "helper.h"'
  'tests/coach/view_test.cpp|#include "support/boards.h"')
tree "${fine[@]}"
"$check" --root "$work/tree" >"$work/out" 2>&1 || fail "a tree in its layers fails: $(cat "$work/out")"

# Each planted line, and the words the check must name it by: all planted
# at once, each must be named on a line of its own.
planted=()
while IFS='|' read -r file line expect; do
  planted+=("$file|$line")
done <<<"$cases"
tree "${fine[@]}" "${planted[@]}"
if "$check" --root "$work/tree" >"$work/out" 2>&1; then
  fail "the planted includes passed"
fi
while IFS='|' read -r file line expect; do
  grep -F "$file:" "$work/out" | grep -F "\"${line#*\"}" | grep -qF "$expect" ||
    grep -F "$file:" "$work/out" | grep -F "${line#*<}" | grep -qF "$expect" ||
    fail "$file: '$line' not named as '$expect': $(cat "$work/out")"
  echo "refused: $file: $line"
done <<<"$cases"
echo "PASS"
