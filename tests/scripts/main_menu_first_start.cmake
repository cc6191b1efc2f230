# What tests/scripts/main_menu_first_start.txt must leave: the consent's countdown, then the pack menu, and the consent stored.
expect_dump_text(consent.json "PolicyPopup/background/body/fakeButton/fakeButtonText" "Continue (5)")
expect_dump_text(packs.json "Views/PacksMenuView/topPanel/topPanelNormal/content/headerText" "Packs")
file(READ "${WORK}/D/prefs.json" prefs)
string(JSON shown ERROR_VARIABLE missing GET "${prefs}" values policy_popup_shown_ i)
if(missing OR NOT shown EQUAL 1)
  message(FATAL_ERROR "the consent is not stored in D/prefs.json: ${prefs}")
endif()
