# What tests/scripts/menus_start_level.txt must leave: the start popup of 1-1 with its cost and button, gone once pressed.
set(body "StartLevelPopup/background/body")
expect_dump_text(start.json "${body}/levelText" "Level 1")
expect_dump_text(start.json "${body}/energyNoTime/energyNoTimeText" "-1")
expect_dump_text(start.json "${body}/startButton/startButtonText" "Play")
expect_dump_text(started.json "${body}/levelText" "<none>")
