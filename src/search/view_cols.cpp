/*
 * A dialog for designing a view's extra columns. It has join tables, each either a named table or
 * a replacing SQL with an alias and a join condition, and new columns, each with an alias, a
 * display name and an expression. Design is the single model: the grids and the three SQL editors
 * are filled from it, and their edits write back while loading_ is off. currentColumn_ and
 * currentJoin_ say which rows the editors show. On first show it reads the design file and
 * collects the available columns from the server into a tree; double-clicking a leaf adds a
 * column. Save checks the aliases, then writes the file.
 */
#include "search/view_cols.h"

#include "controls/dialogs/message_dlg.h"
#include "controls/forms/title_bar.h"
#include "search/dialog_caption.h"
#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/sql_executor.h"
#include "platform/data/value_convert.h"
#include "search/sql_editor.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Cap on the length shown for columns found by probing a join's SQL.
constexpr int MaxLength = 4000;

const QStringList &ExpressionKeywords() {
    static const QStringList words{QStringLiteral("Select"),     QStringLiteral("From"),       QStringLiteral("Where"),
                                   QStringLiteral("Inner join"), QStringLiteral("Outer join"), QStringLiteral("join"),
                                   QStringLiteral("Order by"),   QStringLiteral("Group by")};
    return words;
}

// The join SQL editor offers the expression keywords plus the global start and stop period
// expressions.
QStringList JoinKeywords() {
    QStringList words = ExpressionKeywords();
    words << QStringLiteral("PKG_GLOBALS.DATASTART") << QStringLiteral("PKG_GLOBALS.DATASTOP")
          << QStringLiteral("PKG_GLOBALS.ANSTART") << QStringLiteral("PKG_GLOBALS.LUNASTART")
          << QStringLiteral("PKG_GLOBALS.ANSTART*12+PKG_GLOBALS.LUNASTART") << QStringLiteral("PKG_GLOBALS.ANSTOP")
          << QStringLiteral("PKG_GLOBALS.LUNASTOP") << QStringLiteral("PKG_GLOBALS.ANSTOP*12+PKG_GLOBALS.LUNASTOP");
    return words;
}

// Both margins are set to zero width, the text is UTF-8 and long lines wrap.
QsciScintilla *MakeSqlEditor(QWidget *parent, const QString &name) {
    auto *editor = new QsciScintilla(parent);
    editor->setObjectName(name);
    auto *lexer = new QsciLexerSQL(editor);
    lexer->setDefaultFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9));
    editor->setLexer(lexer);
    editor->setUtf8(true);
    editor->setMarginWidth(0, 0);
    editor->setMarginWidth(1, 0);
    editor->setWrapMode(QsciScintilla::WrapWord);
    return editor;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QString &hint = {}) {
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    if (!hint.isEmpty())
        button->setToolTip(hint);
    return button;
}

QLabel *BoldLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Turns a probed field type into the type name shown in the tree's tooltip. Types not listed fall
// back to VARCHAR2.
QString TypeName(TFieldType type, bool postgreSQL) {
    switch (type) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        return QStringLiteral("NUMBER");
    case TFieldType::ftDate:
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp:
        return QStringLiteral("DATE");
    case TFieldType::ftBlob:
        return postgreSQL ? QStringLiteral("VARCHAR2") : QStringLiteral("BLOB");
    case TFieldType::ftWideMemo:
        return QStringLiteral("NCLOB");
    default:
        return QStringLiteral("VARCHAR2");
    }
}

TModalResult Ask(const QString &text) {
    return QuorMessageDlg(text, QString(), mtConfirmation, 0, mbYes, TMsgDlgButtons(mbYes | mbNo));
}

void ShowError(const QString &text) { QuorMessageDlg(text, QString(), mtError, 0, mbOK, TMsgDlgButtons(mbOK)); }

// Only ASCII letters count, so any accented letter in an alias is reported as a special character.
bool IsLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

}  // namespace

