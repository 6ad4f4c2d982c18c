#pragma once
// How the filing windows word their messages: a text object's wording (nothing while the
// modules are not made), its "%s" filled, and file names with their doubled backslashes undone.

#include "core/text_object.h"

#include <QString>

namespace decl_texts {

inline QString M(const TmlText *text) { return text ? text->Text() : QString(); }

inline QString Fill(const QString &pattern, const QString &value) { return FormatPlaceholders(pattern, {value}); }

inline QString Shown(QString fileName) { return fileName.replace(QLatin1String("\\\\"), QLatin1String("\\")); }

}  // namespace decl_texts
