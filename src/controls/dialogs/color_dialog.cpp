/*
 * Runs the colour-pick dialog with sixteen custom colours kept in MyColors.dat in the program
 * folder. PickColorDialog reads that file, parses its lines into slots and passes a call to the
 * installed hook, or to a QColorDialog when none is set. It then writes the slots back. The hook
 * lives in a function-local static that SetColorDialogHook swaps.
 */
#include "controls/dialogs/color_dialog.h"

#include "platform/os/paths.h"

#include <QColorDialog>
#include <QFile>
#include <QRegularExpression>
#include <utility>

namespace {

const QString MyColorsFile = QStringLiteral("MyColors.dat");

TColorDialogHook &ColorDialogHookSlot() {
    static TColorDialogHook hook;
    return hook;
}

// Slot 0 gives "ColorA" and slot 15 gives "ColorP".
QString SlotKey(int slot) { return QStringLiteral("Color") + QChar(u'A' + slot); }

std::optional<TColor> ShowQtColorDialog(TColorDialogCall &call) {
    // QColorDialog's custom colours are shared by the whole application, so they are set before
    // the dialog and read back afterwards, even when it is cancelled.
    for (int i = 0; i < CustomColorCount; ++i)
        QColorDialog::setCustomColor(i, ToQColor(call.CustomColors[i]));
    QColorDialog dialog(ToQColor(ColorToRGB(call.Color)));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < CustomColorCount; ++i)
        call.CustomColors[i] = FromQColor(QColorDialog::customColor(i));
    if (!accepted)
        return std::nullopt;
    return FromQColor(dialog.selectedColor());
}

QStringList ReadLines(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

}  // namespace

QStringList CustomColorLines(const TCustomColors &colors) {
    QStringList lines;
    for (int i = 0; i < CustomColorCount; ++i) {
        // Only the low 24 bits are written. White slots are skipped, so an all-white set gives no
        // lines.
        const TColor value = colors[i] & 0xFFFFFF;
        if (value == clWhite)
            continue;
        // For example, slot 1 holding 0x00FF80 gives "ColorB=00FF80".
        lines.append(SlotKey(i) + QLatin1Char('=') + QStringLiteral("%1").arg(value, 6, 16, QLatin1Char('0')).toUpper());
    }
    return lines;
}

TCustomColors CustomColorsFromLines(const QStringList &lines) {
    TCustomColors colors;
    // Slots with no matching line stay white.
    colors.fill(clWhite);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        for (int i = 0; i < CustomColorCount; ++i) {
            if (key.compare(SlotKey(i), Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            // Text that is not hexadecimal leaves the slot as it was. A repeated key makes the
            // later line win.
            const uint value = line.mid(eq + 1).trimmed().toUInt(&ok, 16);
            if (ok)
                colors[i] = static_cast<TColor>(value & 0xFFFFFF);
        }
    }
    return colors;
}

TColorDialogHook SetColorDialogHook(TColorDialogHook hook) {
    return std::exchange(ColorDialogHookSlot(), std::move(hook));
}

TColor PickColorDialog(TColor Color) {
    // Empty when no such file exists, with the name's case ignored.
    const QString existing = ResolveExistingFileNoCase(ProgramDir() + MyColorsFile);
    TColorDialogCall call;
    call.Color = Color;
    call.CustomColors = CustomColorsFromLines(existing.isEmpty() ? QStringList() : ReadLines(existing));

    const TColorDialogHook &hook = ColorDialogHookSlot();
    const std::optional<TColor> chosen = hook ? hook(call) : ShowQtColorDialog(call);

    const QStringList lines = CustomColorLines(call.CustomColors);
    // When every slot is white nothing is written, and an existing file keeps its old lines.
    if (!lines.isEmpty()) {
        const QString target = existing.isEmpty() ? ProgramDir() + MyColorsFile : existing;
        try {
            AtomicWriteFile(target, (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        } catch (const EFileError &) {
            // A read-only program folder keeps the old custom colours; the pick still counts.
        }
    }
    const TColor result = chosen.value_or(Color);
    // A negative result is answered as 1.
    return result < 0 ? 1 : result;
}
