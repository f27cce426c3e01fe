# Our own targets compile with warnings as errors; third-party headers come in as SYSTEM.
function(tide_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# A GoogleTest executable made of every test source under tests/<folder>, registered with CTest.
function(tide_test_suite name folder)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  tide_warnings(${name})
  # Tests see the test helpers (tests/...); the code under test comes through the libraries
  # linked, as it does for any other user.
  tide_include_root(_tests_include tests tests)
  target_include_directories(${name} PRIVATE ${_tests_include})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
