if(EMSCRIPTEN)
  include(${CMAKE_CURRENT_LIST_DIR}/WebDependencies.cmake)
  return()
endif()

find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 CONFIG REQUIRED)
find_package(glm CONFIG REQUIRED)
find_package(SQLite3 REQUIRED)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
add_library(tide_recast INTERFACE)
target_include_directories(tide_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(tide_recast INTERFACE ${RECAST_LIB} ${DETOUR_LIB})


find_package(PkgConfig REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

# Debian builds cpp-httplib as a library (with TLS and compression); its header then only
# declares, and the library's own compile flags must be used, or class layouts differ.
pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
add_library(tide_httplib INTERFACE)
if(HTTPLIB_FOUND)
  target_link_libraries(tide_httplib INTERFACE PkgConfig::HTTPLIB Threads::Threads)
else()
  find_path(HTTPLIB_INCLUDE_DIR httplib.h)
  if(HTTPLIB_INCLUDE_DIR)
    target_include_directories(tide_httplib SYSTEM INTERFACE ${HTTPLIB_INCLUDE_DIR})
  endif()
  target_link_libraries(tide_httplib INTERFACE Threads::Threads)
endif()

if(TIDE_BUILD_DESKTOP)
  find_package(SDL2 CONFIG REQUIRED)
  set(OpenGL_GL_PREFERENCE GLVND)
  find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
endif()

if(TIDE_BUILD_TESTS)
  find_package(GTest CONFIG REQUIRED)
  include(GoogleTest)
endif()
if(TIDE_BUILD_BENCH)
  find_package(benchmark CONFIG REQUIRED)
endif()
