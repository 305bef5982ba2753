#!/usr/bin/env bash
# Builds the Debian package with CPack and has lintian check it: no error and
# no warning may remain (overrides, each explained, live in
# packaging/lintian-overrides).
#   lintian_test.sh build-folder work-folder
set -euo pipefail
build=$1
work=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack lintian dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is missing (make test installs it)"
done

rm -rf "$work"
mkdir -p "$work"
cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
debs=("$work"/gravlet_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single gravlet_*.deb"
# --fail-on makes errors and warnings fail; the info tags are shown too.
lintian --fail-on error,warning --display-info --tag-display-limit 0 "${debs[0]}" |
  tee "$work/lintian.log" || fail "lintian found errors or warnings in ${debs[0]##*/}"
echo "lintian: ${debs[0]##*/} is clean"
