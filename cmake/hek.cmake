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
    hek_precompile(hek_${name})
  else()
    add_library(hek_${name} INTERFACE)
    target_include_directories(hek_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(hek_${name} INTERFACE ${A_DEPS})
  endif()
endfunction()

# Precompiled headers. Most of the compile time of a cold build went into parsing the same Qt
# headers again for every file, so each of four flavours parses them once: core (Qt Core),
# widgets (Qt Widgets too), test and test_widgets (the same with QtTest), cmake/pch/<flavour>.h.
# A target reuses the header of its flavour. Clang takes a precompiled header only where the
# macros it was made with are defined alike, so each flavour's own target links no more than
# every target of that flavour links (QtTest, for one, reads QT_WIDGETS_LIB).
if(HEK_PCH)
  function(hek_pch_flavour flavour)
    add_library(hek_pch_${flavour} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/stub.cpp)
    set_target_properties(hek_pch_${flavour} PROPERTIES AUTOMOC OFF)
    target_link_libraries(hek_pch_${flavour} PRIVATE ${ARGN})
    target_precompile_headers(hek_pch_${flavour} PRIVATE
                              ${PROJECT_SOURCE_DIR}/cmake/pch/${flavour}.h)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      # Without its build time in it, a header made again from the compiler cache is the same
      # file, and the objects built on it hit the cache too.
      target_compile_options(hek_pch_${flavour} PRIVATE -Xclang -fno-pch-timestamp)
    endif()
  endfunction()
  hek_pch_flavour(core Qt6::Core)
  hek_pch_flavour(widgets Qt6::Widgets)
  # test and test_widgets: in tests/, since QtTest defines QT_TESTCASE_BUILDDIR by folder.
endif()

# Whether the target links Qt Widgets, directly or through the hek_ libraries it links.
function(hek_links_widgets target out)
  set(seen ${ARGN})
  set(result OFF)
  foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${property})
    if(NOT libs)
      continue()
    endif()
    foreach(lib ${libs})
      if(lib STREQUAL "Qt6::Widgets")
        set(result ON)
      elseif(lib MATCHES "^hek_" AND TARGET ${lib} AND NOT lib IN_LIST seen)
        list(APPEND seen ${lib})
        hek_links_widgets(${lib} sub ${seen})
        if(sub)
          set(result ON)
        endif()
      endif()
      if(result)
        break()
      endif()
    endforeach()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# hek_precompile(<target> [TEST]): the precompiled Qt headers of the target's flavour.
function(hek_precompile target)
  if(NOT HEK_PCH)
    return()
  endif()
  cmake_parse_arguments(A "TEST" "" "" ${ARGN})
  hek_links_widgets(${target} widgets)
  set(flavour core)
  if(widgets)
    set(flavour widgets)
  endif()
  if(A_TEST)
    if(widgets)
      set(flavour test_widgets)
    else()
      set(flavour test)
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM hek_pch_${flavour})
endfunction()
