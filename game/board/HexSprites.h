// HexSprites: the sprite slots of a piece (backdrops and line-end looks), shared by every piece of a board.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "game/puzzle/HexEnums.h"

// Each slot holds the name of the sprite it shows; the socket template fills them with
// the sprite names of the art, which are the slot names themselves. Line-end looks:
// plain (the colour's name), lit (colour + "Light") and a transparent end lit by a
// colour ("Transparent" + colour). Combinations without a slot ("NoColor",
// "TransparentTransparent", "Transparent" + "NoColor") give nothing.
struct HexSprites {
    std::string backgroundEmpty = "backgroundEmpty";
    std::string backgroundNormal = "backgroundNormal";
    std::string backgroundFreeze = "backgroundFreeze";
    std::string backgroundRotate = "backgroundRotate";
    std::string backgroundRotateFreeze = "backgroundRotateFreeze";
    std::string backgroundRotateHalfFreeze = "backgroundRotateHalfFreeze";
    // By LineColorType value; empty where there is no slot.
    std::array<std::string, 9> plain{};
    std::array<std::string, 9> lit{};
    std::array<std::string, 9> transparentLit{};

    HexSprites();

    // One set with the art's names, shared by everything that does not bring its own.
    static const std::shared_ptr<const HexSprites>& Default();

    // The slot of that exact name, or null.
    const std::string* getFieldByType(std::string_view fieldName) const;

    const std::string* Plain(LineColorType color) const { return Slot(plain, color); }
    const std::string* Light(LineColorType color) const { return Slot(lit, color); }
    const std::string* TransparentLitBy(LineColorType color) const { return Slot(transparentLit, color); }

private:
    static const std::string* Slot(const std::array<std::string, 9>& slots, LineColorType color);
};
