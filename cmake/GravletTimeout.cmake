# Tests run a few times slower under the sanitizers, more so on a busy
# machine. Every time limit a test sets goes through gravlet_timeout, which
# stretches it by GRAVLET_TIMEOUT_FACTOR (3 in the sanitizer build, 1
# otherwise), so that a sanitizer run on a loaded machine lands while a
# hang still ends at a limit rather than after ctest's 1,500 s.
#
#   gravlet_timeout(OUT_VAR seconds)
if(NOT DEFINED GRAVLET_TIMEOUT_FACTOR)
  if(GRAVLET_SANITIZE)
    set(GRAVLET_TIMEOUT_FACTOR 3)
  else()
    set(GRAVLET_TIMEOUT_FACTOR 1)
  endif()
endif()

function(gravlet_timeout out seconds)
  math(EXPR scaled "${seconds} * ${GRAVLET_TIMEOUT_FACTOR}")
  set(${out} ${scaled} PARENT_SCOPE)
endfunction()
