# What tests/scripts/main_menu_first_start.txt must leave: the consent's countdown, then the pack menu, and the consent stored.
expect_dump_text(consent.json "PolicyPopup/background/body/fakeButton/fakeButtonText" "Continue (5)")
expect_dump_text(packs.json "Views/PacksMenuView/topPanel/topPanelNormal/content/headerText" "Packs")
file(READ "${WORK}/D/prefs.json" prefs)
if(NOT prefs MATCHES "\"policy_popup_shown_\": *1")
  message(FATAL_ERROR "the consent is not stored:\n${prefs}")
endif()
