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
  # The rest of the test environment (SDL_AUDIODRIVER=dummy, sanitizer options) comes from the
  # test presets; the source and binary folders are compile definitions of test_support.
endfunction()
