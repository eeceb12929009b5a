# Helpers shared by the project's CMake files.

# zephal_glob_sources(<out-var> <dir>...) : every .cpp under the given folders (configure-time glob,
# re-checked on each build so that new files are picked up).
function(zephal_glob_sources out)
  set(_all)
  foreach(_dir IN LISTS ARGN)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${_dir}/*.cpp")
    list(APPEND _all ${_found})
  endforeach()
  set(${out} ${_all} PARENT_SCOPE)
endfunction()

function(zephal_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
endfunction()
