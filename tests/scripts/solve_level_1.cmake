# The level screen's stand-in for level play shows its banner once the board is solved.
expect_dump_text(solved.json "LevelScreen/SolvedBanner/Text" "Well done!")
