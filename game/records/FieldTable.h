// FieldTable: the table of JSON fields of a record, shared by every reader and writer of the game's JSON records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "game/records/ShortText.h"

// One mapped field: its key in the text, the member it fills, and what a value must
// satisfy beyond its type (a bound, a set of allowed values); the check returns why a
// value is refused, or nothing. A field without a check takes every value of its type.
template <class Record, class Member>
struct Field {
    using RecordType = Record;
    using MemberType = Member;
    using Check = std::optional<std::string> (*)(const Member&);

    std::string_view name;
    Member Record::*member;
    Check check = nullptr;
};
template <class Record, class Member>
Field(std::string_view, Member Record::*) -> Field<Record, Member>;
template <class Record, class Member, class CheckFunction>
Field(std::string_view, Member Record::*, CheckFunction) -> Field<Record, Member>;

// Specialised once per record type, next to the reader of its format:
//
//     template <> struct FieldTable<CellInfo> {
//         static constexpr std::string_view kind = "cell object";   // for messages
//         static constexpr std::tuple fields{Field{"hexInfo", &CellInfo::hexInfo}, ...};
//     };
//
// The order of `fields` is the order writers put the keys in. A member absent from the
// text keeps the value the record was built with: the record's own default. A table may
// also say how long the record's lists will be from what was read before them:
//
//         static std::size_t ListSize(const LevelInfo& level);   // room made, nothing checked
template <class Record>
struct FieldTable;

template <class T>
concept TabledRecord = requires {
    FieldTable<T>::fields;
};

namespace field_table {

// Calls visit(field) for every field of the record's table, in table order.
template <TabledRecord Record, class Visit>
void ForEachField(Visit&& visit) {
    std::apply([&](const auto&... field) { (visit(field), ...); }, FieldTable<Record>::fields);
}

// Calls visit(field) for the field named `key`; false when the record has none.
template <TabledRecord Record, class Visit>
bool VisitField(std::string_view key, Visit&& visit) {
    return std::apply([&](const auto&... field) { return ((key == field.name ? (visit(field), true) : false) || ...); },
                      FieldTable<Record>::fields);
}

// As VisitField, with the field's place in the table (0 for the first) as a second
// argument: a reader that sees keys one at a time marks with it which it has seen.
template <TabledRecord Record, class Visit>
bool VisitFieldAt(std::string_view key, Visit&& visit) {
    return std::apply(
        [&](const auto&... field) {
            std::size_t index = 0;
            return ((ShortText::Equal(field.name, key) ? (visit(field, index), true) : (++index, false)) || ...);
        },
        FieldTable<Record>::fields);
}

// Why a value may not stay in its field, or nothing.
template <class Record, class Member>
std::optional<std::string> Refusal(const Field<Record, Member>& field, const Member& value) {
    return field.check ? field.check(value) : std::nullopt;
}

} // namespace field_table

// Checks for integer fields that the code downstream bounds (a board side, a turn).
template <long long Min, long long Max>
std::optional<std::string> InRange(const int& value) {
    if (value >= Min && value <= Max) return std::nullopt;
    return std::to_string(value) + " is outside " + std::to_string(Min) + " to " + std::to_string(Max);
}
