# The level screen's stand-in for level play shows its banner once the board is solved.
expect_dump_text(solved.json "Views/LevelScreen/SolvedBanner/Text" "Well done!")
