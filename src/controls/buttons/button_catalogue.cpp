/*
 * Answers each per-kind look-up by indexing the tables of kind_tables.h. A kind is checked against
 * the full kind count for names and graphic names, or against the row count for the row, bitmap
 * name and icon index. A number outside the checked range gets an empty string, the plain row or
 * -1 instead of an index into a table. The reverse look-ups scan a table in kind order and return
 * the first match.
 */
#include "controls/buttons/button_catalogue.h"

#include "controls/buttons/kind_tables.h"
#include "core/text_modules.h"

namespace {

// Guards the name tables, which have an entry for each of the ButtonKindCount kinds; the row and
// icon tables are shorter and are guarded by HasBtnInfo instead.
bool InType(int kind) {
    return kind >= 0 && kind < ButtonKindCount;
}

// With no size given, fromUtf16 reads up to the terminating zero, so each table entry must be
// zero-terminated.
QString Text(const char16_t *text) {
    return QString::fromUtf16(text);
}

}  // namespace

bool HasBtnInfo(int kind) {
    return kind >= 0 && kind < ButtonKindRowCount;
}

TQuorBtnInfo PlainBtnInfo() {
    return TQuorBtnInfo{};
}

TQuorBtnInfo BtnInfo(int kind) {
    if (!HasBtnInfo(kind))
        return PlainBtnInfo();
    const TKindRow &row = KindRows[std::size_t(kind)];
    TQuorBtnInfo info{Text(row.Caption), row.ModalResult, row.Width, Text(row.Name)};
    // Only the caption can come from elsewhere; the modal result, width and name always come from
    // the row.
    if (std::optional<QString> caption = ButtonKindCaption(kind))
        info.Caption = *caption;
    return info;
}

QString KindName(int kind) {
    return InType(kind) ? Text(KindNames[std::size_t(kind)]) : QString();
}

std::optional<TQuorButtonKind> KindFromName(const QString &name) {
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        // A linear scan comparing without case, so "MKVIEW" finds mkView.
        if (name.compare(Text(KindNames[std::size_t(kind)]), Qt::CaseInsensitive) == 0)
            return TQuorButtonKind(kind);
    }
    return std::nullopt;
}

QString KindGraphicName(int kind) {
    return InType(kind) ? Text(KindGraphicNames[std::size_t(kind)]) : QString();
}

QString KindBitmapName(int kind) {
    // For kinds from ButtonKindRowCount on, the graphic name exists but the bitmap name is empty.
    return HasBtnInfo(kind) ? KindGraphicName(kind) : QString();
}

std::optional<TQuorButtonKind> KindFromGraphicName(const QString &name) {
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        // When two kinds share a graphic name, the lower kind wins.
        if (name.compare(Text(KindGraphicNames[std::size_t(kind)]), Qt::CaseInsensitive) == 0)
            return TQuorButtonKind(kind);
    }
    return std::nullopt;
}

const QStringList &ButtonKindNames() {
    // Built once, on the first call; later calls return the same list.
    static const QStringList names = [] {
        QStringList list;
        for (int kind = 0; kind < ButtonKindCount; ++kind)
            list.append(KindGraphicName(kind));
        return list;
    }();
    return names;
}

const QStringList &ButtonKindNamesUpper() {
    static const QStringList names = [] {
        QStringList list;
        for (const QString &name : ButtonKindNames())
            list.append(name.toUpper());
        return list;
    }();
    return names;
}

int KindIconIndex(int kind) {
    return HasBtnInfo(kind) ? KindIconIndexes[std::size_t(kind)] : -1;
}

std::optional<TQuorButtonKind> KindOfIcon(int index) {
    if (index < 0)
        return std::nullopt;
    // Only kinds with a row are searched, because the icon table covers only those; the first kind
    // holding that index wins.
    for (int kind = 0; kind < ButtonKindRowCount; ++kind) {
        if (KindIconIndexes[std::size_t(kind)] == index)
            return TQuorButtonKind(kind);
    }
    return std::nullopt;
}
