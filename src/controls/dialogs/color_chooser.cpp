/*
 * Lets the user pick a colour from an editable grid of shades kept in a memory table and saved
 * beside the program. TShadeGrid only paints and navigates the table: its row is the table's
 * current record, its column is its own, and it reports selection, double-click and focus through
 * signals. TESelColor loads the table (or builds the default shades), follows the grid into its
 * colour edits and title bar, and edits cells from a dialog, the clipboard, the edits or a reset.
 * It writes the table back when destroyed. SelectColor makes a fresh window for each call and
 * frees it afterwards, and ChooseColor adds a program-wide lock around it.
 */
#include "controls/dialogs/color_chooser.h"

#include "controls/buttons/touch_buttons.h"
#include "controls/dialogs/color_dialog.h"
#include "controls/dialogs/message_dlg.h"
#include "controls/dialogs/picture_viewer.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "controls/forms/title_bar.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/data/field.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"
#include "platform/widgets/align_layout.h"
#include "platform/widgets/program_switches.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QRegularExpression>
#include <climits>
#include <optional>
#include <utility>

namespace {

constexpr int ClientWidth = 480;
// The whole window's size: with no border style the frame is only the border width, which the
// client rect below subtracts.
constexpr int ClientHeight = 261;
constexpr int PButtHeight = 45;

// The open chooser, if any; set by SelectColor and cleared by the destructor.
TESelColor *&TheSelColor() {
    static TESelColor *form = nullptr;
    return form;
}

QString BesideProgram(const QString &name) { return QDir(ProgramDir()).filePath(name); }

// Columns are stored in fields named C1, C2, …, so column 0 is "C1".
QString FieldName(int col) { return QStringLiteral("C%1").arg(col + 1); }

// Only the low 24 bits are shown, zero-padded to six upper-case digits; for example 255 reads
// "0000FF". The digits are the stored integer's own order.
QString SixHex(TColor color) { return QStringLiteral("%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper(); }

TPanel *MakePanel(QWidget *parent, const QString &name) { return NewFlatPanel(parent, name, true); }

TQuorGlassButton *MakeButton(QWidget *parent, const QString &name, TQuorButtonKind kind, const QString &hint) {
    auto *button = new TQuorGlassButton(parent, kind);
    button->setObjectName(name);
    button->SetCaptionVisible(false);
    button->SetModalResult(mrNone);
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A pasted line as a colour value: "#RRGGBB" (padded on the left to six digits) or the
// integer forms the program reads ("255", "$0000FF"); empty when it is neither.
std::optional<TColor> PastedColor(QString line) {
    bool ok = false;
    long long value = 0;
    if (line.startsWith(u'#')) {
        QString digits = line.mid(1);
        if (digits.size() < 6)
            digits = digits.rightJustified(6, u'0');
        // The pairs are swapped so the integer holds the blue pair highest. "#112233" becomes the
        // value 0x332211, and "#FF" pads to "0000FF" and becomes 0xFF0000.
        value = (digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2)).toLongLong(&ok, 16);
    } else if (line.startsWith(u'$')) {
        value = line.mid(1).toLongLong(&ok, 16);
    } else {
        value = line.toLongLong(&ok, 10);
    }
    // The range lets both signed and unsigned 32-bit text through. "-1" and "4294967295" both end
    // up as the same bit pattern after the cast through unsigned.
    if (!ok || value < INT_MIN || value > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<TColor>(static_cast<int>(static_cast<unsigned>(value)));
}

// The table's rows in its current order, read through a cursor of their own so that the
// table stays where it is; a missing or empty cell reads 0.
std::vector<std::array<TColor, ShadeColumns>> ShadeRowsOf(TFDMemTable *table) {
    std::vector<std::array<TColor, ShadeColumns>> rows;
    if (!table || !table->Active())
        return rows;
    int fields[ShadeColumns];
    for (int c = 0; c < ShadeColumns; ++c)
        fields[c] = table->FieldDefs().IndexOf(FieldName(c));
    const std::unique_ptr<TMemCursor> cursor = table->ReadingCursor();
    for (int position = 0; position < cursor->Count(); ++position) {
        const TRecordId id = cursor->At(position);
        std::array<TColor, ShadeColumns> row{};
        for (int c = 0; c < ShadeColumns; ++c) {
            if (fields[c] < 0)
                continue;
            const TValue &value = cursor->Value(id, fields[c]);
            // Only integer values are taken; null or other kinds leave the cell at 0.
            if (value.Is<long long>())
                row[c] = static_cast<TColor>(value.Get<long long>());
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

// ---------------------------------------------------------------- default shades

const TShadeTable &DefaultShades() {
    // Built once on first use. The first row is fixed; the rest are generated.
    static const TShadeTable shades = [] {
        TShadeTable table{};
        static constexpr TColor firstRow[ShadeColumns] = {
            0x282C28, 0x2B2B2F, 0x2C2828, 0x5D578B, 0xF7FBF8, 0xCFAF93, 0xFEF5E7, 0xC7CEF5, 0xD9DEDD, 0xE7EBFE,
            0x6D71FD, 0x50515B, 0x87F8FE, 0xDCA0BC, 0xFFFCE9, 0x77675B, 0x79FFE8, 0x82A735, 0xC4E4FF, 0x716D62};
        for (int c = 0; c < ShadeColumns; ++c)
            table[c] = firstRow[c];
        for (int r = 1; r < ShadeRows; ++r) {
            // Three near-greys, then one hue per column, each row lighter than the one above.
            for (int c = 0; c < 3; ++c) {
                // Example for row 1: the near-greys are 59, 62 and 65, the middle one with green 2
                // higher.
                const int level = 40 + r * 19 + c * 3;
                table[r * ShadeColumns + c] = FromQColor(QColor(level, level + (c == 1 ? 2 : 0), level));
            }
            for (int c = 3; c < ShadeColumns; ++c) {
                // Hues spread across 0–359 over the columns after the greys. Row 1 has saturation
                // 238 and value 87. Each later row loses 17 of saturation and gains 17 of value,
                // and value stops at 255 from row 11 on.
                const int hue = (c - 3) * 359 / (ShadeColumns - 3);
                const int saturation = 255 - r * 17;
                const int value = std::min(255, 70 + r * 17);
                table[r * ShadeColumns + c] = FromQColor(QColor::fromHsv(hue, saturation, value));
            }
        }
        return table;
    }();
    return shades;
}

// ---------------------------------------------------------------- the grid of shades

TShadeGrid::TShadeGrid(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GCulori"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShadeGrid::SetTable(TFDMemTable *table) {
    table_ = table;
    update();
}

void TShadeGrid::SetCell(int recNo, int col) {
    // An empty or closed table leaves selection untouched and emits nothing.
    if (!table_ || !table_->Active() || table_->RecordCount() == 0)
        return;
    col_ = std::clamp(col, 0, ShadeColumns - 1);
    // Both indexes are clamped, so arrow keys at an edge keep the cell where it is. The table's
    // current record is the grid's row.
    table_->SetRecNo(std::clamp(recNo, 1, table_->RecordCount()));
    update();
    emit CellSelected();
}

QRect TShadeGrid::CellRect(int recNo, int col) const {
    // With no open table, ShadeRows sets the row height so the black background still has a
    // layout.
    const int rows = table_ && table_->Active() ? std::max(1, table_->RecordCount()) : ShadeRows;
    // Edges come from multiplying before dividing, so the remainder is spread over the cells and
    // each cell's right edge is the next one's left.
    const int left = col * width() / ShadeColumns;
    const int right = (col + 1) * width() / ShadeColumns;
    const int top = (recNo - 1) * height() / rows;
    const int bottom = recNo * height() / rows;
    return QRect(left, top, right - left, bottom - top);
}

bool TShadeGrid::CellAt(const QPoint &point, int &recNo, int &col) const {
    if (!table_ || !table_->Active() || table_->RecordCount() == 0 || !rect().contains(point))
        return false;
    // The inverse of CellRect, clamped so a point on the last pixel still falls in the last column
    // or row.
    col = std::clamp(point.x() * ShadeColumns / std::max(1, width()), 0, ShadeColumns - 1);
    recNo = std::clamp(point.y() * table_->RecordCount() / std::max(1, height()) + 1, 1, table_->RecordCount());
    return true;
}

void TShadeGrid::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!table_ || !table_->Active() || table_->RecordCount() == 0)
        return;
    const int current = table_->RecNo();
    // Rows come from a separate cursor, so painting does not move the record the grid marks.
    const auto rows = ShadeRowsOf(table_);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < ShadeColumns; ++c)
            painter.fillRect(CellRect(r + 1, c).adjusted(0, 0, -1, -1), ToQColor(rows[r][c]));
    if (current >= 1) {
        // The current cell gets a white two-pixel frame and a dotted black one inside it, visible
        // on both light and dark shades.
        const QRect cell = CellRect(current, col_).adjusted(1, 1, -2, -2);
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRect(cell);
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(cell.adjusted(2, 2, -2, -2));
    }
}

void TShadeGrid::mousePressEvent(QMouseEvent *event) {
    // Focus is taken before the cell changes, so Entered is emitted for a click that brings focus
    // to the grid.
    setFocus(Qt::MouseFocusReason);
    int recNo = 0;
    int col = 0;
    if (CellAt(event->position().toPoint(), recNo, col))
        SetCell(recNo, col);
    QWidget::mousePressEvent(event);
}

void TShadeGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    int recNo = 0;
    int col = 0;
    if (event->button() == Qt::LeftButton && CellAt(event->position().toPoint(), recNo, col)) {
        SetCell(recNo, col);
        emit CellDoubleClicked();
    }
}

void TShadeGrid::keyPressEvent(QKeyEvent *event) {
    if (!table_ || !table_->Active()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int recNo = table_->RecNo();
    switch (event->key()) {
    case Qt::Key_Left: SetCell(recNo, col_ - 1); break;
    case Qt::Key_Right: SetCell(recNo, col_ + 1); break;
    case Qt::Key_Up: SetCell(recNo - 1, col_); break;
    case Qt::Key_Down: SetCell(recNo + 1, col_); break;
    case Qt::Key_Home: SetCell(recNo, 0); break;
    case Qt::Key_End: SetCell(recNo, ShadeColumns - 1); break;
    // Other keys go to the base class without being accepted here.
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void TShadeGrid::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    emit Entered();
}

// ---------------------------------------------------------------- the chooser

TESelColor::TESelColor(QWidget *owner) : TQuorKeptForm(owner) {
    setObjectName(QStringLiteral("ESelColor"));
    // The tag marks the form as movable on touch screens.
    SetComponentTag(this, TouchMovableFormTag);
    const QString caption = QStringLiteral("Alege culoare din paleta cu dublu click de mouse:");
    setWindowTitle(caption);
    SetCaption(caption);
    SetBorderStyle(bsNone);
    SetBorderWidth(5);
    SetColor(clGray);
    SetVisibleLabelInfo(false);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    tahoma.setBold(true);
    setFont(tahoma);
    if (TQuorTitleBar *bar = TitleBar()) {
        // As high as the forms palette it carries: a lower bar cuts off the palette's third row.
        bar->setFixedHeight(PaletteFrame);
        bar->SetStartColor(clGray);
        bar->SetEndColor(clGray);
    }
    MakeEditFormTitleBar();
    const QMargins frame = contentsMargins();
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    setMinimumWidth(325);
    setMinimumHeight(244);
    setMaximumHeight(600);
    // Without a border the client area is the whole window; the border width keeps the
    // contents off its edges.
    resize(ClientWidth, ClientHeight);
    const QRect client(frame.left(), frame.top() + titleHeight, ClientWidth - frame.left() - frame.right(),
                       ClientHeight - titleHeight - frame.top() - frame.bottom());

    PGrile = MakePanel(this, QStringLiteral("PGrile"));
    PGrile->setGeometry(client);
    SetAlign(PGrile, alClient);
    auto *panel2 = MakePanel(PGrile, QStringLiteral("Panel2"));
    panel2->setGeometry(0, 0, client.width(), client.height());
    SetAlign(panel2, alClient);

    PButt = MakePanel(panel2, QStringLiteral("PButt"));
    PButt->setGeometry(0, 0, client.width(), PButtHeight);
    SetAlign(PButt, alTop);
    // The filter catches double-clicks on the button strip, which save the palette as default
    // colours.
    PButt->installEventFilter(this);
    BEdit = MakeButton(PButt, QStringLiteral("BEdit"), mkEdit, QStringLiteral("Edit culoare"));
    BEdit->setGeometry(2, 2, 44, 41);
    SetAlign(BEdit, alLeft);
    Panel1 = MakePanel(PButt, QStringLiteral("Panel1"));
    Panel1->SetBevelOuter(bvRaised);
    Panel1->setGeometry(48, 2, 228, 41);
    auto *labelInteger = new QLabel(QStringLiteral("Integer"), Panel1);
    labelInteger->setGeometry(6, 2, 85, 14);
    auto *labelHex = new QLabel(QStringLiteral("RGB Hexa"), Panel1);
    labelHex->setGeometry(98, 2, 72, 14);
    eCuloare = new TQuorActiveEdit(Panel1);
    eCuloare->setObjectName(QStringLiteral("eCuloare"));
    eCuloare->setToolTip(QStringLiteral("Culoare, decimal"));
    eCuloare->setGeometry(6, 17, 85, 21);
    Hex = new TQuorActiveEdit(Panel1);
    Hex->setObjectName(QStringLiteral("Hex"));
    Hex->setToolTip(QStringLiteral("Culoare, hexa"));
    Hex->setMaxLength(6);
    Hex->setGeometry(98, 17, 72, 21);
    BPick = MakeButton(Panel1, QStringLiteral("BPick"), mkRubic2, QStringLiteral("Alege culori de pe imagini"));
    BPick->SetCaption(QStringLiteral("Pick#colors"));
    BPick->setGeometry(176, 1, 48, 39);
    BClose = MakeButton(PButt, QStringLiteral("BClose"), mkXRosu, QString());
    BClose->SetModalResult(mrClose);
    BClose->SetCancel(true);
    BClose->setGeometry(client.width() - 46, 2, 44, 41);
    SetAlign(BClose, alRight);
    BColor = MakeButton(PButt, QStringLiteral("BColor"), mkOK, QStringLiteral("Culoare celula curenta"));
    BColor->setGeometry(client.width() - 46 - 83, 2, 83, 41);
    SetAlign(BColor, alRight);

    GCulori = new TShadeGrid(panel2);
    GCulori->setGeometry(0, PButtHeight, client.width(), client.height() - PButtHeight);
    SetAlign(GCulori, alClient);
    // The grid's context menu: each action works on the current cell or the whole palette.
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    Menu->addAction(QStringLiteral("Culoare"), this, [this] { EditCell(); });
    Menu->addAction(QStringLiteral("Copy"), this, [this] { CopyCell(); });
    Menu->addAction(QStringLiteral("Paste"), this, [this] { PasteCells(); });
    Menu->addAction(QStringLiteral("Undo"), this, [this] { UndoCell(); });
    Menu->addAction(QStringLiteral("Reset paleta"), this, [this] { ResetPalette(); });
    Menu->addAction(QStringLiteral("Undo reset"), this, [this] { UndoReset(); });
    GCulori->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GCulori, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Menu->popup(GCulori->mapToGlobal(at)); });

    connect(GCulori, &TShadeGrid::CellSelected, this, [this] { FollowGrid(); });
    connect(GCulori, &TShadeGrid::Entered, this, [this] {
        // Re-entering the grid follows it only when the cell has changed since the last follow, so
        // a plain refocus does not repaint the colours.
        if (followed_ != QPoint(GCulori->Col(), CDCulori->RecNo()))
            FollowGrid();
    });
    connect(GCulori, &TShadeGrid::CellDoubleClicked, this, [this] { EditCell(); });
    connect(Hex, &QLineEdit::textEdited, this, [this](const QString &text) { HexChanged(text); });
    connect(eCuloare, &QLineEdit::editingFinished, this, [this] { DecimalChanged(); });
    connect(BEdit, &TButtonControl::OnClick, this, [this] { BEditClick(); });
    connect(BPick, &TButtonControl::OnClick, this, [this] { BPickClick(); });
    connect(BColor, &TButtonControl::OnClick, this, [this] { BColorClick(); });

    // The table must exist before the grid is bound to it; LoadShades always leaves one in
    // CDCulori.
    LoadShades();
    GCulori->SetTable(CDCulori.get());
}

TESelColor::~TESelColor() {
    // Saving here covers every way the window goes, since SelectColor deletes it after the modal
    // run.
    SaveOnClose();
    if (TheSelColor() == this)
        TheSelColor() = nullptr;
}

void TESelColor::LoadShades() {
    CDCulori = std::make_unique<TFDMemTable>();
    const QString file = BesideProgram(QStringLiteral("Colors.dat"));
    bool loaded = false;
    if (QFile::exists(file)) {
        try {
            CDCulori->LoadFromFile(file);
            // The file is used only if it has Cod and every colour column; otherwise it counts as
            // not loaded.
            loaded = CDCulori->Active() && CDCulori->FindField(QStringLiteral("Cod"));
            for (int c = 0; loaded && c < ShadeColumns; ++c)
                loaded = CDCulori->FindField(FieldName(c)) != nullptr;
        } catch (const std::exception &) {
            loaded = false;
        }
        if (!loaded) {
            // A damaged or foreign file: the default shades replace it at the next closing.
            CDCulori = std::make_unique<TFDMemTable>();
        }
    }
    if (!loaded) {
        // Also reached when no file exists, so a first run starts from the default shades.
        FillDefaults();
    } else {
        // Black is held as 1.
        for (CDCulori->Last(); CDCulori->RecNo() >= 1; CDCulori->Prior()) {
            for (int c = 0; c < ShadeColumns; ++c) {
                TField *field = CDCulori->FieldByName(FieldName(c));
                if (!field->IsNull() && field->AsInteger() == 0) {
                    CDCulori->Edit();
                    field->SetAsInteger(1);
                    CDCulori->Post();
                }
            }
            if (CDCulori->RecNo() == 1)
                break;
        }
    }
    // The Cod index orders rows by their creation number, for the loaded table as well as the
    // default one.
    if (CDCulori->IndexDefs().IndexOf(QStringLiteral("Cod")) < 0)
        CDCulori->AddIndex(QStringLiteral("Cod"), QStringLiteral("Cod"));
    CDCulori->SetIndexName(QStringLiteral("Cod"));
    CDCulori->First();
}

void TESelColor::FillDefaults() {
    for (int c = 0; c < ShadeColumns; ++c)
        CDCulori->FieldDefs().Add(FieldName(c), TFieldType::ftInteger);
    CDCulori->FieldDefs().Add(QStringLiteral("Cod"), TFieldType::ftInteger);
    CDCulori->CreateDataSet();
    const TShadeTable &shades = DefaultShades();
    for (int r = 0; r < ShadeRows; ++r) {
        std::vector<TValue> row;
        for (int c = 0; c < ShadeColumns; ++c)
            row.emplace_back(static_cast<int>(shades[r * ShadeColumns + c]));
        // Cod counts rows from 0 in their default order.
        row.emplace_back(r);
        CDCulori->AppendRecord(row);
    }
}

TColor TESelColor::CellAt(int col) const {
    // Out of range, closed or empty tables read 0, which the rest of the form treats as no colour.
    if (!CDCulori->Active() || CDCulori->RecordCount() == 0 || col < 0 || col >= ShadeColumns)
        return 0;
    const TField *field = CDCulori->FieldByName(FieldName(col));
    return field->IsNull() ? 0 : static_cast<TColor>(field->AsInteger());
}

TColor TESelColor::CellColor() const { return CellAt(GCulori->Col()); }

void TESelColor::SetCellAt(int col, TColor V) {
    if (!CDCulori->Active() || CDCulori->RecordCount() == 0 || col < 0 || col >= ShadeColumns)
        return;
    CDCulori->Edit();
    // Writes to the current record, so callers move the record first when they want another row.
    CDCulori->FieldByName(FieldName(col))->SetAsInteger(static_cast<int>(V));
    CDCulori->Post();
    GCulori->update();
}

void TESelColor::SetCell(TColor V) { SetCellAt(GCulori->Col(), V); }

void TESelColor::SetCurrentColor(TColor V) {
    SetColor(V);
    BColor->SetGlyph_MaskColor(V);
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->SetStartColor(V);
        bar->SetEndColor(V);
        bar->SetTitleColor(ContrastTextColor(V));
    }
    update();
}

void TESelColor::FollowGrid() {
    if (!CDCulori->Active() || CDCulori->RecordCount() == 0)
        return;
    const TColor V = CellColor();
    // followed_ records which cell was last followed, for the focus check in the constructor.
    followed_ = QPoint(GCulori->Col(), CDCulori->RecNo());
    // Hex's signals stay blocked while the edits are rewritten, so setting its text cannot
    // re-enter HexChanged.
    const QSignalBlocker blockHex(Hex);
    eCuloare->setText(QString::number(V));
    if (V == Color())
        return;
    SetCurrentColor(V);
    if (!SkipDataCh)
        Hex->setText(SixHex(V));
    // The edits stand on the current colour, written in its contrasting colour.
    for (TQuorActiveEdit *edit : {eCuloare.data(), Hex.data()}) {
        edit->SetColor(V);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Text, ToQColor(ContrastTextColor(V)));
        edit->setPalette(palette);
    }
}

void TESelColor::LocateStartColor() {
    CDCulori->First();
    const int rows = CDCulori->RecordCount();
    // The search is column by column, top to bottom, and takes the first cell equal to the
    // starting colour.
    for (int c = 0; c < ShadeColumns; ++c) {
        for (int r = 1; r <= rows; ++r) {
            CDCulori->SetRecNo(r);
            if (CellAt(c) == Culoare) {
                LastX = c;
                GCulori->SetCell(r, c);
                return;
            }
        }
    }
    LastX = 0;
    // No match: the last row of the first column is selected, though the current colour still
    // shows the caller's value.
    GCulori->SetCell(rows, 0);
}

void TESelColor::DoShow() {
    TQuorKeptForm::DoShow();
    // Centred on the main form, on whichever monitor it stands.
    if (const QWidget *main = MainForm(); main && main != this)
        move(main->x() + (main->width() - width()) / 2, main->y() + (main->height() - height()) / 2);
    // A starting 0 is looked up as 1, matching how black is stored in the table.
    if (Culoare == 0)
        Culoare = 1;
    GCulori->setFocus(Qt::OtherFocusReason);
    LocateStartColor();
    if (!Titlu.isEmpty()) {
        const QString caption = Titlu + QStringLiteral(" - ") + GetCaption();
        setWindowTitle(caption);
        SetCaption(caption);
    }
    // The form shows the caller's colour even if the selected cell holds another.
    SetCurrentColor(Culoare);
    Hex->setText(SixHex(CellColor()));
    eCuloare->setText(QString::number(CellColor()));
}

void TESelColor::EditCell() {
    const int col = GCulori->Col();
    if (col < 0 || col >= ShadeColumns)
        return;
    // The old value is kept for Undo before the dialog's choice overwrites the cell.
    LastCuloare = CellAt(col);
    SetCellAt(col, PickColorDialog(LastCuloare));
    Hex->setText(SixHex(CellColor()));
    FollowGrid();
}

void TESelColor::CopyCell() { QApplication::clipboard()->setText(QString::number(CellColor())); }

void TESelColor::PasteCells() {
    int col = GCulori->Col();
    if (col < 0 || col >= ShadeColumns)
        return;
    const QStringList lines = QApplication::clipboard()->text().split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Lines fill the current column downward from the current record and wrap to the first record
    // of the next column. Example: three lines pasted at the last row of column 2 land on that
    // cell, then rows 1 and 2 of column 3. Lines that are empty or not a colour are skipped.
    for (QString line : lines) {
        if (col >= ShadeColumns)
            break;
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        const std::optional<TColor> value = PastedColor(line);
        if (!value)
            continue;
        LastCuloare = CellAt(col);
        SetCellAt(col, *value);
        if (CDCulori->RecNo() >= CDCulori->RecordCount()) {
            ++col;
            CDCulori->First();
        } else {
            CDCulori->Next();
        }
    }
    // The grid is left on the cell after the last one written, kept within the last column.
    GCulori->SetCell(CDCulori->RecNo(), std::min(col, ShadeColumns - 1));
}

void TESelColor::UndoCell() {
    if (GCulori->Col() >= 0 && GCulori->Col() < ShadeColumns) {
        // Restores only the single value kept in LastCuloare, and writes it into whichever cell is
        // current now.
        SetCell(LastCuloare);
        FollowGrid();
    }
}

void TESelColor::ResetPalette() {
    if (QuorMessageDlg(QStringLiteral("Resetez paleta?"), QString(), mtConfirmation, 0, mbYes,
                       TMsgDlgButtons(mbYes) | mbNo) != mrYes)
        return;
    // The whole table is saved first so UndoReset can load it back.
    CDCulori->SaveToFile(BesideProgram(QStringLiteral("LastColors.dat")));
    const TShadeTable &shades = DefaultShades();
    CDCulori->DisableControls();
    // The guard re-enables the table's controls on every exit from this method.
    const auto enable = qScopeGuard([this] { CDCulori->EnableControls(); });
    CDCulori->First();
    // Only rows present in both the table and the default set are reset; any extra rows keep their
    // colours.
    for (int r = 0; r < ShadeRows && r < CDCulori->RecordCount(); ++r) {
        CDCulori->SetRecNo(r + 1);
        CDCulori->Edit();
        for (int c = 0; c < ShadeColumns; ++c)
            CDCulori->FieldByName(FieldName(c))->SetAsInteger(static_cast<int>(shades[r * ShadeColumns + c]));
        CDCulori->Post();
    }
    GCulori->update();
    GCulori->setFocus(Qt::OtherFocusReason);
    FollowGrid();
}

void TESelColor::UndoReset() {
    const QString file = BesideProgram(QStringLiteral("LastColors.dat"));
    if (!QFile::exists(file))
        return;
    try {
        // Replaces the table's contents with the saved copy; a load error reports the file and
        // changes nothing further.
        CDCulori->LoadFromFile(file);
    } catch (const std::exception &) {
        ShowErrorBox(FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlNuPotIncarcaSFormatNecunoscut),
                                        {DoubledBackslashes(file)}));
        return;
    }
    // Rebinding repaints the grid, and SetCell re-selects within the reloaded rows.
    GCulori->SetTable(CDCulori.get());
    GCulori->SetCell(CDCulori->RecNo(), GCulori->Col());
}

