# Runs `tiliora --screenshot` like a developer would and checks what it leaves behind:
# a PNG picture, and nothing in the player's data folder (a screenshot starts from a
# fresh install of its own). Called by ctest with -DTILIORA=... -DWORK=... -DARGS=...
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{XDG_DATA_HOME} "${WORK}/home")
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND "${TILIORA}" ${args} --screenshot "${WORK}/shot.png"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "tiliora ${ARGS} --screenshot failed (${result}):\n${out}\n${err}")
endif()
file(READ "${WORK}/shot.png" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "no PNG picture written: ${out}\n${err}")
endif()
file(GLOB_RECURSE left "${WORK}/home/*")
if(left)
  message(FATAL_ERROR "the screenshot wrote into the player's data folder: ${left}")
endif()
