# hek_autogen_follow_sources(<target> <sources...>): AUTOMOC's rule depends only on the files
# it scanned in its last run, so a header added since (a new Q_OBJECT class) is not seen until
# the rule runs for another reason, and its moc output is missing from the build. When the
# target's file list differs from the one of the last configure, the rule's stamp is removed and
# the next build runs it again.
function(hek_autogen_follow_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}_sources.txt)
  string(JOIN "\n" now ${ARGN})
  set(before "")
  if(EXISTS ${list_file})
    file(READ ${list_file} before)
  endif()
  if(NOT before STREQUAL now)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${list_file} "${now}")
  endif()
endfunction()

# hek_add_library(<name> DEPS <targets...>): the static library hek_<name> from every
# source below the calling folder, except in subfolders with a CMakeLists.txt of their own
# (a separate target such as device/widgets, or app/exe). A folder without .cpp files yet
# gives an interface library, so the libraries above it link as usual.
function(hek_add_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(list_file ${own_lists})
    get_filename_component(sub ${list_file} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${sub}/")
  endforeach()
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(hek_${name} STATIC ${srcs})
    hek_autogen_follow_sources(hek_${name} ${srcs})
    target_include_directories(hek_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(hek_${name} PUBLIC ${A_DEPS})
  else()
    add_library(hek_${name} INTERFACE)
    target_include_directories(hek_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(hek_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()
