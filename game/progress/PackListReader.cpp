// PackListReader: the pack list's JSON mapped field by field, then checked as a whole.
#include "game/progress/PackListReader.h"

#include <set>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "game/records/FieldTableReader.h"
#include "game/records/JsonTreeValue.h"
#include "game/records/JsonValueKind.h"
#include "game/records/RecordPath.h"

namespace {

using Json = nlohmann::json;
using Tree = JsonTreeValue<Json>;

// The pack list's rules for one value, for the walk of the field tables: a null member
// keeps its default like an absent one, anything else must be of its member's type. The
// tree sorts its keys, so its members are taken in the order of the table. Messages start
// with the name of the list ("Levels/list[3].levels[0].title must be a string").
struct ListFormat {
    static constexpr field_table::MemberOrder kOrder = field_table::MemberOrder::Table;

    std::string name;

    // A member of a record: null is as good as absent.
    template <class T>
    void Read(T& out, Tree& node, const RecordPath& path) const {
        if (node.Kind() != JsonValueKind::Null) ReadValue(out, node, path);
    }

    template <class T>
    void ReadValue(T& out, Tree& node, const RecordPath& path) const {
        if constexpr (std::is_same_v<T, std::string>) {
            std::string_view text;
            if (!node.TryString(text)) Refuse(path, "must be a string");
            out = text;
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            if (node.TryInt32(out)) return;
            Refuse(path, node.Kind() == JsonValueKind::Int64 ? "is out of range" : "must be an integer");
        } else {
            if (node.Kind() != JsonValueKind::Array) Refuse(path, "must be an array");
            out.clear();
            std::size_t i = 0;
            node.Elements([&](Tree& element) { ReadRecord(element, out.emplace_back(), path.Element(i++)); });
        }
    }

    template <TabledRecord Record>
    void ReadRecord(Tree& node, Record& record, const RecordPath& path) const {
        if (node.Kind() != JsonValueKind::Object) {
            throw PackListError(Where(path) + ": a " + std::string(FieldTable<Record>::kind) + " must be an object");
        }
        field_table::ReadFields(node, record, path, *this);
    }

    [[noreturn]] void Refuse(const RecordPath& path, std::string_view problem) const {
        throw PackListError(Where(path) + " " + std::string(problem));
    }

    // The list's name with the place in it: "Levels/list", "Levels/list[3].levels[0].title".
    std::string Where(const RecordPath& path) const {
        const std::string place = path.Render();
        if (place.empty() || place.front() == '[') return name + place;
        return name + "." + place;
    }
};

} // namespace

std::vector<PackInfo> PackListReader::Read(std::string_view text, std::string_view source) {
    const std::string name(source.empty() ? "pack list" : source);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& error) {
        throw PackListError(name + " is not JSON: " + error.what());
    }
    std::vector<PackInfo> packs;
    Tree list(root);
    ListFormat{name}.ReadValue(packs, list, RecordPath{});
    if (packs.empty()) throw PackListError(name + " holds no pack");
    std::set<std::string> ids, titles;
    for (std::size_t p = 0; p < packs.size(); ++p) {
        const PackInfo& pack = packs[p];
        const std::string where = name + "[" + std::to_string(p) + "] (" + pack.packId + ")";
        if (!ids.insert(pack.packId).second) throw PackListError(where + ": the pack id is used twice");
        if (pack.levels.empty()) throw PackListError(where + ": the pack has no level");
        for (const auto& level : pack.levels) {
            if (!titles.insert(level.title).second)
                throw PackListError(where + ": level title \"" + level.title + "\" is used twice");
        }
    }
    return packs;
}
