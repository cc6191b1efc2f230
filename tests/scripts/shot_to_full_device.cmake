# The script stopped at the write that failed: the line after it never ran.
foreach(file after.json after.png)
  if(EXISTS "${WORK}/${file}")
    message(FATAL_ERROR "the script ran on past the failed write (${file}):\n${err}")
  endif()
endforeach()
