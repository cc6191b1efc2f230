# The same picture drawn a second time is the same file, byte for byte: the game's dice
# (the tiles' shades, the scramble, the sparkles) fall alike in every picture's run.
execute_process(COMMAND "${TILIORA}" ${args} --screenshot "${WORK}/again.png"
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE again OUTPUT_VARIABLE again_out ERROR_VARIABLE again_err)
if(NOT again EQUAL 0)
  message(FATAL_ERROR "the second run exited with ${again}:\n${again_out}\n${again_err}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/shot.png" "${WORK}/again.png"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "two runs of tiliora ${ARGS} drew different pictures (shot.png, again.png in ${WORK})")
endif()
