// Where the player's files go: --data-dir, then XDG_DATA_HOME, then the home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/DataDir.h"
#include "engine/platform/PreferenceStore.h"

using engine::DataDir;

namespace {

class SavedVariable {
public:
    explicit SavedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
    }
    ~SavedVariable() {
        if (value_) {
            setenv(name_, value_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    void Set(const char* value) {
        if (value) {
            setenv(name_, value, 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> value_;
};

} // namespace

TEST(DataDir, OverrideThenXdgThenHome) {
    SavedVariable xdg("XDG_DATA_HOME");
    SavedVariable home("HOME");
    struct Case {
        const char* what;
        const char* xdgValue;
        const char* homeValue;
        const char* override;
        std::filesystem::path expected;
    };
    const std::vector<Case> cases = {
        {"xdg", "/xdg/data", "/home/ann", nullptr, "/xdg/data/tiliora"},
        {"no xdg", nullptr, "/home/ann", nullptr, "/home/ann/.local/share/tiliora"},
        {"empty xdg", "", "/home/ann", nullptr, "/home/ann/.local/share/tiliora"},
        {"relative xdg is ignored", "rel/data", "/home/ann", nullptr, "/home/ann/.local/share/tiliora"},
        {"override wins", "/xdg/data", "/home/ann", "/custom/dir", "/custom/dir"},
    };
    for (const auto& c : cases) {
        xdg.Set(c.xdgValue);
        home.Set(c.homeValue);
        DataDir::Set(c.override ? c.override : "");
        EXPECT_EQ(DataDir::Get(), c.expected) << c.what;
        EXPECT_EQ(engine::PreferenceStore::DefaultFile(), c.expected / "prefs.json") << c.what;
    }
    DataDir::Set("");
    EXPECT_EQ(DataDir::Get(), DataDir::Default());
}
