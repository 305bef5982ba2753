# Sourced by the package tests: builds the Debian package with CPack from the
# build folder $1 into the emptied folder $2 and sets `deb` to its path.
# Expects the caller's fail().
build_deb() {
  local build=$1 work=$2
  rm -rf "$work"
  mkdir -p "$work"
  cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack failed"; }
  local debs=("$work"/gravlet_*.deb)
  ((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "cpack made no single gravlet_*.deb"
  deb=${debs[0]}
}
