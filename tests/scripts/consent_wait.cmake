# What tests/scripts/consent_wait.txt must leave: after 10 s on the consent popup (its
# Continue shown, not pressed) no install registration and no analytics post went out.
include("${CMAKE_CURRENT_LIST_DIR}/consent_record.cmake")
expect_dump_text(consent.json "PolicyPopup/background/body/okButton/okButtonText" "Continue")
expect_config_downloaded()
expect_nothing_sent("the consent popup was never answered")
file(READ "${WORK}/D/prefs.json" prefs)
string(JSON shown ERROR_VARIABLE missing GET "${prefs}" values policy_popup_shown_ i)
if(NOT missing)
  message(FATAL_ERROR "the consent is stored, but nobody gave it: ${prefs}")
endif()
