# Runs the level generator into a scratch folder and compares the result with the
# committed levels file by file. Hand-made development samples (dev_*.json) are not generated.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${LEVELGEN} --recipe ${RECIPE} --out ${OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "levelgen failed (${result})")
endif()

file(GLOB generated RELATIVE ${OUT} ${OUT}/*.json)
file(GLOB committed RELATIVE ${COMMITTED} ${COMMITTED}/*.json)
list(FILTER committed EXCLUDE REGEX "^dev_")
list(SORT generated)
list(SORT committed)

set(problems "")
foreach(name IN LISTS generated)
  if(NOT name IN_LIST committed)
    string(APPEND problems "\n  ${name} is generated but not committed")
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${COMMITTED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    string(APPEND problems "\n  ${name} differs from what the recipe gives")
  endif()
endforeach()
foreach(name IN LISTS committed)
  if(NOT name IN_LIST generated)
    string(APPEND problems "\n  ${name} is committed but the recipe does not make it")
  endif()
endforeach()

if(problems)
  message(FATAL_ERROR "resources/Levels does not match the recipe:${problems}\n"
                      "Regenerate: levelgen --recipe tools/levelgen/recipe.json --out resources/Levels")
endif()
list(LENGTH generated count)
message(STATUS "${count} level files match the recipe")
