# The shipped content, built from assets/ by the content tools: the game
# directory <build>/game (torv.res, lgr/, lev/, rec/), a contact sheet of
# every picture in <build>/contact/pictures.png and one of every internal
# level in <build>/contact/levels.png with the chart difficulty.png.
#
# Three steps, so that a change to a level does not redraw every picture:
# the pictures, fonts and graphics sets (mkcontent, lgrbuild); the levels,
# their titles and the demos (levgen, levtool); and the archive (respack),
# packed from both.

set(TORV_CONTENT_DIR ${CMAKE_BINARY_DIR}/content)
set(TORV_GAME_DIR ${CMAKE_BINARY_DIR}/game)
set(TORV_CONTACT_SHEET ${CMAKE_BINARY_DIR}/contact/pictures.png)
set(TORV_LGR_SETS default desert winter)
set(TORV_LEVEL_SOURCES ${CMAKE_SOURCE_DIR}/assets/levels)
set(TORV_LEVEL_OUT ${TORV_CONTENT_DIR}/levels)

file(GLOB_RECURSE torv_asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
list(FILTER torv_asset_files EXCLUDE REGEX "/assets/levels/")
file(GLOB torv_level_files CONFIGURE_DEPENDS ${TORV_LEVEL_SOURCES}/*)

# ---------------------------------------------------------------- pictures

set(torv_set_outputs "")
set(torv_set_commands "")
foreach(set ${TORV_LGR_SETS})
  list(APPEND torv_set_outputs ${TORV_GAME_DIR}/lgr/${set}.lgr)
  list(APPEND torv_set_commands
    COMMAND lgrbuild ${TORV_CONTENT_DIR}/lgr/${set} ${TORV_GAME_DIR}/lgr/${set}.lgr)
endforeach()

# kiment.leb is written last and stands for the whole step.
set(TORV_ART_DONE ${TORV_CONTENT_DIR}/res/kiment.leb)
add_custom_command(
  OUTPUT ${TORV_ART_DONE} ${TORV_GAME_DIR}/lgr/lgrlist.txt ${torv_set_outputs}
         ${TORV_CONTACT_SHEET}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORV_GAME_DIR}/lgr ${TORV_GAME_DIR}/lev
          ${TORV_GAME_DIR}/rec
  COMMAND mkcontent ${TORV_CONTENT_DIR} ${TORV_CONTACT_SHEET}
  ${torv_set_commands}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/lgrlist.txt
          ${TORV_GAME_DIR}/lgr/lgrlist.txt
  COMMAND respack readme ${CMAKE_SOURCE_DIR}/assets/text/readme.txt ${TORV_ART_DONE}
  DEPENDS mkcontent lgrbuild respack ${torv_asset_files}
  COMMENT "Building the game's pictures, fonts and graphics sets"
  VERBATIM)

# ---------------------------------------------------------------- levels

# internal.txt names the internal levels in play order (line n: level n),
# external.txt the levels that go to lev/; each name is NAME.lvl here.
file(STRINGS ${TORV_LEVEL_SOURCES}/internal.txt torv_internal_levels REGEX "^[a-z0-9_]+$")
file(STRINGS ${TORV_LEVEL_SOURCES}/external.txt torv_external_levels REGEX "^[a-z0-9_]+$")
# demos.txt: "demorN LEVELNUMBER" for each demo replay.
file(STRINGS ${TORV_LEVEL_SOURCES}/demos.txt torv_demos REGEX "^demor[1-3] [0-9]+$")

set(torv_level_commands "")
set(torv_level_outputs ${TORV_LEVEL_OUT}/desclist.txt)
set(torv_internal_sources "")
set(torv_json ${TORV_CONTENT_DIR}/level.json)
set(torv_render_commands "")
set(torv_internal_controls "")
set(torv_render_dir ${TORV_CONTENT_DIR}/render)
set(number 0)
foreach(name ${torv_internal_levels})
  math(EXPR number "${number} + 1")
  string(LENGTH "${number}" digits)
  if(digits EQUAL 1)
    set(number "0${number}")
  endif()
  set(member ${TORV_LEVEL_OUT}/level${number}.leb)
  list(APPEND torv_internal_sources ${TORV_LEVEL_SOURCES}/${name}.lvl)
  list(APPEND torv_level_outputs ${member})
  list(APPEND torv_level_commands
    COMMAND levgen json ${TORV_LEVEL_SOURCES}/${name}.lvl ${TORV_CONTENT_DIR}/lgr ${torv_json}
    COMMAND levtool import ${torv_json} ${member})
  list(APPEND torv_render_commands
    COMMAND levtool render ${member} ${torv_render_dir}/level${number}.png --scale 0.12
            --game ${TORV_GAME_DIR})
  list(APPEND torv_internal_controls ${TORV_LEVEL_SOURCES}/${name}.controls)
endforeach()
foreach(name ${torv_external_levels})
  list(APPEND torv_level_outputs ${TORV_GAME_DIR}/lev/${name}.lev)
  list(APPEND torv_level_commands
    COMMAND levgen json ${TORV_LEVEL_SOURCES}/${name}.lvl ${TORV_CONTENT_DIR}/lgr ${torv_json}
    COMMAND levtool import ${torv_json} ${TORV_GAME_DIR}/lev/${name}.lev)
endforeach()

# A demo is the stored solution of an internal level played through the
# recorder; the level file carries the level's internal name so that the
# replay names it.
set(torv_demo_dir ${TORV_CONTENT_DIR}/demo)
foreach(demo ${torv_demos})
  string(REPLACE " " ";" demo ${demo})
  list(GET demo 0 rec)
  list(GET demo 1 level)
  math(EXPR index "${level} - 1")
  list(GET torv_internal_levels ${index} name)
  if(level LESS 10)
    set(internal_name QWQUU00${level}.LEV)
  else()
    set(internal_name QWQUU0${level}.LEV)
  endif()
  if(level LESS 10)
    set(level "0${level}")
  endif()
  list(APPEND torv_level_outputs ${TORV_LEVEL_OUT}/${rec}.rec)
  list(APPEND torv_level_commands
    COMMAND ${CMAKE_COMMAND} -E copy ${TORV_LEVEL_OUT}/level${level}.leb
            ${torv_demo_dir}/${internal_name}
    COMMAND levtool play ${torv_demo_dir}/${internal_name}
            --controls ${TORV_LEVEL_SOURCES}/${name}.controls --rec ${TORV_LEVEL_OUT}/${rec}.rec)
endforeach()

add_custom_command(
  OUTPUT ${torv_level_outputs}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${TORV_LEVEL_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORV_LEVEL_OUT} ${torv_demo_dir}
          ${TORV_GAME_DIR}/lev
  ${torv_level_commands}
  COMMAND levgen titles ${TORV_LEVEL_OUT}/desclist.txt ${torv_internal_sources}
  DEPENDS levgen levtool ${TORV_ART_DONE} ${torv_level_files}
  COMMENT "Building the levels and the demos"
  VERBATIM)

# ---------------------------------------------------------------- level sheet

# Every internal level drawn by levtool render on one sheet, and a chart of
# the levels' difficulty (tightness.txt) beside the stored solutions' finish
# times: the difficulty curve at a glance.
set(TORV_LEVEL_SHEET ${CMAKE_BINARY_DIR}/contact/levels.png)
set(TORV_DIFFICULTY_CHART ${CMAKE_BINARY_DIR}/contact/difficulty.png)
add_custom_command(
  OUTPUT ${TORV_LEVEL_SHEET} ${TORV_DIFFICULTY_CHART}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${torv_render_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${torv_render_dir}
  ${torv_render_commands}
  COMMAND levelsheet ${TORV_LEVEL_OUT}/desclist.txt ${torv_render_dir} ${TORV_LEVEL_SHEET}
          ${TORV_DIFFICULTY_CHART} ${TORV_LEVEL_SOURCES}/tightness.txt ${torv_internal_controls}
  DEPENDS levtool levelsheet ${torv_level_outputs} ${torv_set_outputs}
          ${TORV_GAME_DIR}/lgr/lgrlist.txt
  COMMENT "Drawing the level sheet"
  VERBATIM)

# ---------------------------------------------------------------- archive

set(torv_pack_dir ${TORV_CONTENT_DIR}/pack)
add_custom_command(
  OUTPUT ${TORV_GAME_DIR}/torv.res
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${torv_pack_dir}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TORV_CONTENT_DIR}/res ${torv_pack_dir}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${TORV_LEVEL_OUT} ${torv_pack_dir}
  COMMAND respack pack ${torv_pack_dir} ${TORV_GAME_DIR}/torv.res
  DEPENDS respack ${TORV_ART_DONE} ${torv_level_outputs}
  COMMENT "Packing torv.res"
  VERBATIM)

add_custom_target(content ALL
  DEPENDS ${TORV_GAME_DIR}/torv.res ${TORV_GAME_DIR}/lgr/lgrlist.txt ${torv_set_outputs}
          ${TORV_CONTACT_SHEET} ${torv_level_outputs} ${TORV_LEVEL_SHEET}
          ${TORV_DIFFICULTY_CHART})
