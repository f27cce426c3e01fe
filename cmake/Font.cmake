# The texts are drawn in Debian's DejaVu Sans (package fonts-dejavu-core). It is not kept in the
# repository: configuring links it into the content folder, where every front end looks for it,
# and the installed game links to the system's copy the package depends on.
set(TIDE_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
  "The TrueType font the game draws its texts with")
if(NOT EXISTS ${TIDE_FONT_FILE})
  message(FATAL_ERROR "No font at ${TIDE_FONT_FILE}: install Debian's fonts-dejavu-core "
    "(scripts/setup.sh does) or point TIDE_FONT_FILE at DejaVu Sans")
endif()
set(_tide_font_link ${CMAKE_SOURCE_DIR}/content/fonts/DejaVuSans.ttf)
file(MAKE_DIRECTORY ${CMAKE_SOURCE_DIR}/content/fonts)
if(IS_SYMLINK ${_tide_font_link})
  file(REMOVE ${_tide_font_link})
endif()
if(NOT EXISTS ${_tide_font_link})
  file(CREATE_LINK ${TIDE_FONT_FILE} ${_tide_font_link} SYMBOLIC)
endif()
