# Our own targets compile with warnings as errors; third-party headers come in as SYSTEM.
function(tide_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror
    -Wno-missing-field-initializers)
endfunction()

# A static library made of every source under a folder; headers are found from the repository
# root, so an include names its room: #include "engine/core/World.h".
function(tide_library name folder)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _srcs)
    set(_empty ${CMAKE_BINARY_DIR}/generated/${name}_empty.cpp)
    file(WRITE ${_empty} "// ${folder} has no sources yet\n")
    set(_srcs ${_empty})
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  tide_warnings(${name})
endfunction()

# A GoogleTest executable made of every test source under tests/<folder>, registered with CTest.
function(tide_test_suite name folder)
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  tide_warnings(${name})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE TIDE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TIDE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