void TESelColor::BEditClick() {
    // Changes only the form's current colour; no cell is written.
    const TColor chosen = PickColorDialog(Color());
    if (chosen != Color())
        SetCurrentColor(chosen);
}

void TESelColor::BPickClick() { PickScreenColor(); }

void TESelColor::BColorClick() {
    // The form's colour is the result. Stored black, 1, goes back to the caller as 0.
    Culoare = Color() == 1 ? 0 : Color();
    SetModalResult(mrOk);
}

void TESelColor::SaveDefaultColors() {
    QByteArray text;
    for (const auto &row : ShadeRowsOf(CDCulori.get())) {
        for (TColor color : row)
            text += QByteArray::number(color) + ',';
        // Each row's values end with a comma, and rows are separated by a blank line.
        text += "\r\n\r\n";
    }
    AtomicWriteFile(BesideProgram(QStringLiteral("DefaultColors.dat")), text);
}

void TESelColor::HexChanged(const QString &text) {
    SkipDataCh = true;
    const auto done = qScopeGuard([this] { SkipDataCh = false; });
    bool ok = false;
    const uint value = text.toUInt(&ok, 16);
    // Empty or non-hex text leaves the cell as it is, so a partly typed value does nothing.
    if (!ok || text.isEmpty())
        return;
    SetCell(static_cast<TColor>(value));
    FollowGrid();
}

