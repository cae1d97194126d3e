# Installing the game the way a Linux game is installed (GNUInstallDirs):
#
#   bin/                          torv and the tools for players and designers
#   share/torv/                   torv.res, lgr/ (the graphics sets and
#                                 lgrlist.txt), lev/ (the sample levels)
#   share/applications/           the desktop entry
#   share/icons/hicolor/*/apps/   the icons, drawn by the content build
#   share/metainfo/               the AppStream metainfo
#   share/man/man6, man1          the manual pages
#   share/doc/torv/               README, licence, the metainfo's screenshots
#
# and a Debian package of it (cpack -G DEB, from a Release build).

set(TORV_APP_ID "org.torv.torv" CACHE STRING "The desktop and AppStream id of the game")
set(TORV_SCREENSHOT_URL "https://torv.example.org/screenshots" CACHE STRING
    "Where the metainfo's screenshots (share/doc/torv/screenshots) are published")
set(TORV_PACKAGE_MAINTAINER "torv developers <torv@example.org>" CACHE STRING
    "The maintainer named in the Debian package")
set(TORV_RELEASE_DATE "2026-12-21")

set(TORV_PACKAGING_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(TORV_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/torv)
set(TORV_INSTALL_DOC ${CMAKE_INSTALL_DATADIR}/doc/torv)
set(TORV_INSTALL_TOOLS levtool rectool respack lgrbuild solver)

# ---------------------------------------------------------------- screenshots

# A first start of the game in a directory of its own, with the shipped
# content, playing packaging/screenshots.txt.
set(TORV_SCREENSHOT_DIR ${CMAKE_BINARY_DIR}/content/screenshots)
set(torv_screenshot_run ${CMAKE_BINARY_DIR}/content/screenshot-run)
set(torv_screenshots intro main_menu riding)
set(torv_screenshot_files "")
set(torv_screenshot_copies "")
foreach(shot ${torv_screenshots})
  list(APPEND torv_screenshot_files ${TORV_SCREENSHOT_DIR}/${shot}.png)
  list(APPEND torv_screenshot_copies
    COMMAND ${CMAKE_COMMAND} -E copy ${torv_screenshot_run}/${shot}.png ${TORV_SCREENSHOT_DIR})
endforeach()
add_custom_command(
  OUTPUT ${torv_screenshot_files}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${torv_screenshot_run}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORV_SCREENSHOT_DIR}
  COMMAND torv --headless --script ${TORV_PACKAGING_DIR}/screenshots.txt
          --data-dir ${torv_screenshot_run}
  ${torv_screenshot_copies}
  DEPENDS torv ${TORV_GAME_DIR}/torv.res ${TORV_PACKAGING_DIR}/screenshots.txt
  COMMENT "Taking the screenshots of the metainfo"
  VERBATIM)
add_custom_target(screenshots ALL DEPENDS ${torv_screenshot_files})
# torv.res is made by the content target: depending on the target (not only
# on the file) keeps make from running the content build twice at once.
add_dependencies(screenshots content)

# ---------------------------------------------------------------- texts

set(TORV_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)
configure_file(${TORV_PACKAGING_DIR}/torv.desktop.in
               ${TORV_PACKAGING_OUT}/${TORV_APP_ID}.desktop @ONLY)
configure_file(${TORV_PACKAGING_DIR}/metainfo.xml.in
               ${TORV_PACKAGING_OUT}/${TORV_APP_ID}.metainfo.xml @ONLY)
set(torv_man_pages torv.6)
foreach(tool ${TORV_INSTALL_TOOLS})
  list(APPEND torv_man_pages ${tool}.1)
endforeach()
foreach(page ${torv_man_pages})
  configure_file(${TORV_PACKAGING_DIR}/man/${page}.in ${TORV_PACKAGING_OUT}/man/${page} @ONLY)
endforeach()

# ---------------------------------------------------------------- install

install(TARGETS torv ${TORV_INSTALL_TOOLS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${TORV_GAME_DIR}/torv.res DESTINATION ${TORV_INSTALL_DATA})
set(torv_shipped_sets ${TORV_GAME_DIR}/lgr/lgrlist.txt)
foreach(set ${TORV_LGR_SETS})
  list(APPEND torv_shipped_sets ${TORV_GAME_DIR}/lgr/${set}.lgr)
endforeach()
install(FILES ${torv_shipped_sets} DESTINATION ${TORV_INSTALL_DATA}/lgr)
set(torv_sample_levels "")
foreach(name ${torv_external_levels})
  list(APPEND torv_sample_levels ${TORV_GAME_DIR}/lev/${name}.lev)
endforeach()
install(FILES ${torv_sample_levels} DESTINATION ${TORV_INSTALL_DATA}/lev)

install(FILES ${TORV_PACKAGING_OUT}/${TORV_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TORV_PACKAGING_OUT}/${TORV_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# mkcontent --icons draws these beside the window icon.
foreach(size 48 64 128 256)
  install(FILES ${TORV_ICON_DIR}/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TORV_APP_ID}.png)
endforeach()
foreach(page ${torv_man_pages})
  string(REGEX MATCH "[0-9]$" section ${page})
  install(FILES ${TORV_PACKAGING_OUT}/man/${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/LICENSE
        DESTINATION ${TORV_INSTALL_DOC})
install(FILES ${torv_screenshot_files} DESTINATION ${TORV_INSTALL_DOC}/screenshots)

# ---------------------------------------------------------------- package

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torv)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "motorbike physics game for one or two players, with a level editor")
set(CPACK_PACKAGE_DESCRIPTION
    "Ride a bike with a rider through two-dimensional levels made of polygons: eat every piece of food, avoid the killers, keep your head off the ground and touch the exit. 55 levels, replays and demos, two players on one keyboard (racing or Flag Tag), and a level editor.")
set(CPACK_PACKAGE_CONTACT ${TORV_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TORV_PACKAGE_MAINTAINER})
# The Depends line from the libraries the installed programs really load
# (dpkg-shlibdeps), nothing used only for building or testing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
