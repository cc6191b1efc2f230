// CellInfo: tile identity between two cell records.
#include "game/puzzle/CellInfo.h"

bool CellInfo::IsMatchInfo(const CellInfo& other) const { return hexInfo && hexInfo->IsMatch(other.hexInfo); }
