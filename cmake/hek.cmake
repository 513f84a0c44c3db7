# hek_add_library(<name> DEPS <targets...>): the static library hek_<name> from every
# source below the calling folder.
function(hek_add_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/exe/")
  if(NOT srcs)
    return()  # folder not started yet
  endif()
  add_library(hek_${name} STATIC ${srcs})
  target_include_directories(hek_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(hek_${name} PUBLIC ${A_DEPS})
endfunction()