void TESelColor::DecimalChanged() {
    bool ok = false;
    const int value = eCuloare->text().trimmed().toInt(&ok);
    // Fires when editing finishes. An unparsable or unchanged value writes nothing.
    if (!ok || static_cast<TColor>(value) == CellColor())
        return;
    SetCell(static_cast<TColor>(value));
    Hex->setText(SixHex(CellColor()));
    FollowGrid();
}

bool TESelColor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == PButt && event->type() == QEvent::MouseButtonDblClick)
        SaveDefaultColors();
    return TQuorKeptForm::eventFilter(watched, event);
}

void TESelColor::SaveOnClose() {
    // Runs at most once per window, even if called again.
    if (saved_ || !CDCulori)
        return;
    saved_ = true;
    const QString file = BesideProgram(QStringLiteral("Colors.dat"));
    try {
        if (QFile::exists(file)) {
            const QString backup = file + QStringLiteral("$$");
            // The previous file becomes the "$$" backup only when any older backup could be
            // removed first.
            if (!QFile::exists(backup) || QFile::remove(backup))
                QFile::rename(file, backup);
        }
        CDCulori->SaveToFile(file);
    } catch (const std::exception &) {
        // The previous shades stay in the backup.
    }
}

// ---------------------------------------------------------------- program-wide routines

