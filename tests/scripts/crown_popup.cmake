# What tests/scripts/crown_popup.txt must leave: the popup's phrases while it is open, none once OK has closed it.
set(body "DailyGoalPopup/background/body")
expect_png(crown.png)
expect_dump_text(open.json "${body}/headerText" "A new crown!")
expect_dump_text(open.json "${body}/okButton/okButtonText" "OK")
expect_dump_text(closed.json "${body}/okButton/okButtonText" "<none>")
