# What tests/scripts/gallery_popup.txt must leave: the popup's phrases while it is open, none once it is gone.
set(body "PopUp/background/body")
expect_dump_text(open.json "${body}/OkButton/OkText" "OK")
expect_dump_text(open.json "${body}/CancelButton/CancelText" "Cancel")
expect_dump_text(closed.json "${body}/OkButton/OkText" "<none>")
expect_dump_text(closed.json "${body}/CancelButton/CancelText" "<none>")
