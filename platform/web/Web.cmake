# The browser front end: a WebGL2 canvas with the page's touch, mouse, key and visibility events,
# drawn by the desktop front end's GL renderer (its GLES 3 path, which is WebGL2's language).
set(_web_renderer Canvas2D FontFile FrameRenderer GlApi KeyboardControls SceneRenderer
  ShaderProgram TexturePainter UiRenderer)
set(_web_sources)
foreach(_f IN LISTS _web_renderer)
  if(NOT _f STREQUAL "KeyboardControls")
    list(APPEND _web_sources ${CMAKE_SOURCE_DIR}/platform/desktop/${_f}.cpp)
  endif()
endforeach()
file(GLOB _web_own CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
add_library(tide_platform_web STATIC ${_web_own} ${_web_sources})
tide_include_root(_pd_include platform-desktop platform/desktop)
tide_include_root(_pw_include platform-web platform/web)
target_include_directories(tide_platform_web PUBLIC ${_pd_include} ${_pw_include})
tide_warnings(tide_platform_web)
target_link_libraries(tide_platform_web PUBLIC tide_engine)
