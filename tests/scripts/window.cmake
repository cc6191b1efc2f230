# The window's frame was read back and the tap counted.
expect_png(window.png)
expect_dump_text(window.json "Gallery/GalleryContent/TopBar/Coins/Value" "1 275")
if(NOT EXISTS "${WORK}/data/prefs.json")
  message(FATAL_ERROR "quit did not write the store: ${out}\n${err}")
endif()
