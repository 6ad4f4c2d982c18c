/*
 * Saves and restores a form's size, place and colour. On the first show, ReadKeptValues derives
 * the save name, points the persistence store at ConfigDir plus that name, and runs ReadObj.
 * ReadObj binds the reader and runs ReadMasterObj, then ReadChild; PlaceOnFirstShow then positions
 * the form before the inherited show. On close, WriteKeptValues mirrors this with a writer,
 * running WriteMasterObj, then WriteChild, then Flush. reader_ and writer_ are bound only while
 * ReadObj or WriteObj runs, so outside them the Load helpers return their defaults and the Save
 * helpers write nothing.
 */
#include "controls/forms/kept_form.h"

#include "controls/forms/control_helpers.h"
#include "controls/forms/title_bar.h"
#include "core/message_call.h"
#include "core/persistence.h"
#include "platform/data/fds_file.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/parse_datetime.h"
#include "platform/widgets/program_switches.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

bool Designing() { return ProgramSwitches().DesignerOpen; }

// LoadBoolean reads any text other than "0" as true, so a stored "1" also reads as true.
QString BoolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

}  // namespace

TQuorKeptForm::TQuorKeptForm(QWidget *owner) : TQuorTitleForm(owner) {}

void TQuorKeptForm::MakeEditFormTitleBar() {
    IsColorForm = true;
    if (TQuorTitleBar *bar = TitleBar()) {
        if (bar->IconStyle() == isMain)
            bar->setFixedHeight(46);
        bar->SetEditForm(this);
    }
}

// --- Persisted values ------------------------------------------------------------------------

int TQuorKeptForm::LoadInteger(const QString &Name, int Default) {
    // The empty default makes a missing value fail toInt and fall back to Default. LoadedCount
    // counts only values that really parsed; a stored " 640 " trims to 640 and counts.
    const QString text = LoadString(Name, QString());
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        return Default;
    ++LoadedCount;
    return value;
}

QString TQuorKeptForm::LoadString(const QString &Name, const QString &Default) {
    if (!reader_)
        return Default;
    QString value;
    reader_->ReadProperty(KeySaveName, Name, value);
    // An empty stored value cannot be told from a missing one; both give Default.
    return value.isEmpty() ? Default : value;
}

bool TQuorKeptForm::LoadBoolean(const QString &Name, bool Default) {
    // The default goes in as text, so an absent value comes back as the same bool.
    return LoadString(Name, BoolText(Default)) != QStringLiteral("0");
}

QDate TQuorKeptForm::LoadDate(const QString &Name, const QDate &Default) {
    QDate value;
    // A stored text that fails to parse also yields Default.
    return TryStrToDate(LoadString(Name, DateToStr(Default)), value) ? value : Default;
}

void TQuorKeptForm::SaveInteger(const QString &Name, int Value, int Default) {
    // SaveInteger("Width", 800, 800) writes nothing. Passing -1 as Default, as WriteMasterObj
    // does, always writes.
    if (Value == Default && Default != -1)
        return;
    SaveString(Name, QString::number(Value));
}

void TQuorKeptForm::SaveString(const QString &Name, const QString &Value) {
    // Outside WriteObj writer_ is null and this writes nothing.
    if (writer_)
        writer_->WriteProperty(KeySaveName, Name, Value);
}

void TQuorKeptForm::SaveBoolean(const QString &Name, bool Value) { SaveString(Name, BoolText(Value)); }

void TQuorKeptForm::SaveDate(const QString &Name, const QDate &Value) { SaveString(Name, DateToStr(Value)); }

void TQuorKeptForm::ReadObj(IQuorReader *Reader) {
    if (Designing() || SaveName.isEmpty() || !Reader)
        return;
    reader_ = Reader;
    try {
        ReadMasterObj();
        ReadChild();
    } catch (...) {
        // A damaged store leaves the form as designed.
    }
    // The catch-all guarantees the reader is unbound even when reading fails.
    reader_ = nullptr;
}

