# The keys reach the finish: the completion is stored, the ring was on the board.
file(READ "${WORK}/D/prefs.json" prefs)
string(JSON completed ERROR_VARIABLE missing GET "${prefs}" values level_completed_1-1 i)
if(missing OR NOT completed EQUAL 1)
  message(FATAL_ERROR "D/prefs.json does not hold level_completed_1-1 = 1: ${prefs}")
endif()
expect_png(ring.png)

# Then 1-4, which needs a swap, on the same data folder with 1-2 and 1-3 done too: from
# the main menu, through the start popup, by keys alone.
foreach(title 1-2 1-3)
  string(JSON prefs SET "${prefs}" values level_completed_${title} "{\"i\":1}")
endforeach()
file(WRITE "${WORK}/D/prefs.json" "${prefs}")
execute_process(COMMAND "${TILIORA}" --data-dir D --script "${CMAKE_CURRENT_LIST_DIR}/keys_solve_1_4.txt"
                        --screenshot solved_1_4.png
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE swap_result OUTPUT_QUIET ERROR_VARIABLE swap_err)
if(NOT swap_result EQUAL 0 OR NOT swap_err MATCHES "Level 1-4 finished")
  message(FATAL_ERROR "1-4 was not solved by keys (exit ${swap_result}):\n${swap_err}")
endif()
file(READ "${WORK}/D/prefs.json" prefs)
string(JSON completed ERROR_VARIABLE missing GET "${prefs}" values level_completed_1-4 i)
if(missing OR NOT completed EQUAL 1)
  message(FATAL_ERROR "D/prefs.json does not hold level_completed_1-4 = 1: ${prefs}")
endif()
expect_png(popup_ring.png)
expect_png(lifted.png)
