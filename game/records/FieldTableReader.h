// FieldTableReader: the one walk of a JSON object against a record's field table, shared by every reader of the game's records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "game/records/FieldTable.h"
#include "game/records/RecordPath.h"

// A reader of a JSON format is two things: this walk, the same for every format, and the
// rules of its format for one value (what a null means, which kinds a member takes, how a
// list is read, what a refusal is thrown as). The walk takes the members of an object that
// the record's table names, leaves every other member and every absent one alone (the
// record keeps what it held: its defaults, or what a caller read it over), makes room for
// a list the table can size, hands each value to the format, holds the member to its
// field's check, and names the place of any refusal (a RecordPath).
//
// A format is an object with:
//
//     static constexpr field_table::MemberOrder kOrder = ...;
//     template <class Member, class Value>
//     void Read(Member& member, Value& value, const RecordPath& path) const;   // may recurse into ReadFields
//     [[noreturn]] void Refuse(const RecordPath& path, std::string problem) const;
//
// Values are JsonTreeValue (a parsed nlohmann node) or JsonStreamValue (straight off the
// text); the walk runs on either.
namespace field_table {

// The order in which the members of an object are read from a tree, which decides which
// of two faults a refusal names. Text: as the text has them (a tree that keeps the order
// of its text, or one whose order does not matter). Table: as the table lists them, so
// that the fault of the first field is told whatever order the text (or a tree that sorts
// its keys) has. A stream value has only the order of its text: a format that reads one
// in Table order on the tree gives up on every fault and has the tree tell it.
enum class MemberOrder { Text, Table };

template <class Value>
concept FindsMembers = requires(const Value& value, std::string_view key) {
    value.Find(key);
};

// Whether a member is a list; the formats' own rules for one value ask it too.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

namespace detail {

template <class Record>
concept SizesItsLists = requires(const Record& record) {
    FieldTable<Record>::ListSize(record);
};

// Room in a list for as many entries as the table expects from what was read before it.
template <class Record, class Member>
void MakeRoom(const Record& record, Member& member) {
    if constexpr (IsVector<Member>::value && SizesItsLists<Record>)
        member.reserve(FieldTable<Record>::ListSize(record));
}
} // namespace detail

// Calls visit(field, value) for each member of `object` that the record's table names, in
// the given order (see MemberOrder).
template <TabledRecord Record, MemberOrder Order, class Value, class Visit>
void ForEachMember(Value& object, Visit&& visit) {
    if constexpr (Order == MemberOrder::Table && FindsMembers<Value>) {
        ForEachField<Record>([&](const auto& field) {
            if (auto value = object.Find(field.name)) visit(field, *value);
        });
    } else {
        // One bit per field of the table, for the keys seen so far.
        static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(FieldTable<Record>::fields)>> <= 32);
        unsigned seen = 0;
        object.Fields([&](std::string_view key, auto& value) {
            VisitFieldAt<Record>(key, [&](const auto& field, std::size_t index) {
                // A key given twice: the last value counts, which only a tree can tell.
                if (seen & (1u << index)) object.RepeatedKey();
                seen |= 1u << index;
                visit(field, value);
            });
        });
    }
}

// Reads the members of `object` that the table names into `record`, by the format's rules
// for each value; a value its field's check refuses goes to format.Refuse with its path.
// The caller has made sure `object` is an object (what else it may be is the format's rule).
template <TabledRecord Record, class Value, class Format>
void ReadFields(Value& object, Record& record, const RecordPath& path, const Format& format) {
    ForEachMember<Record, Format::kOrder>(object, [&](const auto& field, auto& value) {
        const RecordPath where = path.Field(field.name);
        auto& member = record.*field.member;
        detail::MakeRoom(record, member);
        format.Read(member, value, where);
        if (auto refusal = Refusal(field, member)) format.Refuse(where, std::move(*refusal));
    });
}

} // namespace field_table
