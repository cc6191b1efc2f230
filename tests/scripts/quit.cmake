# The quit path wrote the store into the data folder the run was given.
if(NOT EXISTS "${WORK}/data/prefs.json")
  message(FATAL_ERROR "quit did not write the store: ${out}\n${err}")
endif()
