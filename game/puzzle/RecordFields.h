// RecordFields: the JSON key of every mapped field of the level records, shared by the reader and the writer.
#pragma once

#include <string_view>
#include <tuple>

#include "game/puzzle/CellInfo.h"
#include "game/puzzle/HexInfo.h"
#include "game/puzzle/LevelInfo.h"

// One mapped field: its key in the files and the member it fills.
template <class Record, class Member>
struct FieldOf {
    std::string_view name;
    Member Record::*member;
};
template <class Record, class Member>
FieldOf(std::string_view, Member Record::*) -> FieldOf<Record, Member>;

// Per record: what it is called in error messages and its fields in record order, which
// is also the order the writer puts the keys in.
template <class Record>
struct RecordFields;

template <>
struct RecordFields<HexInfo> {
    static constexpr std::string_view kind = "tile object";
    static constexpr std::tuple fields{
        FieldOf{"fixed", &HexInfo::fixed},
        FieldOf{"rotationType", &HexInfo::rotationType},
        FieldOf{"currentRotation", &HexInfo::currentRotation},
        FieldOf{"lineColors", &HexInfo::lineColors},
    };
};

template <>
struct RecordFields<CellInfo> {
    static constexpr std::string_view kind = "cell object";
    static constexpr std::tuple fields{
        FieldOf{"hexInfo", &CellInfo::hexInfo},
        FieldOf{"educationFake", &CellInfo::educationFake},
    };
};

template <>
struct RecordFields<LevelInfo> {
    static constexpr std::string_view kind = "level object";
    static constexpr std::tuple fields{
        FieldOf{"fileName", &LevelInfo::fileName},
        FieldOf{"side", &LevelInfo::side},
        FieldOf{"rotation", &LevelInfo::rotation},
        FieldOf{"startCellsInfo", &LevelInfo::startCellsInfo},
        FieldOf{"solutionCellsInfo", &LevelInfo::solutionCellsInfo},
    };
};
