/*
 * Declares constant arrays, each sized by ButtonKindRowCount or ButtonKindCount, so a row ordinal
 * or kind ordinal indexes them directly.
 */
#pragma once
// The catalogue's constant tables, by kind ordinal.

#include "controls/buttons/button_catalogue.h"

#include <array>
#include <cstdint>

// One catalogue row, giving a caption, modal result, width and name; KindRows and KindIconIndexes
// have the same row count.
struct TKindRow {
    const char16_t *Caption;
    TModalResult ModalResult;
    int Width;
    const char16_t *Name;
};

extern const std::array<TKindRow, ButtonKindRowCount> KindRows;
extern const std::array<const char16_t *, ButtonKindCount> KindNames;
extern const std::array<const char16_t *, ButtonKindCount> KindGraphicNames;
extern const std::array<std::int8_t, ButtonKindRowCount> KindIconIndexes;
