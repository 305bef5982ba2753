# gravlet_add_x_test: a test that needs an X server. Each run starts its own
# Xvfb on the first free display (tests/support/xserver-run), so tests and
# builds running at once never share a server and need no lock; everything
# it started ends with the test. A missing tool fails the test.
#
#   gravlet_add_x_test(NAME name COMMAND command [args...]
#                      [SCREEN WxH]          screen size, default 1024x768 (depth 24)
#                      [WINDOW_MANAGER]      openbox runs, and is ready, before the command
#                      [ACCESSIBILITY]       a private D-Bus session with the accessibility
#                                            bus and registry; Qt's accessibility always on
#                      [ENVIRONMENT k=v...]  extra environment for the command
#                      [TIMEOUT seconds]     default 60, stretched by gravlet_timeout;
#                                            the command fails past it
#                      [LABELS label...])      labels beside xserver, which every
#                                            such test has
#
# The command gets DISPLAY and QT_QPA_PLATFORM=xcb (and, with ACCESSIBILITY,
# DBUS_SESSION_BUS_ADDRESS and AT_SPI_BUS_ADDRESS). Example:
#   gravlet_add_x_test(NAME Desktop.Centred WINDOW_MANAGER SCREEN 1024x768
#                      COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/centred.sh $<TARGET_FILE:gravlet>)
function(gravlet_add_x_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WINDOW_MANAGER;ACCESSIBILITY" "NAME;SCREEN;TIMEOUT"
                        "COMMAND;ENVIRONMENT;LABELS")
  if(NOT arg_NAME OR NOT arg_COMMAND)
    message(FATAL_ERROR "gravlet_add_x_test needs NAME and COMMAND")
  endif()
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "gravlet_add_x_test(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SCREEN)
    set(arg_SCREEN 1024x768)
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 60)
  endif()
  gravlet_timeout(arg_TIMEOUT ${arg_TIMEOUT})
  set(options --screen ${arg_SCREEN} --timeout ${arg_TIMEOUT})
  if(arg_WINDOW_MANAGER)
    list(APPEND options --wm)
  endif()
  if(arg_ACCESSIBILITY)
    list(APPEND options --a11y)
  endif()
  add_test(NAME ${arg_NAME}
    COMMAND ${PROJECT_SOURCE_DIR}/tests/support/xserver-run ${options} -- ${arg_COMMAND})
  # Room for starting and ending the servers around the command's own limit.
  math(EXPR outer "${arg_TIMEOUT} + 30")
  set_tests_properties(${arg_NAME} PROPERTIES TIMEOUT ${outer})
  if(arg_ENVIRONMENT)
    set_tests_properties(${arg_NAME} PROPERTIES ENVIRONMENT "${arg_ENVIRONMENT}")
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES LABELS "xserver;${arg_LABELS}")
endfunction()
