# Runs `tiliora --screenshot` like a developer would and checks what it leaves behind:
# a PNG picture, and nothing in the player's data folder (a screenshot starts from a
# fresh install of its own). Called by ctest with -DTILIORA=... -DWORK=... -DARGS=...
# and, for scripted runs, optionally:
#   -DEXPECT_EXIT=N        the exit code wanted (0: the picture must be there too)
#   -DEXPECT_STDERR=RE     a regular expression stderr must match
#   -DEXPECT_STDOUT=RE     the same for stdout
#   -DCHECKS=FILE.cmake    more checks, run in WORK after the game (expect_dump_text, ...)
#   -DWINDOW=xvfb-run      run in the window, under this launcher of a virtual display, instead
#   -DSHOT=FILE            where the picture goes instead of WORK/shot.png (a run that must fail)
#   -DDEVSERVER=PATH       against tools/devserver (PATH) on a free port as the configuration and
#                          analytics host, every request it gets recorded in WORK/record.jsonl
# The game runs in WORK, so files a script writes (shot, dump) land there.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{XDG_DATA_HOME} "${WORK}/home")
separate_arguments(args UNIX_COMMAND "${ARGS}")
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
if(NOT DEFINED SHOT)
  set(SHOT "${WORK}/shot.png")
endif()
if(DEFINED WINDOW)
  set(command "${WINDOW}" -a -s "-screen 0 1280x1024x24" "${TILIORA}" ${args})
else()
  set(command "${TILIORA}" ${args} --screenshot "${SHOT}")
endif()
if(DEFINED DEVSERVER)
  set(command sh "${CMAKE_CURRENT_LIST_DIR}/WithDevServer.sh" "${DEVSERVER}" "${WORK}/record.jsonl" ${command})
endif()
execute_process(COMMAND ${command}
                WORKING_DIRECTORY "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL EXPECT_EXIT)
  message(FATAL_ERROR "tiliora ${ARGS} --screenshot exited with ${result}, not ${EXPECT_EXIT}:\n${out}\n${err}")
endif()
if(DEFINED EXPECT_STDERR AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "stderr does not match \"${EXPECT_STDERR}\":\n${err}")
endif()
if(DEFINED EXPECT_STDOUT AND NOT out MATCHES "${EXPECT_STDOUT}")
  message(FATAL_ERROR "stdout does not match \"${EXPECT_STDOUT}\":\n${out}")
endif()

function(expect_png file)
  if(NOT EXISTS "${WORK}/${file}")
    message(FATAL_ERROR "no picture ${file} written:\n${out}\n${err}")
  endif()
  file(READ "${WORK}/${file}" signature LIMIT 8 HEX)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${file} is no PNG picture: ${out}\n${err}")
  endif()
endfunction()

if(result EQUAL 0 AND NOT DEFINED WINDOW)
  expect_png(shot.png)
endif()
file(GLOB_RECURSE left "${WORK}/home/*")
if(left)
  message(FATAL_ERROR "the screenshot wrote into the player's data folder: ${left}")
endif()

# The text of the node at `path` in a script's dump; "<none>" when no such node is on
# screen, "<no text>" when it has no text.
function(dump_text dump path out_var)
  file(READ "${WORK}/${dump}" json)
  string(JSON count LENGTH "${json}" nodes)
  set(found "<none>")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON node_path GET "${json}" nodes ${i} path)
      if(node_path STREQUAL path)
        string(JSON text ERROR_VARIABLE no_text GET "${json}" nodes ${i} text)
        if(no_text)
          set(found "<no text>")
        else()
          set(found "${text}")
        endif()
        break()
      endif()
    endforeach()
  endif()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

function(expect_dump_text dump path wanted)
  dump_text("${dump}" "${path}" text)
  if(NOT text STREQUAL wanted)
    message(FATAL_ERROR "${dump}: ${path} shows \"${text}\", not \"${wanted}\"")
  endif()
endfunction()

if(DEFINED CHECKS)
  include("${CHECKS}")
endif()