// Checks run in order for each column. The reserved "UNITAR" or a repeated alias, compared in
// upper case before trimming, adds one message and stops the scan. Example: "Total" then "TOTAL"
// stops at the second. "ab" is under 5 characters, "1abcd" does not start with a letter, and
// "ab-cd" reports "-". A blank alias is still recorded as seen, so a second blank one counts as a
// repeat.
QStringList AliasMessages(const std::vector<TViewExtraColumn> &columns) {
    const auto text = [](TmlText *TMl1::*name, const QStringList &values) {
        return FormatPlaceholders(TextOf(Ml1, name), values);
    };
    QStringList messages;
    QStringList seen;
    for (const TViewExtraColumn &column : columns) {
        const QString upper = column.Alias.toUpper();
        if (upper == u"UNITAR") {
            messages << TextOf(Ml1, &TMl1::mlUnitarEsteUnNumeRezervatGasesteAltNume);
            break;
        }
        if (seen.contains(upper)) {
            messages << text(&TMl1::mlAliasurileTrebuieSaFieUniceColoanaS, {column.Expr});
            break;
        }
        seen << upper;
        const QString alias = column.Alias.trimmed();
        if (alias.isEmpty()) {
            messages << text(&TMl1::mlAlegeUnAliasColoanaS, {column.Expr});
            continue;
        }
        if (alias.size() < 5)
            messages << text(&TMl1::mlAliasulTrebuieSaAibaMinim5CaractereColoanaS, {alias});
        if (!IsLetter(alias[0]))
            messages << text(&TMl1::mlAliasulTrebuieSaInceapaCuOLiteraColoanaS, {alias});
        // Each offending character adds its own message, so "a-b-cde" reports "-" twice.
        for (qsizetype i = 1; i < alias.size(); ++i) {
            const QChar c = alias[i];
            if (!IsLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_')
                messages << text(&TMl1::mlAliasulNuPoateContineCaractereSpecialeColoanaS, {QString(c), alias});
        }
    }
    return messages;
}

// Adjusts the caption text to stay readable on the form's colour.
void TFrmViewCols::Loaded() {
    TQuorDBEditForm::Loaded();
    MakeCaptionReadable(TitleBar(), Color());
}

TFrmViewCols::TFrmViewCols(QWidget *owner) : TQuorDBEditForm(owner) {
    setObjectName(QStringLiteral("FrmViewCols"));
    setWindowTitle(QStringLiteral("Coloane suplimentare VIEW"));
    SetCaption(QStringLiteral("Coloane suplimentare VIEW"));
    if (TQuorTitleBar *bar = TitleBar()) {
        bar->AllowGrayed = false;
    }
    SetVisibleLabelInfo(false);
    // No completion list opens in this dialog; the editors still learn aliases.
    SQLProposalsOff() = true;
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;
    auto *layout = new QVBoxLayout(this);
    // The top margin leaves room for the title bar.
    layout->setContentsMargins(6, titleHeight + 6, 6, 6);

    auto *bar = new QHBoxLayout;
    auto *lblFisierImport = new QLabel(QStringLiteral("Fisier import"), this);
    lblFisierImport->setObjectName(QStringLiteral("lblFisierImport"));
    bar->addWidget(lblFisierImport);
    cboFile = new QComboBox(this);
    cboFile->setObjectName(QStringLiteral("cboFile"));
    cboFile->setMinimumWidth(240);
    bar->addWidget(cboFile);
    bImport = MakeButton(this, QStringLiteral("bImport"), QStringLiteral("Importa"));
    bImport->setEnabled(false);
    bar->addWidget(bImport);
    bar->addStretch(1);
    // Completion stays off in this dialog; the box is kept hidden and unticked.
    ChkProposal = new QCheckBox(QStringLiteral("Autocomplete enabled"), this);
    ChkProposal->setObjectName(QStringLiteral("ChkProposal"));
    ChkProposal->setChecked(false);
    ChkProposal->hide();
    BtnOK = MakeButton(this, QStringLiteral("BtnOK"), QStringLiteral("O&K"));
    BClose = MakeButton(this, QStringLiteral("BClose"), QStringLiteral("Renunta"));
    bar->addWidget(BtnOK);
    bar->addWidget(BClose);
    layout->addLayout(bar);

    PS2 = new QSplitter(Qt::Horizontal, this);
    PS2->setObjectName(QStringLiteral("PS2"));
    layout->addWidget(PS2, 1);
    auto *left = new QWidget(PS2);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(BoldLabel(QStringLiteral("Coloane disponibile"), left));
    tree = new QTreeWidget(left);
    tree->setObjectName(QStringLiteral("tree"));
    tree->setHeaderHidden(true);
    leftLayout->addWidget(tree);

    Pall = new QSplitter(Qt::Vertical, PS2);
    Pall->setObjectName(QStringLiteral("Pall"));
    PTop = new QWidget(Pall);
    PTop->setObjectName(QStringLiteral("PTop"));
    auto *topLayout = new QVBoxLayout(PTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    PTopSplit = new QSplitter(Qt::Vertical, PTop);
    topLayout->addWidget(PTopSplit);
    PJoinuri = new QWidget(PTopSplit);
    PJoinuri->setObjectName(QStringLiteral("PJoinuri"));
    auto *joins = new QHBoxLayout(PJoinuri);
    joins->setContentsMargins(0, 0, 0, 0);
    auto *joinLeft = new QVBoxLayout;
    joinLeft->addWidget(BoldLabel(QStringLiteral("Descriere tabele pentru JOIN"), PJoinuri));
    auto *joinButtons = new QHBoxLayout;
    joinTableAddBtn = MakeButton(PJoinuri, QStringLiteral("joinTableAddBtn"), QStringLiteral("+"));
    joinTableDelBtn = MakeButton(PJoinuri, QStringLiteral("joinTableDelBtn"), QStringLiteral("-"));
    BUp = MakeButton(PJoinuri, QStringLiteral("BUp"), QStringLiteral("\u25B2"), QStringLiteral("Muta coloana in sus"));
    BDown = MakeButton(PJoinuri, QStringLiteral("BDown"), QStringLiteral("\u25BC"), QStringLiteral("Muta coloana in jos"));
    for (QPushButton *button : {joinTableAddBtn, joinTableDelBtn, BUp, BDown}) {
        button->setFixedWidth(28);
        joinButtons->addWidget(button);
    }
    joinButtons->addStretch(1);
    joinLeft->addLayout(joinButtons);
    GJoin = new QTableWidget(0, 2, PJoinuri);
    GJoin->setObjectName(QStringLiteral("GJoin"));
    GJoin->setHorizontalHeaderLabels({QStringLiteral("Tabela de JOIN"), QStringLiteral("Alias")});
    GJoin->horizontalHeader()->setStretchLastSection(true);
    GJoin->setSelectionBehavior(QAbstractItemView::SelectRows);
    GJoin->setSelectionMode(QAbstractItemView::SingleSelection);
    joinLeft->addWidget(GJoin);
    joins->addLayout(joinLeft, 2);
    auto *joinRight = new QVBoxLayout;
    auto *condHead = new QHBoxLayout;
    condHead->addWidget(BoldLabel(QStringLiteral("Descriere conditii de JOIN"), PJoinuri), 1);
    BCols = MakeButton(PJoinuri, QStringLiteral("BCols"), QStringLiteral("Coloane"),
                       QStringLiteral("Reincarca coloanele disponibile"));
    condHead->addWidget(BCols);
    joinRight->addLayout(condHead);
    MemoS = MakeSqlEditor(PJoinuri, QStringLiteral("MemoS"));
    joinRight->addWidget(MemoS);
    joins->addLayout(joinRight, 3);
    auto *sqlPanel = new QWidget(PTopSplit);
    auto *sqlLayout = new QVBoxLayout(sqlPanel);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->addWidget(BoldLabel(QStringLiteral("SQL care inlocuieste tabela de JOIN"), sqlPanel));
    MSQL = MakeSqlEditor(sqlPanel, QStringLiteral("MSQL"));
    sqlLayout->addWidget(MSQL);

    PColumns = new QWidget(Pall);
    PColumns->setObjectName(QStringLiteral("PColumns"));
    auto *columnsLayout = new QVBoxLayout(PColumns);
    columnsLayout->setContentsMargins(0, 0, 0, 0);
    PColumnsSplit = new QSplitter(Qt::Horizontal, PColumns);
    columnsLayout->addWidget(PColumnsSplit);
    auto *gridPanel = new QWidget(PColumnsSplit);
    auto *gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto *colHead = new QHBoxLayout;
    colHead->addWidget(BoldLabel(QStringLiteral("Coloane noi"), gridPanel), 1);
    bAdd = MakeButton(gridPanel, QStringLiteral("bAdd"), QStringLiteral("+"));
    bDel = MakeButton(gridPanel, QStringLiteral("bDel"), QStringLiteral("-"));
    bAdd->setFixedWidth(28);
    bDel->setFixedWidth(28);
    colHead->addWidget(bAdd);
    colHead->addWidget(bDel);
    gridLayout->addLayout(colHead);
    auto *filterRow = new QHBoxLayout;
    filterRow->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
        GFilter[i] = new QLineEdit(gridPanel);
        GFilter[i]->setObjectName(QStringLiteral("GFilter%1").arg(i));
        GFilter[i]->setPlaceholderText(QStringLiteral("filtru"));
        connect(GFilter[i], &QLineEdit::textChanged, this, &TFrmViewCols::ApplyGridFilter);
        filterRow->addWidget(GFilter[i]);
    }
    gridLayout->addLayout(filterRow);
    oGrid = new QTableWidget(0, 2, gridPanel);
    oGrid->setObjectName(QStringLiteral("oGrid"));
    oGrid->setHorizontalHeaderLabels({QStringLiteral("Alias"), QStringLiteral("Display")});
    oGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    oGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    oGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLayout->addWidget(oGrid);
    PExp = new QWidget(PColumnsSplit);
    PExp->setObjectName(QStringLiteral("PExp"));
    auto *expLayout = new QVBoxLayout(PExp);
    expLayout->setContentsMargins(0, 0, 0, 0);
    LExpresie = BoldLabel(QStringLiteral("Descriere expresie pentru coloana: "), PExp);
    expLayout->addWidget(LExpresie);
    MExpresie = MakeSqlEditor(PExp, QStringLiteral("MExpresie"));
    expLayout->addWidget(MExpresie);

    // Double-clicks on the viewports are watched; eventFilter acts only on MExpresie and MSQL.
    for (QsciScintilla *editor : {MemoS, MSQL, MExpresie})
        editor->viewport()->installEventFilter(this);

    connect(cboFile, &QComboBox::currentIndexChanged, this, [this](int index) { bImport->setEnabled(index >= 0); });
    connect(bImport, &QPushButton::clicked, this, &TFrmViewCols::Import);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmViewCols::Save);
    connect(BClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(BCols, &QPushButton::clicked, this, [this] { GetColsFromDB(true); });
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *node) { PickColumn(node); });
    // Appends an empty column. Selecting the new row triggers currentCellChanged, which loads its
    // expression into the editor.
    connect(bAdd, &QPushButton::clicked, this, [this] {
        Design.Columns.push_back({});
        LoadTables();
        oGrid->selectRow(static_cast<int>(Design.Columns.size()) - 1);
    });
    // currentColumn_ is reset before the reload, so the editor's textChanged cannot write into a
    // shifted row.
    connect(bDel, &QPushButton::clicked, this, [this] {
        const int row = oGrid->currentRow();
        if (row < 0 || row >= static_cast<int>(Design.Columns.size()))
            return;
        Design.Columns.erase(Design.Columns.begin() + row);
        currentColumn_ = -1;
        LoadTables();
    });
    connect(joinTableAddBtn, &QPushButton::clicked, this, [this] {
        TViewExtraJoin join;
        // New joins are numbered one past the current count; readDesignFromFile continues the
        // numbering in the same way.
        join.Cod = static_cast<int>(Design.Joins.size()) + 1;
        Design.Joins.push_back(join);
        LoadTables();
        GJoin->selectRow(static_cast<int>(Design.Joins.size()) - 1);
    });
    connect(joinTableDelBtn, &QPushButton::clicked, this, [this] {
        const int row = GJoin->currentRow();
        if (row < 0 || row >= static_cast<int>(Design.Joins.size()))
            return;
        Design.Joins.erase(Design.Joins.begin() + row);
        currentJoin_ = -1;
        LoadTables();
    });
    connect(oGrid, &QTableWidget::currentCellChanged, this, [this] { ColumnRowChanged(); });
    connect(GJoin, &QTableWidget::currentCellChanged, this, [this] { JoinRowChanged(); });
    // LoadTables' setItem calls fire cellChanged too, which is why loading_ is checked. Text is
    // cut to 50 characters, and renaming the current row's alias also updates the expression
    // label.
    connect(oGrid, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (loading_ || row >= static_cast<int>(Design.Columns.size()))
            return;
        const QString text = oGrid->item(row, col)->text().left(50);
        (col == 0 ? Design.Columns[row].Alias : Design.Columns[row].Display) = text;
        if (col == 0 && row == currentColumn_)
            LExpresie->setText(QStringLiteral("Descriere expresie pentru coloana: ") + text);
    });
    connect(GJoin, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (loading_ || row >= static_cast<int>(Design.Joins.size()))
            return;
        const QString text = GJoin->item(row, col)->text();
        (col == 0 ? Design.Joins[row].TableName : Design.Joins[row].Alias) = text.left(col == 0 ? 100 : 50);
    });
    // The setText calls in ColumnRowChanged and JoinRowChanged fire these signals, so loading_
    // stops them from writing back. Expressions keep 3000 characters, join conditions 1000, and
    // the SQL is kept whole.
    connect(MExpresie, &QsciScintilla::textChanged, this, [this] {
        if (!loading_ && currentColumn_ >= 0 && currentColumn_ < static_cast<int>(Design.Columns.size()))
            Design.Columns[currentColumn_].Expr = MExpresie->text().left(3000);
    });
    connect(MemoS, &QsciScintilla::textChanged, this, [this] {
        if (!loading_ && currentJoin_ >= 0 && currentJoin_ < static_cast<int>(Design.Joins.size()))
            Design.Joins[currentJoin_].JoinCond = MemoS->text().left(1000);
    });
    connect(MSQL, &QsciScintilla::textChanged, this, [this] {
        if (!loading_ && currentJoin_ >= 0 && currentJoin_ < static_cast<int>(Design.Joins.size()))
            Design.Joins[currentJoin_].SQL = MSQL->text();
    });

    resize(1000, 680 + titleHeight);
    PS2->setSizes({260, 740});
    Pall->setSizes({360, 320});
    PTopSplit->setSizes({220, 140});
    PColumnsSplit->setSizes({330, 410});
}

