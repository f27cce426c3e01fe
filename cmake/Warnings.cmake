# Our own targets compile with warnings as errors; third-party headers come in as SYSTEM.
function(tide_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# A GoogleTest executable made of every test source under tests/<folder>, registered with CTest.
function(tide_test_suite name folder)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(EMSCRIPTEN)
    # The navigation build is Recast's, which the WebAssembly build lacks; a page serves no
    # HTTP, so the tests that answer the game's requests from a local server stay native.
    list(FILTER _srcs EXCLUDE REGEX "/tests/engine/nav/")
    foreach(_src IN LISTS _srcs)
      file(STRINGS ${_src} _serves REGEX "support/LoopbackServer\\.h")
      if(_serves)
        list(REMOVE_ITEM _srcs ${_src})
      endif()
    endforeach()
  endif()
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  tide_warnings(${name})
  # Tests see the test helpers (tests/...); the code under test comes through the libraries
  # linked, as it does for any other user.
  tide_include_root(_tests_include tests tests)
  target_include_directories(${name} PRIVATE ${_tests_include})
  # The HTTP server library serves the tests' loopback server; the game's client is its own.
  target_link_libraries(${name} PRIVATE ${ARGN} tide_httplib GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TIDE_TEST_PCH)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestPch.h)
    # GCC 12 inlines std::string's operator+ differently once the header is precompiled and
    # then warns about bounds it cannot actually exceed (its bugs 105329, 105651); the warnings
    # still show, they only stop failing the tests' build.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
      target_compile_options(${name} PRIVATE -Wno-error=array-bounds -Wno-error=restrict)
    endif()
    # ccache caches a compile that uses a precompiled header only when told that the header's
    # defines and time macros may be ignored.
    if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
      set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER
        "env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CMAKE_CXX_COMPILER_LAUNCHER}")
    endif()
  endif()
  if(EMSCRIPTEN)
    # Under Node with the host's files (the content folder, temporary folders) as they are.
    target_link_options(${name} PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
      -sTOTAL_STACK=8MB)
    # (Node 20's fetch cannot load the .wasm by path: Emscripten falls back to reading it.)
    add_test(NAME ${name} COMMAND node --no-experimental-fetch ${CMAKE_CURRENT_BINARY_DIR}/${name}.js)
  else()
    # Sanitized Debug code runs the long sessions about ten times slower: give them room there
    # rather than shortening what they play.
    set(_timeout 300)
    if(TIDE_SANITIZE)
      set(_timeout 1200)
    endif()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${_timeout})
  endif()
endfunction()
