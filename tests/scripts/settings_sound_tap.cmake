# After one tap the stored "sound" is 0 and the knob stands at the off end; a second
# run on the same data folder, tapping again, stores 1 and brings the knob back. On a tall
# phone, where the rows stand at full size on whole positions.
function(dump_x dump path out_var)
  file(READ "${WORK}/${dump}" json)
  string(JSON count LENGTH "${json}" nodes)
  math(EXPR last "${count} - 1")
  set(found "<none>")
  foreach(i RANGE ${last})
    string(JSON node_path GET "${json}" nodes ${i} path)
    if(node_path STREQUAL path)
      string(JSON found GET "${json}" nodes ${i} x)
      # Whole units, for math(): the layout puts the switch on whole positions.
      string(REGEX REPLACE "\\.0+$" "" found "${found}")
      break()
    endif()
  endforeach()
  set(${out_var} "${found}" PARENT_SCOPE)
endfunction()

function(expect_stored_sound wanted)
  file(READ "${WORK}/D/prefs.json" prefs)
  string(JSON sound ERROR_VARIABLE missing GET "${prefs}" values sound i)
  if(missing OR NOT sound EQUAL wanted)
    message(FATAL_ERROR "D/prefs.json holds sound \"${sound}\", not ${wanted}: ${prefs}")
  endif()
endfunction()

get_filename_component(scripts "${CHECKS}" DIRECTORY)
set(knob "Views/SettingsMenuView/holder/soundRow/switch/soundButton/knob")
set(track "Views/SettingsMenuView/holder/soundRow/switch/soundButton")
expect_stored_sound(0)
dump_x(switched.json "${track}" trackX)
dump_x(switched.json "${knob}" offX)
# The knob hangs by its right edge 80 in from the track's right end when off (96 wide, the track 196).
math(EXPR wantedOff "${trackX} + 196 - 80 - 96")
if(NOT offX EQUAL wantedOff)
  message(FATAL_ERROR "the knob stands at x ${offX} after the tap, not at the off end ${wantedOff}")
endif()

execute_process(COMMAND "${TILIORA}" --view settings --size 1080x2400 --data-dir D --script "${scripts}/settings_sound_tap.txt"
                        --screenshot back_on.png
                WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE second_result OUTPUT_QUIET ERROR_VARIABLE second_err)
if(NOT second_result EQUAL 0)
  message(FATAL_ERROR "the second tap's run exited with ${second_result}:\n${second_err}")
endif()
expect_stored_sound(1)
dump_x(switched.json "${knob}" onX)
math(EXPR wantedOn "${trackX} + 196 - 20 - 96")
if(NOT onX EQUAL wantedOn)
  message(FATAL_ERROR "the knob stands at x ${onX} after the second tap, not at the on end ${wantedOn}")
endif()
expect_png(back_on.png)