TESelColor *SelColorForm() { return TheSelColor(); }

TColor SelectColor(TColor Culoare, const QString &Titlu) {
    auto *form = new TESelColor(nullptr);
    TheSelColor() = form;
    // The window is freed on every return path; its destructor saves the palette and clears the
    // open-chooser slot.
    const auto release = qScopeGuard([form] { delete form; });
    form->Culoare = Culoare;
    form->Titlu = Titlu;
    // Only an OK close returns the picked colour; any other result gives back the caller's value.
    return form->ShowModal() == mrOk ? form->Culoare : Culoare;
}

TColor ChooseColor(TColor Culoare) {
    // While the switch is set, the colour comes back unchanged without a window.
    if (ProgramSwitches().ColorPickLock)
        return Culoare;
    // The switch is cleared after the run, whatever the result.
    const auto unlock = qScopeGuard([] { ProgramSwitches().ColorPickLock = false; });
    return SelectColor(Culoare, QString());
}

void InstallColorChooser() {
    // The switch is set when the hooks are installed, and both hooks route through this file's
    // routines.
    ProgramSwitches().ColorPickLock = true;
    SetChooseColorHook([](TColor color) { return ChooseColor(color); });
    SetSelectColorHook([](TColor color, const QString &title) { return SelectColor(color, title); });
}
