# The browser front end: a WebGL2 canvas with the page's touch, mouse, key and visibility events,
# drawn by the desktop front end's GL renderer (its GLES 3 path, which is WebGL2's language):
# every desktop source but those made of SDL (the window, its host, its keys and its sound).
file(GLOB _web_renderer CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/desktop/*.cpp)
list(FILTER _web_renderer EXCLUDE REGEX "/(DesktopWindow|DesktopHost|KeyboardControls|SdlAudioBackend)\\.cpp$")
file(GLOB _web_own CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/web/*.cpp)
add_library(tide_platform_web STATIC ${_web_own} ${_web_renderer})
tide_include_root(_pd_include platform-desktop platform/desktop)
tide_include_root(_pw_include platform-web platform/web)
target_include_directories(tide_platform_web PUBLIC ${_pd_include} ${_pw_include})
tide_warnings(tide_platform_web)
target_link_libraries(tide_platform_web PUBLIC tide_engine)
