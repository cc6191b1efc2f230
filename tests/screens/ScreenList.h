// ScreenList: the screens of tests/screens/screens.txt, read for the tests.
#pragma once

#include <string>
#include <vector>

namespace screens {

struct Screen {
    std::string name;
    std::string options; // the game's command line, words split at spaces
    std::string script;  // the script's lines, '\n' between them
    std::string preset;  // the stored preferences it starts from ("" for a fresh install)
};

// The screens of the list in its order; a line that is not four fields fails the test
// that reads it (an ADD_FAILURE naming the line).
std::vector<Screen> Load();

} // namespace screens
