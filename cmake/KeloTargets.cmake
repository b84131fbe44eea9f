# kelo_library(name DIRS d... [EXCLUDE d...] DEPS t...)
# A static library made of every .cpp/.c under the given folders (recursively), minus the
# excluded folders. Headers are included from the repository root: "kelo/core/base/value.h".
function(kelo_library name)
  cmake_parse_arguments(K "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${K_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
      ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.c)
    list(APPEND srcs ${found})
  endforeach()
  foreach(x ${K_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${x}/")
  endforeach()
  add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/empty.cpp ${srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_DEPS})
endfunction()

# kelo_test_area(area LIBS t...)
# One GoogleTest program per folder tests/<area>, made of its .cpp files.
function(kelo_test_area area)
  cmake_parse_arguments(K "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${area}_tests ${srcs})
  target_link_libraries(${area}_tests PRIVATE ${K_LIBS} test_support GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${area}_tests
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
  kelo_label_tests(${CMAKE_CURRENT_SOURCE_DIR} ${area} TARGETS ${area}_tests)
  # The rest of the test environment (SDL_AUDIODRIVER=dummy, sanitizer options) comes from the
  # test presets; the source and binary folders are compile definitions of test_support.
endfunction()

# kelo_label_tests(dir area [TARGETS t...])
# Gives the CTest label `area` to the tests of a folder: those that gtest_discover_tests finds in
# each target (at test time, from its <target>_TESTS list; without TARGETS, every target of the
# folder) and, through the folder's LABELS, the plain add_test ones. Tests whose name matches
# KELO_PICTURE_TESTS (a regular expression) also get the label `picture`.
function(kelo_label_tests dir area)
  cmake_parse_arguments(K "" "" "TARGETS" ${ARGN})
  if(NOT K_TARGETS)
    get_property(K_TARGETS DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    set_property(DIRECTORY ${dir} PROPERTY LABELS ${area})
  endif()
  get_property(bin DIRECTORY ${dir} PROPERTY BINARY_DIR)
  get_property(includes DIRECTORY ${dir} PROPERTY TEST_INCLUDE_FILES)
  foreach(t IN LISTS K_TARGETS)
    # Only the targets whose tests gtest_discover_tests lists (its <target>[n]_include.cmake).
    string(FIND "${includes}" "/${t}[" discovered)
    if(discovered EQUAL -1)
      continue()
    endif()
    set(file ${bin}/${t}_labels.cmake)
    file(WRITE ${file} "foreach(t IN LISTS ${t}_TESTS)
  if(t MATCHES [==[${KELO_PICTURE_TESTS}]==])
    set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${area};picture\")
  else()
    set_tests_properties(\"\${t}\" PROPERTIES LABELS ${area})
  endif()
endforeach()
")
    set_property(DIRECTORY ${dir} APPEND PROPERTY TEST_INCLUDE_FILES ${file})
  endforeach()
endfunction()
