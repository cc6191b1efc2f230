// RecordPath: where a value sits in a JSON record ("startCellsInfo[3].hexInfo"), for error messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A chain of frames on the reader's stack: cheap to make for every value, and turned
// into text only when something is refused.
class RecordPath {
public:
    RecordPath() = default;

    RecordPath Field(std::string_view name) const { return RecordPath{this, name, 0, false}; }
    RecordPath Element(std::size_t index) const { return RecordPath{this, {}, index, true}; }

    bool IsRoot() const { return parent_ == nullptr; }
    // "" at the root, else e.g. "Common.LevelTime[2].value".
    std::string Render() const;
    // As Render, with the root named ("the document") rather than left empty.
    std::string RenderOr(std::string_view rootName) const { return IsRoot() ? std::string(rootName) : Render(); }

private:
    RecordPath(const RecordPath* parent, std::string_view key, std::size_t index, bool isIndex)
        : parent_(parent), key_(key), index_(index), isIndex_(isIndex) {}

    const RecordPath* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = 0;
    bool isIndex_ = false;
};
