// HexInfo: ring arithmetic, colours by board side and tile identity.
#include "game/puzzle/HexInfo.h"

namespace {

using D = LineDirectionType;
constexpr HexInfo::Ring kRing{D::Top, D::TopRight, D::BottomRight, D::Bottom, D::BottomLeft, D::TopLeft};

// Steps of a turn; a currentRotation that names no edge is unturned.
int StepsOf(LineDirectionType rotation) {
    const int position = HexInfo::RingPosition(rotation);
    return position < 0 ? 0 : position;
}

} // namespace

const HexInfo::Ring& HexInfo::RealValues() { return kRing; }

int HexInfo::RingPosition(LineDirectionType direction) {
    for (int i = 0; i < 6; ++i) {
        if (kRing[static_cast<std::size_t>(i)] == direction) return i;
    }
    return -1;
}

LineDirectionType HexInfo::GetRealValue(int index) {
    // index % 6 first so that no index overflows, + 7 keeps the remainder positive.
    return kRing[static_cast<std::size_t>((index % 6 + 7) % 6)];
}

void HexInfo::RotateNext() {
    // From NoDirection this gives TopRight, not Top: the tile was drawn unturned and the
    // tap turns its picture by one step, so the record must follow it.
    currentRotation = GetRealValue(StepsOf(currentRotation));
}

LineDirectionType HexInfo::GetRotatedDirection(LineDirectionType line) const {
    const int position = RingPosition(line);
    if (position < 0) return line;
    return kRing[static_cast<std::size_t>((position + StepsOf(currentRotation)) % 6)];
}

LineDirectionType HexInfo::GetOriginalDirection(LineDirectionType line) const {
    const int position = RingPosition(line);
    if (position < 0) return line;
    return kRing[static_cast<std::size_t>((position - StepsOf(currentRotation) + 6) % 6)];
}

LineColorType HexInfo::GetColor(LineDirectionType direction) const {
    if (!lineColors) return LineColorType::NoColor;
    return lineColors->Find(GetOriginalDirection(direction)).value_or(LineColorType::NoColor);
}

LineColorType HexInfo::ColorFor(LineDirectionType direction) const {
    if (!IsEdge(direction)) return LineColorType::NoColor;
    return GetColor(Opposite(direction));
}

float HexInfo::GetRotationAngle() const { return GetRotationAngle(currentRotation); }

float HexInfo::GetRotationAngle(LineDirectionType line) { return -60.0f * static_cast<float>(StepsOf(line)); }

int HexInfo::CurrentRotationNum() const { return StepsOf(currentRotation); }

bool HexInfo::IsMatch(const std::optional<HexInfo>& hi) const { return hi && IsMatch(*hi); }

bool HexInfo::IsMatch(const HexInfo& hi) const {
    if (!hi.lineColors) return !lineColors || lineColors->empty();
    if (rotationType != hi.rotationType) return false;
    const LineColorMap none;
    const LineColorMap& mine = lineColors ? *lineColors : none;
    for (const auto edge : kRing) {
        if (mine.Find(edge) != hi.lineColors->Find(edge)) return false;
    }
    return mine.size() == hi.lineColors->size();
}
