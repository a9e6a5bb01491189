# Run by cpack once the package's files are in place (CPACK_PRE_BUILD_SCRIPTS):
# takes the screenshots the metainfo names with the very binary being
# packaged, in a 450 x 800 window under Xvfb, into the package's doc folder,
# from where a release publishes them at EDGEWISE_SCREENSHOT_URL.
cmake_minimum_required(VERSION 3.25)

file(GLOB_RECURSE game LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/edgewise")
list(FILTER game INCLUDE REGEX "/(games|bin)/edgewise$")
if(NOT game)
  message(FATAL_ERROR "screenshots: no edgewise binary in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
cmake_path(GET game PARENT_PATH bindir)
cmake_path(GET bindir PARENT_PATH usr)
set(out "${usr}/share/doc/edgewise/screenshots")
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message(FATAL_ERROR "screenshots: making the package needs xvfb-run (scripts/deps installs it)")
endif()

set(tmp "${CPACK_TOPLEVEL_DIRECTORY}/screenshot-runs")
file(REMOVE_RECURSE "${tmp}")
file(MAKE_DIRECTORY "${tmp}" "${out}")
# The window's leak check would report the X and D-Bus libraries' own memory.
set(lsan "suppressions=${CPACK_EDGEWISE_SOURCE_DIR}/tests/desktop/lsan.supp")

# name, then the script that leads to the screen.
set(shots
  "menu|wait 5\ntap ContinuePressed\nwait 20\n"
  "play|wait 5\ntap ContinuePressed\nwait 20\ntap ColorPlay\nwait 40\n"
  "shop|wait 5\ntap ContinuePressed\nwait 20\ntap OpenShop\nwait 30\n")
foreach(shot IN LISTS shots)
  string(REPLACE "|" ";" parts "${shot}")
  list(GET parts 0 name)
  list(GET parts 1 script)
  file(REMOVE_RECURSE "${tmp}/${name}")
  file(MAKE_DIRECTORY "${tmp}/${name}")
  file(WRITE "${tmp}/${name}/script.txt" "${script}")
  # A fresh profile and the default looks, whatever the packager's settings.
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=EDGEWISE_FONT --unset=EDGEWISE_REDUCED_MOTION
            --unset=EDGEWISE_MUTE EDGEWISE_WINDOW_SIZE=450x800 "XDG_DATA_HOME=${tmp}/${name}"
            "LSAN_OPTIONS=${lsan}"
            ${XVFB_RUN} -a -s "-screen 0 1280x1024x24"
            "${game}" --software --profile "${tmp}/${name}/profile.db" --seed 11
            --now "2026-12-23 12:00:00" --script "${tmp}/${name}/script.txt"
            --screenshot "${out}/${name}.png"
    RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT rc EQUAL 0 OR NOT EXISTS "${out}/${name}.png")
    message(FATAL_ERROR "screenshots: the ${name} screenshot failed (${rc}):\n${log}")
  endif()
endforeach()
file(REMOVE_RECURSE "${tmp}")
