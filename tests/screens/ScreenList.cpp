// ScreenList: the list read line by line, comments and blank lines skipped.
#include "tests/screens/ScreenList.h"

#include <gtest/gtest.h>

#include <fstream>

namespace screens {
namespace {

std::string Folder() { return std::string(TILIORA_SOURCE_DIR) + "/tests/screens/"; }

std::vector<std::string> Lines(const std::string& file) {
    std::ifstream in(Folder() + file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> Split(const std::string& line, char at) {
    std::vector<std::string> out(1);
    for (const char c : line) {
        if (c == at) {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

} // namespace

std::vector<Screen> Load() {
    std::vector<Screen> out;
    for (const std::string& line : Lines("screens.txt")) {
        const auto fields = Split(line, '|');
        // A name is a test's name too: letters, digits and '_' (a '-' would read as a filter's "not").
        const bool named = !fields.empty() && !fields[0].empty() &&
                           fields[0].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") == std::string::npos;
        if (fields.size() != 4 || !named) {
            ADD_FAILURE() << "screens.txt: not name|options|script|preset (a name of a-z, 0-9 and _): " << line;
            continue;
        }
        std::string script;
        for (const std::string& command : Split(fields[2], ';')) script += command + "\n";
        out.push_back({fields[0], fields[1], fields[2].empty() ? "" : script, fields[3]});
    }
    return out;
}

} // namespace screens
