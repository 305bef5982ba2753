# Each area of the tree is a layer, and its libraries export an include root
# of their own: a folder in the build tree holding one link, named as the
# area, to the area's sources. "core/board.h" is found only by code that
# links a library of core, so an include that runs upward or sideways does
# not compile. tools/check-includes names such a line before any build.
#
#   gravlet_include_root(TARGET SCOPE FOLDER [AS NAME])
#
# FOLDER is relative to the project's source folder; NAME, the first part of
# the include's spelling, is the folder's own name unless given.
function(gravlet_include_root target scope folder)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "AS" "")
  get_filename_component(name ${folder} NAME)
  if(arg_AS)
    set(name ${arg_AS})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${name})
  if(NOT IS_SYMLINK ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${name} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()
