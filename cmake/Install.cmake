# The installed layout: bin/tiderun finds ../share/tiderunner/content beside itself, so a prefix
# can be moved as a whole. The build tree mirrors it with a link, so build/app/tiderun finds the
# source tree's content the same way.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/share/tiderunner)
if(NOT EXISTS ${CMAKE_BINARY_DIR}/share/tiderunner/content)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${CMAKE_BINARY_DIR}/share/tiderunner/content SYMBOLIC)
endif()

# Installing (and cpack) takes what is built: scripts/package.sh builds the game first, and the
# test suite needs no second build of everything before a package can be made.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# Every program the build makes: the game, its desktop front end (which the game starts when a
# window opens) and the navigation baker (to bake again for changed content).
foreach(_program tiderun tiderun-desktop tiderun-navbake)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION share/tiderunner/content)
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/tiderunner/navmesh/ DESTINATION share/tiderunner/navmesh
  FILES_MATCHING PATTERN "*.navmesh")
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tiderunner)
install(FILES ${CMAKE_SOURCE_DIR}/app/tiderunner.desktop DESTINATION share/applications)
if(TIDE_BUILD_DESKTOP)
  # The icon is drawn by the game's own renderer, off screen, as the files are installed.
  set(_icon_dir share/icons/hicolor/256x256/apps)
  install(DIRECTORY DESTINATION ${_icon_dir})
  install(CODE "
    set(_icon \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_icon_dir}/tiderunner.png\")
    # The GL driver's own allocations outlive the process on purpose: a leak-checking build
    # would fail on them, so leaks are not checked for this one drawing.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=detect_leaks=0
        \"$<TARGET_FILE:tiderun-desktop>\" --content \"${CMAKE_SOURCE_DIR}/content\" --icon \${_icon}
      RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR \"drawing the icon failed: \${_err}\")
    endif()
    message(STATUS \"Installing: \${_icon}\")
  ")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tiderunner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tide Runner")
set(CPACK_PACKAGE_CONTACT "Tide Runner developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "3D racing game: run and climb to the end portal before the waves catch you")
set(CPACK_PACKAGE_DESCRIPTION
  "Race computer-controlled climbers across a chain of maps while waves sweep them. Points set\n the running speed, cups unlock the next map, pets hatched from eggs multiply income.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the binaries link, read off them by dpkg-shlibdeps; the GL drivers are loaded at
# run time, so they are declared by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The font is the system's (content/fonts links to it).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
if(TIDE_BUILD_DESKTOP)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libgl1-mesa-dri")
endif()
include(CPack)
