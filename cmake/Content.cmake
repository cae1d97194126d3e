# The shipped content, built from assets/ by the content tools: the game
# directory <build>/game (torv.res, lgr/, lev/, rec/) and a contact sheet of
# every picture in <build>/contact/pictures.png.

set(TORV_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(TORV_GAME_DIR ${CMAKE_BINARY_DIR}/game)
set(TORV_CONTACT_SHEET ${CMAKE_BINARY_DIR}/contact/pictures.png)
set(TORV_LGR_SETS default desert)

file(GLOB_RECURSE torv_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)

set(torv_set_outputs "")
set(torv_set_commands "")
foreach(set ${TORV_LGR_SETS})
  list(APPEND torv_set_outputs ${TORV_GAME_DIR}/lgr/${set}.lgr)
  list(APPEND torv_set_commands
    COMMAND lgrbuild ${TORV_CONTENT_DIR}/lgr/${set} ${TORV_GAME_DIR}/lgr/${set}.lgr)
endforeach()

add_custom_command(
  OUTPUT ${TORV_GAME_DIR}/torv.res ${TORV_GAME_DIR}/lgr/lgrlist.txt ${torv_set_outputs}
         ${TORV_CONTACT_SHEET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORV_GAME_DIR}/lgr ${TORV_GAME_DIR}/lev
          ${TORV_GAME_DIR}/rec
  COMMAND mkcontent ${TORV_CONTENT_DIR} ${TORV_CONTACT_SHEET}
  ${torv_set_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/lgrlist.txt
          ${TORV_GAME_DIR}/lgr/lgrlist.txt
  COMMAND respack readme ${CMAKE_SOURCE_DIR}/assets/text/readme.txt
          ${TORV_CONTENT_DIR}/res/kiment.leb
  COMMAND respack pack ${TORV_CONTENT_DIR}/res ${TORV_GAME_DIR}/torv.res
  DEPENDS mkcontent lgrbuild respack ${torv_asset_files}
  COMMENT "Building the game's content"
  VERBATIM)

add_custom_target(content ALL
  DEPENDS ${TORV_GAME_DIR}/torv.res ${TORV_GAME_DIR}/lgr/lgrlist.txt ${torv_set_outputs}
          ${TORV_CONTACT_SHEET})
