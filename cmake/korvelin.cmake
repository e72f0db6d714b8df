# One static library per subsystem, its sources gathered from its folders, so adding a file
# needs no edit here. Headers are included by their folder: #include "net/frame.h".
# EXCLUDE names sources (relative to the project) that belong to something else, such as an
# executable's main.cpp.
function(korvelin_library name)
  cmake_parse_arguments(K "" "" "DIRS;LIBS;EXCLUDE" ${ARGN})
  set(_sources "")
  foreach(_dir IN LISTS K_DIRS)
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${_dir}/*.cpp)
    list(APPEND _sources ${_found})
  endforeach()
  foreach(_excluded IN LISTS K_EXCLUDE)
    list(REMOVE_ITEM _sources ${PROJECT_SOURCE_DIR}/${_excluded})
  endforeach()
  if(NOT _sources)
    set(_stub ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${_stub} "// ${name} has no sources yet.\n")
    set(_sources ${_stub})
  endif()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_LIBS})
endfunction()
