// HexSprites: the slot names are made once from the colour names, so lighting never builds a string.
#include "game/board/HexSprites.h"

#include <optional>
#include <utility>

// Makes the sprite names for line ends and finds them again by colour or by name. The constructor
// fills three arrays indexed by colour value, and the lookups hand out pointers into them, so a
// pointer lasts only as long as its HexSprites object. An empty entry means there is no such slot.
HexSprites::HexSprites() {
    for (int value = 1; value <= 7; ++value) {
        const auto color = static_cast<LineColorType>(value);
        const std::string name(EnumName(color));
        plain[static_cast<size_t>(value)] = name;
        lit[static_cast<size_t>(value)] = name + "Light";
        transparentLit[static_cast<size_t>(value)] = "Transparent" + name;
    }
    plain[static_cast<size_t>(LineColorType::Transparent)] = "Transparent";
}

// Created on the first call and kept until the program ends; callers share ownership of it.
const std::shared_ptr<const HexSprites>& HexSprites::Default() {
    static const std::shared_ptr<const HexSprites> shared = std::make_shared<const HexSprites>();
    return shared;
}

// Null for an empty slot and for a value past the array; a negative value becomes a huge index and
// is refused too.
const std::string* HexSprites::Slot(const std::array<std::string, 9>& slots, LineColorType color) {
    const auto index = static_cast<size_t>(color);
    if (index >= slots.size() || slots[index].empty()) return nullptr;
    return &slots[index];
}

const std::string* HexSprites::getFieldByType(std::string_view fieldName) const {
    const std::pair<std::string_view, const std::string*> backdrops[] = {
        {"backgroundEmpty", &backgroundEmpty},
        {"backgroundNormal", &backgroundNormal},
        {"backgroundFreeze", &backgroundFreeze},
        {"backgroundRotate", &backgroundRotate},
        {"backgroundRotateFreeze", &backgroundRotateFreeze},
        {"backgroundRotateHalfFreeze", &backgroundRotateHalfFreeze},
    };
    for (const auto& [name, slot] : backdrops) {
        if (name == fieldName) return slot;
    }
    // Only names: a decimal number is a way of writing an enumeration value in a file,
    // never a slot name.
    const auto colorNamed = [](std::string_view name) -> std::optional<LineColorType> {
        if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return std::nullopt;
        return ParseEnum<LineColorType>(name);
    };
    constexpr std::string_view light = "Light", transparent = "Transparent";
    // Tested before the prefix, so a name with both is read as a lit colour. "Light" alone leaves
    // an empty colour name and gives null.
    if (fieldName.ends_with(light)) {
        if (const auto c = colorNamed(fieldName.substr(0, fieldName.size() - light.size()))) return Light(*c);
        return nullptr;
    }
    // The length test lets plain "Transparent" fall through to the colour lookup below.
    if (fieldName.starts_with(transparent) && fieldName.size() > transparent.size()) {
        if (const auto c = colorNamed(fieldName.substr(transparent.size()))) return TransparentLitBy(*c);
        return nullptr;
    }
    if (const auto c = colorNamed(fieldName)) return Plain(*c);
    return nullptr;
}
