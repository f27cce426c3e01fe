# Dependencies of the WebAssembly build (Emscripten). Debian's CMake packages add the host's
# /usr/include, which breaks Emscripten's own C library, so header-only libraries come in
# through a folder of links that scripts/web.sh makes (TIDE_WEB_DEPS/include) and SQLite is
# built here from its single-file source (TIDE_WEB_DEPS/sqlite/sqlite3.c), fetched at build time.
set(TIDE_WEB_DEPS "" CACHE PATH "Folder prepared by scripts/web.sh: include/ and sqlite/")
if(NOT EXISTS "${TIDE_WEB_DEPS}/include/nlohmann/json.hpp" OR
   NOT EXISTS "${TIDE_WEB_DEPS}/sqlite/sqlite3.c")
  message(FATAL_ERROR "TIDE_WEB_DEPS (${TIDE_WEB_DEPS}) lacks the headers or SQLite: run scripts/web.sh")
endif()

# Exceptions are caught (WebAssembly's own: smaller and faster than through JavaScript), coroutines
# transfer with tail calls (both at compile and link).
add_compile_options(-fwasm-exceptions -mtail-call -Wno-deprecated-experimental-coroutine
  -isystem ${CMAKE_SOURCE_DIR}/platform/web/shim)
add_link_options(-fwasm-exceptions -mtail-call)

add_library(tide_web_headers INTERFACE)
target_include_directories(tide_web_headers SYSTEM INTERFACE ${TIDE_WEB_DEPS}/include)
add_library(nlohmann_json::nlohmann_json ALIAS tide_web_headers)
add_library(glm::glm ALIAS tide_web_headers)

add_library(tide_sqlite STATIC ${TIDE_WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(tide_sqlite SYSTEM PUBLIC ${TIDE_WEB_DEPS}/sqlite)
target_compile_definitions(tide_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
  SQLITE_DEFAULT_MEMSTATUS=0)
target_compile_options(tide_sqlite PRIVATE -w -O2)
add_library(SQLite::SQLite3 ALIAS tide_sqlite)

# No Recast/Detour library: the engine's navigation reads meshes baked by the native build.
add_library(tide_recast INTERFACE)
add_library(tide_httplib INTERFACE)
add_library(Threads::Threads INTERFACE IMPORTED)

if(TIDE_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # GoogleTest from its source (it names its targets GTest::gtest_main, GTest::gmock).
  add_subdirectory(${TIDE_WEB_DEPS}/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
endif()
