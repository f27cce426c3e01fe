# The WebAssembly build's page: tiderunner.js + .wasm + .data (the content, preloaded), next to
# platform/web/page/index.html. tiderun itself (app/CMakeLists.txt) runs headless under Node.
set(_page ${CMAKE_BINARY_DIR}/page)
add_executable(tiderunner web_main.cpp WebSession.cpp WebFetch.cpp ${_build_info})
tide_warnings(tiderunner)
target_link_libraries(tiderunner PRIVATE tide_app tide_platform_web)
set_target_properties(tiderunner PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${_page})
target_link_options(tiderunner PRIVATE -lidbfs.js -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=8MB -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content")
# The navigation meshes the native build baked (this one has no Recast to build them). SHELL:
# keeps CMake from folding the two --preload-file options into one.
set(TIDE_WEB_NAVMESH "" CACHE PATH "The native build's baked navigation meshes (share/tiderunner/navmesh)")
if(TIDE_WEB_NAVMESH AND EXISTS ${TIDE_WEB_NAVMESH})
  target_link_options(tiderunner PRIVATE "SHELL:--preload-file ${TIDE_WEB_NAVMESH}@/navmesh")
endif()
set_property(TARGET tiderunner APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/page/index.html)
add_custom_command(TARGET tiderunner POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/platform/web/page/index.html ${_page}/index.html)

target_link_options(tiderun PRIVATE -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
  -sTOTAL_STACK=8MB)
