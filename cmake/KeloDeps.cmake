# Third-party packages, wrapped in interface targets so each library names what it needs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto SSL)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_ttf SDL2_mixer)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
find_package(JNI REQUIRED)
find_package(GTest REQUIRED)
if(KELO_BENCH)
  find_package(benchmark REQUIRED)
endif()

add_library(kelo_deps_base INTERFACE)
target_link_libraries(kelo_deps_base INTERFACE
  Threads::Threads SQLite::SQLite3 ZLIB::ZLIB OpenSSL::Crypto nlohmann_json::nlohmann_json ${CMAKE_DL_LIBS})

add_library(kelo_deps_engine INTERFACE)
target_link_libraries(kelo_deps_engine INTERFACE
  kelo_deps_base PkgConfig::SDL2 PkgConfig::PLIST PkgConfig::FONTCONFIG CURL::libcurl OpenSSL::SSL)

add_library(kelo_deps_jni INTERFACE)
target_include_directories(kelo_deps_jni INTERFACE ${JNI_INCLUDE_DIRS})