void TQuorKeptForm::WriteObj(IQuorWriter *Writer) {
    if (Designing() || SaveName.isEmpty() || !Writer)
        return;
    writer_ = Writer;
    try {
        WriteMasterObj();
        WriteChild();
        Writer->Flush();
    } catch (const EFdsError &) {
        // A store that cannot be written (busy, unreadable): the caller tells the user.
        writer_ = nullptr;
        throw;
    } catch (...) {
        // Not being able to keep the layout never stops the form from closing.
    }
    writer_ = nullptr;
}

QRect TQuorKeptForm::ScreenRect() const {
    const QWidget *main = MainForm();
    QScreen *screen = main ? main->screen() : nullptr;
    // Falls back to the main form's screen, then this form's, then the primary; 1024x768 only when
    // no screen exists.
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

QRect TQuorKeptForm::MainRect() const {
    const QWidget *main = MainForm();
    // The main form itself, or a form with no main form, measures against its screen.
    return main && main != this ? main->frameGeometry() : ScreenRect();
}

void TQuorKeptForm::ReadMasterObj() {
    // The built size and place are buffered before stored values change them.
    BufMaxWidth = width();
    BufMaxHeight = height();
    BufTop = y();
    BufLeft = x();
    if (minimumWidth() == 0)
        setMinimumWidth(400);
    if (minimumHeight() == 0)
        setMinimumHeight(200);
    if (Designing() || ComponentTag(this) == NoStoredValuesFormTag)
        return;
    // The colour before loading is recorded, so WriteMasterObj writes Color only after a change.
    SetOldFrmColor(Color());
    SavedWidth = LoadInteger(QStringLiteral("Width"), width());
    SavedHeight = LoadInteger(QStringLiteral("Height"), height());
    int top = y();
    int left = x();
    if (DynamicWidth()) {
        resize(SavedWidth, SavedHeight);
        top = LoadInteger(QStringLiteral("Top"), UnplacedPosition);
        left = LoadInteger(QStringLiteral("Left"), UnplacedPosition);
        const QRect main = MainRect();
        const int screenWidth = ScreenRect().width();
        // A stored left outside the main form's span is shifted by one screen width. With screen
        // width 1920 and main at 0: -1500 becomes 420 and 2500 becomes 580. With main at -1920, a
        // stored 300 becomes -1620.
        if (left != UnplacedPosition && (left < main.left() || left >= main.left() + main.width())) {
            if (main.left() < 0)
                left += main.left();
            else if (left < 0)
                left += screenWidth;
            else if (main.left() < screenWidth)
                left -= screenWidth;
            else
                left += screenWidth;
        }
        move(left, top);
    }
    // Without DynamicWidth a form keeps the place it was built with; one built without a place
    // of its own (never moved) is centred.
    FixedPosition = top != UnplacedPosition && left != UnplacedPosition &&
                    (DynamicWidth() || testAttribute(Qt::WA_Moved));
    const int color = LoadInteger(QStringLiteral("Color"), static_cast<int>(Color()));
    SetColor(static_cast<TColor>(color));
    // A negative x is pulled to the main form's left edge. The marker -1000 stays, so
    // PlaceOnFirstShow centres that form.
    if (x() < 0 && x() != UnplacedPosition)
        move(MainRect().left(), y());
}

void TQuorKeptForm::WriteMasterObj() {
    if (Designing())
        return;
    // A sizeable, non-modal form returns after its size, so it writes neither place nor Color. A
    // form that is not sizeable goes straight to Color.
    if (BorderStyle() == bsSizeable) {
        SaveInteger(QStringLiteral("Width"), width(), -1);
        SaveInteger(QStringLiteral("Height"), height(), -1);
        if (!IsModal())
            return;
        SaveInteger(QStringLiteral("Top"), y(), -1);
        SaveInteger(QStringLiteral("Left"), x(), -1);
    }
    if (Color() != OldFrmColor())
        SaveInteger(QStringLiteral("Color"), static_cast<int>(Color()), -1);
}

// --- First show ------------------------------------------------------------------------------

void TQuorKeptForm::DoShow() {
    // FirstShow makes the inherited show itself, so the first show takes only that path.
    if (!HasBeenShown)
        FirstShow();
    else
        TQuorTitleForm::DoShow();
}

void TQuorKeptForm::ReadKeptValues() {
    const QString name = objectName();
    // "Customer_2" gives SelfName "Customer"; with tag 5 an unset SaveName becomes "Customer_5".
    const qsizetype underscore = name.indexOf(u'_');
    SelfName = underscore < 0 ? name : name.left(underscore);
    if (SaveName.isEmpty())
        SaveName = SelfName + u'_' + QString::number(ComponentTag(this));
    KeySaveName = QStringLiteral("Form@") + SaveName;
    // Without a configuration folder the store would land in the working folder.
    if (ConfigDir.isEmpty())
        return;
    try {
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
        ReadObj(TQuorPersistenceConfig::GetReader());
    } catch (...) {
    }
    // The reader is released even after a failure.
    TQuorPersistenceConfig::ReleaseReader();
}

void TQuorKeptForm::FirstShow() {
    if (!Designing())
        ReadKeptValues();
    // Placing follows reading, because ReadMasterObj sets FixedPosition.
    PlaceOnFirstShow();
    SetCommonInfo();
    TQuorTitleForm::DoShow();
    if (TQuorFmtLabel *label = LabelInfo()) {
        QFont plain = label->font();
        plain.setBold(false);
        plain.setItalic(false);
        label->setFont(plain);
        label->adjustSize();
        // Right-aligned with a margin of 30 logical pixels: 30 at 96 dpi, 45 at 144 dpi.
        label->move(width() - label->width() - qRound(logicalDpiX() * 30 / 96.0), 1);
    }
    DefaultCursor();
    FirstShowDesign();
    SkipDesign = true;
    // Later shows skip FirstShow until HasBeenShown is cleared.
    HasBeenShown = true;
}

void TQuorKeptForm::PlaceOnFirstShow() {
    const QRect main = MainRect();
    const QRect screen = ScreenRect();
    int left = x();
    int top = y();
    if (!FixedPosition) {
        // Centred on the main form from its own left edge, so that a main form on a second
        // monitor keeps its forms on that monitor.
        left = main.left() + (main.width() - width()) / 2;
        // The top is 120 logical pixels below the screen top, e.g. 150 at 120 dpi.
        top = qRound(logicalDpiY() * 120 / 96.0) + screen.top();
    }
    // On a screen of 0..767, a form 700 high at top 120 overruns and moves to 68. It never goes
    // above the screen top or left of the main form's left edge.
    if (top + height() > screen.bottom() + 1)
        top = qMax(screen.top(), screen.bottom() + 1 - height());
    if (left + width() > main.left() + main.width())
        left = qMax(main.left(), main.left() + main.width() - width());
    move(left, top);
}

// --- Close -----------------------------------------------------------------------------------

void TQuorKeptForm::WriteKeptValues() {
    if (ConfigDir.isEmpty())
        return;
    try {
        TQuorPersistenceConfig::SetPersistencePath(ConfigDir + SaveName);
        // WriteObj rethrows only EFdsError. That error becomes a warning here, and the close goes
        // on.
        WriteObj(TQuorPersistenceConfig::GetWriter());
    } catch (const EFdsError &error) {
        // The form still closes; the user hears that its layout was not kept (the store is
        // left as it was).
        QuorMessageDlgCall(error.Message(), QString(), mtWarning, mbOK, mbOK);
    } catch (...) {
    }
    // The writer is released on every path.
    TQuorPersistenceConfig::ReleaseWriter();
}

void TQuorKeptForm::DoClose() {
    // SkipDesignSaveOnClose suppresses one close only, since the next line resets it.
    if (!Designing() && !SkipDesignSaveOnClose)
        WriteKeptValues();
    SkipDesignSaveOnClose = false;
    // Set on every close, before the inherited close runs.
    ProgramSwitches().ColorPickLock = true;
    TQuorTitleForm::DoClose();
}

// A modal result ends the form through DoClose, so its values are saved too.
void TQuorKeptForm::CloseModal() { DoClose(); }
