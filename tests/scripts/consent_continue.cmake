# What tests/scripts/consent_continue.txt must leave: once Continue is pressed, the install
# registration and the events that waited (the first launch, the consent popup's own
# screen view) reach the devserver in the same run.
include("${CMAKE_CURRENT_LIST_DIR}/consent_record.cmake")
expect_dump_text(consent.json "PolicyPopup/background/body/okButton/okButtonText" "Continue")
expect_config_downloaded()
read_record()
if(NOT registrations EQUAL 1)
  message(FATAL_ERROR "${registrations} install registration(s) after Continue, not one")
endif()
foreach(event GameFirstLaunch GameLaunch screen:PolicyPopup)
  list(FIND posted_events "${event}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "\"${event}\" was not posted after Continue; posted: ${posted_events}")
  endif()
endforeach()