// The editors are made with no owner, so they are deleted here. Their callbacks capture this, so
// they are cleared first.
TFrmViewCols::~TFrmViewCols() {
    for (TSQLEditorX *editor : {SQLEditorE, SQLEditorS})
        if (editor)
            editor->FOnCheckAliases = nullptr;
    delete SQLEditorE;
    delete SQLEditorS;
}

// An empty file name gives an empty path, which writeDesignToFile treats as a failure.
QString TFrmViewCols::DesignFilePath() const {
    const QString name = ViewDesignFileName(FViewName, IscustomForm, GetDenFirmaPresc(FConnection.data()));
    return name.isEmpty() ? QString() : ConfigDir + name;
}

void TFrmViewCols::showEvent(QShowEvent *event) {
    TQuorDBEditForm::showEvent(event);
    if (shown_)
        return;
    shown_ = true;
    // The editors are made once the connection is known; their table list comes from it.
    try {
        SQLEditorE = new TSQLEditorX(MExpresie, QStringLiteral("?"), ExpressionKeywords(), FConnection.data());
        SQLEditorS = new TSQLEditorX(MSQL, QStringLiteral("?"), JoinKeywords(), FConnection.data());
        SQLEditorE->FOnCheckAliases = [this] { CheckEditorAliases(SQLEditorE); };
        SQLEditorS->FOnCheckAliases = [this] { CheckEditorAliases(SQLEditorS); };
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    // Order matters: the import list, then the form's own design, then the server columns, which
    // need the design's joins.
    FillImportList();
    readDesignFromFile(QString());
    GetColsFromDB(false);
}

// Lists "<view>_Design_" files whose upper-cased name does not contain "_" plus this firm's
// upper-cased name. The selection is cleared so Import stays disabled until one is chosen.
void TFrmViewCols::FillImportList() {
    cboFile->clear();
    if (FViewName.isEmpty())
        return;
    const QString own = (u'_' + GetDenFirmaPresc(FConnection.data())).toUpper();
    const QString prefix = FViewName + QStringLiteral("_Design_");
    const QStringList files = QDir(ConfigDir).entryList(QDir::Files, QDir::Name);
    for (const QString &file : files)
        if (file.startsWith(prefix, Qt::CaseInsensitive) && !file.toUpper().contains(own))
            cboFile->addItem(file);
    cboFile->setCurrentIndex(-1);
    bImport->setEnabled(false);
}

// A name with a path separator or ".." gives no path, so nothing is read but the grids are still
// reloaded. The read design is appended to Design, and its joins are renumbered after the existing
// ones. Example: with 2 joins already present, 3 read joins get codes 3, 4 and 5.
void TFrmViewCols::readDesignFromFile(const QString &importName) {
    QString path;
    if (importName.isEmpty())
        path = DesignFilePath();
    else if (!importName.contains(u'/') && !importName.contains(u'\\') && !importName.contains(QStringLiteral("..")))
        path = ConfigDir + importName;
    TViewDesign read;
    if (!path.isEmpty() && ReadDesignFile(path, read)) {
        // Once a non-empty design has been read, Save may later write even an emptied design over
        // it.
        existaFisier = existaFisier || !read.Columns.empty() || !read.Joins.empty();
        int cod = static_cast<int>(Design.Joins.size());
        for (TViewExtraJoin &join : read.Joins)
            join.Cod = ++cod;
        Design.Joins.insert(Design.Joins.end(), read.Joins.begin(), read.Joins.end());
        Design.Columns.insert(Design.Columns.end(), read.Columns.begin(), read.Columns.end());
    }
    LoadTables();
}

bool TFrmViewCols::writeDesignToFile(QString *error) {
    // A form with no view name has nothing to save, and that counts as success.
    if (FViewName.isEmpty())
        return true;
    const QString path = DesignFilePath();
    if (path.isEmpty()) {
        if (error)
            *error = FViewName;
        return false;
    }
    return WriteDesignFile(path, Design, error);
}

// Rebuilds both grids from Design, then reapplies the filter and refreshes the editors from the
// current rows.
void TFrmViewCols::LoadTables() {
    loading_ = true;
    oGrid->setRowCount(static_cast<int>(Design.Columns.size()));
    for (int row = 0; row < oGrid->rowCount(); ++row) {
        oGrid->setItem(row, 0, new QTableWidgetItem(Design.Columns[row].Alias));
        oGrid->setItem(row, 1, new QTableWidgetItem(Design.Columns[row].Display));
    }
    GJoin->setRowCount(static_cast<int>(Design.Joins.size()));
    for (int row = 0; row < GJoin->rowCount(); ++row) {
        GJoin->setItem(row, 0, new QTableWidgetItem(Design.Joins[row].TableName));
        GJoin->setItem(row, 1, new QTableWidgetItem(Design.Joins[row].Alias));
    }
    loading_ = false;
    ApplyGridFilter();
    ColumnRowChanged();
    JoinRowChanged();
}

// With no valid row the editor is cleared and made read-only, so typing there cannot land in the
// model.
void TFrmViewCols::ColumnRowChanged() {
    loading_ = true;
    currentColumn_ = oGrid->currentRow();
    const bool valid = currentColumn_ >= 0 && currentColumn_ < static_cast<int>(Design.Columns.size());
    if (!valid)
        currentColumn_ = -1;
    MExpresie->setText(valid ? Design.Columns[currentColumn_].Expr : QString());
    MExpresie->setReadOnly(!valid);
    LExpresie->setText(QStringLiteral("Descriere expresie pentru coloana: ")
                       + (valid ? Design.Columns[currentColumn_].Alias : QString()));
    loading_ = false;
}

void TFrmViewCols::JoinRowChanged() {
    loading_ = true;
    currentJoin_ = GJoin->currentRow();
    const bool valid = currentJoin_ >= 0 && currentJoin_ < static_cast<int>(Design.Joins.size());
    if (!valid)
        currentJoin_ = -1;
    MemoS->setText(valid ? Design.Joins[currentJoin_].JoinCond : QString());
    MSQL->setText(valid ? Design.Joins[currentJoin_].SQL : QString());
    MemoS->setReadOnly(!valid);
    MSQL->setReadOnly(!valid);
    loading_ = false;
}

// A row stays visible only if each non-empty filter is a case-insensitive substring of its column.
// Example: "tot" in the alias filter keeps "TOTAL_X" and hides "PRICE".
void TFrmViewCols::ApplyGridFilter() {
    for (int row = 0; row < oGrid->rowCount(); ++row) {
        bool shown = true;
        for (int col = 0; col < 2; ++col) {
            const QString wanted = GFilter[col]->text().trimmed();
            if (!wanted.isEmpty() && oGrid->item(row, col)
                && !oGrid->item(row, col)->text().contains(wanted, Qt::CaseInsensitive))
                shown = false;
        }
        oGrid->setRowHidden(row, !shown);
    }
}

int TFrmViewCols::GetColsFromDB(bool fromButton) {
    // The guard object restores the cursor on every exit path, including exceptions.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    // Collects the columns in three steps: the view's own columns, the named join tables, and the
    // fields of each join SQL.
    Available.clear();
    TQuorSQLConnection *connection = FConnection.data();
    const bool pg = connection && connection->IsPostgreSQL();
    const QString listQuery = QStringLiteral("SELECT TABLA, COLOANA, TIPCOL, LUNGIME FROM TMP_LIST_COLS order by TABLA, COLOANA");
    // Appends every row of the temporary list, skipping rows with fewer than 4 values. A length
    // that is not a number becomes 0.
    auto readList = [&] {
        const TTableData rows = connection->Query(listQuery);
        for (const TRow &row : rows.rows)
            if (row.size() >= 4)
                Available.push_back({ValueToString(row[0]), ValueToString(row[1]), ValueToString(row[2]),
                                     ValueToString(row[3]).toInt()});
    };
    // The names go to the server as values: the procedures take them as data.
    if (connection && !FViewName.isEmpty()) {
        // Failures in this step are silent, even when the refresh comes from the button.
        try {
            if (pg)
                connection->ExecuteDirect(QStringLiteral("SELECT pkg_list_struct_adunacoloanelexview(:VIEWNAME)"), true,
                                          {{QStringLiteral("VIEWNAME"), TValue(FViewName)}});
            else
                connection->ExecuteDirect(
                    QStringLiteral("BEGIN pkg_list_Struct.adunaColoaneleXView(:VIEWNAME); COMMIT; END;"), true,
                    {{QStringLiteral("VIEWNAME"), TValue(FViewName)}});
            readList();
        } catch (...) {
        }
    }
    // The join tables go as one bound value of "TABLE ALIAS" pairs separated by commas. Example:
    // "EMP E,DEPT D".
    QStringList pairs;
    for (const TViewExtraJoin &join : Design.Joins)
        if (!join.TableName.isEmpty())
            pairs << join.TableName.toUpper() + u' ' + join.Alias.toUpper();
    if (connection && !pairs.isEmpty()) {
        const TSqlParams list{{QStringLiteral("TABLES"), TValue(pairs.join(u','))}};
        try {
            if (pg) {
                connection->ExecuteDirect(QStringLiteral("SELECT Pkg_List_Struct_SetTableSpecRezerva(:TABLES)"), true, list);
                connection->ExecuteDirect(QStringLiteral("SELECT pkg_list_struct_AdunaColoanele()"), true);
                connection->ExecuteDirect(QStringLiteral("SELECT pkg_list_struct_SetTableSpecFROMRezerva()"), true);
            } else {
                connection->ExecuteDirect(QStringLiteral("BEGIN Pkg_List_Struct.SetTableSpecRezerva(:TABLES);\r"
                                                         "      pkg_list_struct.AdunaColoanele();\r"
                                                         "      pkg_list_struct.SetTableSpecFROMRezerva(); COMMIT;END;"),
                                          true, list);
            }
            readList();
        } catch (const std::exception &e) {
            // Server errors are shown only when the user pressed the button; the automatic refresh
            // on show stays silent.
            if (fromButton)
                ShowError(QString::fromUtf8(e.what()));
        }
    }
    // Joins with a table name, with empty SQL, or with no connection are skipped.
    for (const TViewExtraJoin &join : Design.Joins) {
        if (!join.TableName.isEmpty() || join.SQL.trimmed().isEmpty() || !connection)
            continue;
        // The user's own query: opened with no rows, read-only, as one statement.
        TTableData probe;
        QString error;
        if (!ProbeQuery(connection, QStringLiteral("select * from (") + join.SQL + QStringLiteral(") aPG  where 1 = 0"), probe,
                        &error)) {
            if (fromButton)
                ShowError(error);
            continue;
        }
        // The fields are listed under the join's alias and named "ALIAS.FIELD". Example: alias q
        // with field amount gives table "Q" and column "Q.AMOUNT".
        const QString table = join.Alias.toUpper();
        for (const TFieldDefData &field : probe.fields)
            Available.push_back({table, table + u'.' + field.name.toUpper(), TypeName(field.type, pg),
                                 std::min(field.size, MaxLength)});
    }
    BuildTree();
    // Each alias rescan runs only when that editor had proposals on at creation.
    if (SQLEditorE && SQLEditorE->ProposalOn())
        SQLEditorE->CheckAliases();
    if (SQLEditorS && SQLEditorS->ProposalOn())
        SQLEditorS->CheckAliases();
    return static_cast<int>(Available.size());
}

// A new table node starts whenever Tabla differs from the previous entry, so the grouping relies
// on Available keeping each table's columns together. Each leaf carries its name with dots turned
// into underscores, its type and its length.
void TFrmViewCols::BuildTree() {
    tree->clear();
    QTreeWidgetItem *table = nullptr;
    for (const TAvailableColumn &column : Available) {
        if (!table || table->text(0) != column.Tabla) {
            table = new QTreeWidgetItem(tree, {column.Tabla});
        }
        auto *leaf = new QTreeWidgetItem(table, {column.Coloana});
        leaf->setData(0, Qt::UserRole, QString(column.Coloana).replace(u'.', u'_'));
        leaf->setData(0, Qt::UserRole + 1, column.TipCol.toUpper());
        leaf->setData(0, Qt::UserRole + 2, column.Lungime);
        leaf->setToolTip(0, column.TipCol.toUpper() + QStringLiteral("(%1)").arg(column.Lungime));
    }
    tree->expandAll();
}

// For each column, the text before the first dot becomes an alias for its table. Example:
// "Q.AMOUNT" under table "Q" gives Q. When that prefix equals the table name and a join has that
// alias and SQL, the alias maps to the join's SQL, and that SQL's own aliases are learnt as well.
// Consecutive identical lines are added only once, and existing aliases are kept.
void TFrmViewCols::CheckEditorAliases(TSQLEditorX *editor) {
    if (!editor || !editor->ProposalOn())
        return;
    try {
        QString last;
        for (const TAvailableColumn &column : Available) {
            const QString name = column.Coloana.section(u'.', 0, 0);
            QString value = column.Tabla;
            if (column.Tabla == name)
                for (const TViewExtraJoin &join : Design.Joins)
                    if (join.Alias.toUpper() == name && !join.SQL.isEmpty()) {
                        // The subquery's own aliases become known to the editor too.
                        editor->LearnAliasesIn(join.SQL, true);
                        value = join.SQL;
                        break;
                    }
            const QString line = name + u'=' + value;
            if (line != last && !editor->HasAlias(name))
                editor->AddAlias(name, value);
            last = line;
        }
    } catch (...) {
    }
}

// Only leaves that have a parent react; table nodes are ignored.
void TFrmViewCols::PickColumn(QTreeWidgetItem *node) {
    if (!node || node->childCount() > 0 || !node->parent())
        return;
    const QString text = node->text(0);
    const qsizetype dot = text.indexOf(u'.');
    // Example: the leaf "Q.AMOUNT" gives the values "Q.AMOUNT", "Q_AMOUNT" and "AMOUNT". The last
    // two are cut to 50 characters.
    Design.Columns.push_back({text, node->data(0, Qt::UserRole).toString().left(50),
                              (dot < 0 ? text : text.mid(dot + 1)).left(50)});
    LoadTables();
    oGrid->selectRow(static_cast<int>(Design.Columns.size()) - 1);
}

// After confirmation the current design is discarded, not merged. The selection indices are reset
// before the reload, and the columns are read again for the new joins.
void TFrmViewCols::Import() {
    const QString file = cboFile->currentText();
    if (file.isEmpty())
        return;
    if (Ask(FormatPlaceholders(TextOf(Ml1, &TMl1::mlSeVorImportaConfigurarileDinFisierulScontinuati), {file})) != mrYes)
        return;
    Design = {};
    currentColumn_ = currentJoin_ = -1;
    readDesignFromFile(file);
    GetColsFromDB(false);
}

void TFrmViewCols::Save() {
    // When no design file was ever read and nothing is defined, there is nothing to save and the
    // dialog closes as cancelled.
    if (!existaFisier && Design.Columns.empty() && Design.Joins.empty()) {
        QuorMessageDlg(TextOf(Ml1, &TMl1::mlNuExistaColoaneSuplimentareDefinite), QString(), mtInformation, 0, mbOK,
                       TMsgDlgButtons(mbOK));
        SetModalResult(mrCancel);
        return;
    }
    if (Ask(TextOf(Ml1, &TMl1::mlSalvezColoaneleSuplimentareInAcestFormat)) != mrYes) {
        SetModalResult(mrCancel);
        return;
    }
    // Every alias message is shown, and the dialog stays open while any remains.
    Err = false;
    if (!Design.Columns.empty()) {
        const QStringList messages = AliasMessages(Design.Columns);
        for (const QString &message : messages)
            ShowError(message);
        Err = !messages.isEmpty();
    }
    if (Err)
        return;
    QString error;
    // A write failure also keeps the dialog open, showing the path and the reason.
    if (!writeDesignToFile(&error)) {
        ShowError(QStringLiteral("Nu pot salva configurarea in fisierul %1\n\n%2").arg(DesignFilePath(), error));
        return;
    }
    SetModalResult(mrOk);
}

// Clamps the stored sizes before applying them. The whole height is at least 400, the joins part
// at least 200, and the top part between 100 and the whole height minus 200. Example: whole 500
// and top 400 leave 100 below, so top becomes 300 and the sizes are {300, 200}.
void TFrmViewCols::ApplyLayout(int topHeight, int joinsHeight, int expHeight, int treeWidth) {
    const int all = std::max(Pall->height(), 400);
    joinsHeight = std::max(joinsHeight, 200);
    topHeight = std::max(topHeight, 100);
    if (all - topHeight < 200)
        topHeight = all - 200;
    if (expHeight < 100)
        topHeight = 100;
    Pall->setSizes({topHeight, all - topHeight});
    PTopSplit->setSizes({joinsHeight, std::max(topHeight - joinsHeight, 60)});
    PColumnsSplit->setSizes({std::max(PColumnsSplit->width() - expHeight, 100), expHeight});
    PS2->setSizes({treeWidth, std::max(PS2->width() - treeWidth, 200)});
}

// The current splitter sizes serve as defaults for the four saved values.
void TFrmViewCols::ReadChild() {
    // An unreadable number keeps the designed size.
    ApplyLayout(LoadInteger(QStringLiteral("PTop_Height"), Pall->sizes().value(0, 360)),
                LoadInteger(QStringLiteral("PJoinuri_Height"), PTopSplit->sizes().value(0, 220)),
                LoadInteger(QStringLiteral("PExp_Height"), PColumnsSplit->sizes().value(1, 410)),
                LoadInteger(QStringLiteral("PS2_Width"), PS2->sizes().value(0, 260)));
}

// Saves the same four sizes under the keys ReadChild reads.
void TFrmViewCols::WriteChild() {
    SaveInteger(QStringLiteral("PTop_Height"), Pall->sizes().value(0), -1);
    SaveInteger(QStringLiteral("PJoinuri_Height"), PTopSplit->sizes().value(0), -1);
    SaveInteger(QStringLiteral("PExp_Height"), PColumnsSplit->sizes().value(1), -1);
    SaveInteger(QStringLiteral("PS2_Width"), PS2->sizes().value(0), -1);
}

// Double-clicking the expression or SQL editor copies its whole text to the clipboard. The event
// is consumed, so the editor does not also select a word.
bool TFrmViewCols::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (QsciScintilla *editor : {MExpresie, MSQL})
            if (watched == editor->viewport()) {
                editor->selectAll();
                QApplication::clipboard()->setText(editor->text());
                return true;
            }
    return TQuorDBEditForm::eventFilter(watched, event);
}
