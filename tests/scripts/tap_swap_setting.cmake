# The switch stored the setting; with 1-1 to 1-3 done, 1-4 is then solved from the main
# menu by two taps, and the picture of the lifted tile is there.
file(READ "${WORK}/D/prefs.json" prefs)
string(JSON on ERROR_VARIABLE missing GET "${prefs}" values tap_to_swap i)
if(missing OR NOT on EQUAL 1)
  message(FATAL_ERROR "D/prefs.json does not hold tap_to_swap = 1: ${prefs}")
endif()
foreach(key level_completed_1-1 level_completed_1-2 level_completed_1-3 policy_popup_shown_)
  string(JSON prefs SET "${prefs}" values ${key} "{\"i\":1}")
endforeach()
file(WRITE "${WORK}/D/prefs.json" "${prefs}")
execute_process(COMMAND "${TILIORA}" --data-dir D --script "${CMAKE_CURRENT_LIST_DIR}/tap_swap_1_4.txt"
                        --screenshot solved.png
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE swap_result OUTPUT_QUIET ERROR_VARIABLE swap_err)
if(NOT swap_result EQUAL 0 OR NOT swap_err MATCHES "Level 1-4 finished")
  message(FATAL_ERROR "1-4 was not solved by two taps (exit ${swap_result}):\n${swap_err}")
endif()
file(READ "${WORK}/D/prefs.json" prefs)
string(JSON completed ERROR_VARIABLE missing GET "${prefs}" values level_completed_1-4 i)
if(missing OR NOT completed EQUAL 1)
  message(FATAL_ERROR "D/prefs.json does not hold level_completed_1-4 = 1: ${prefs}")
endif()
expect_png(tap_lifted.png)
