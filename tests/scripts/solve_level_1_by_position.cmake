# Not solved at the start, solved after the one turn.
expect_dump_text(start.json "Views/LevelScreen/SolvedBanner/Text" "<none>")
include("${CMAKE_CURRENT_LIST_DIR}/solve_level_1.cmake")
