#pragma once
// The colour-pick dialog with the user's custom colours kept in "MyColors.dat" beside the
// program. The dialog itself goes through a hook, so that tests answer it without a window.

#include "core/colors.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

inline constexpr int CustomColorCount = 16;
// The custom colour slots, A to P; white is an unused slot.
using TCustomColors = std::array<TColor, CustomColorCount>;

// The dialog's custom-colour lines, one per slot that is not white: "ColorA=BBGGRR" (six
// upper-case hexadecimal digits of the colour value). Reading ignores lines it does not know.
QStringList CustomColorLines(const TCustomColors &colors);
TCustomColors CustomColorsFromLines(const QStringList &lines);

// What the dialog is shown with and what it answers: the chosen colour (empty when the user
// cancelled); the custom colours are edited in place.
struct TColorDialogCall {
    TColor Color = clWhite;
    TCustomColors CustomColors{};
};
using TColorDialogHook = std::function<std::optional<TColor>(TColorDialogCall &)>;
// Returns the hook it replaces; an empty function brings back the real dialog.
TColorDialogHook SetColorDialogHook(TColorDialogHook hook);

// Shows the dialog fully opened, starting at Color, with the custom colours of "MyColors.dat"
// when the file exists. The chosen colour when confirmed, else Color; a system colour becomes 1.
// The custom colours are written back whenever the dialog holds any.
TColor PickColorDialog(TColor Color);
