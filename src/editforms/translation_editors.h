#pragma once
// The translation editors, reached by a right click on a framework control while the lexicon
// learns (LexiconOn): the object-translation dialog for one property, the grid-translation
// editor for a grid's column titles and pick lists, and the text-translation editor for every
// text of a form. Each shows the Romanian text beside the current language's, can fill
// translations from the language's lexicon, writes the language's file on OK and teaches the
// local lexicon every translation the translator changed.

#include "editforms/edit_form.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QPlainTextEdit;
class TFDMemTable;
class TPanel;
class TQuorDBCustomGrid;
class TQuorDBGrid;
class TQuorDBActiveMemo;
class TQuorDBDataSource;
class TQuorNiceButton;
class TQuorStringGrid;
class TTextModule;

// The bottom bar of the grid and text editors: P1 (lexicon buttons), the filler PFenta and
// P2 (OK, cancel), from the left.
struct TEditorBar {
    TPanel *PName = nullptr;
    TPanel *P1 = nullptr;
    TPanel *PFenta = nullptr;
    TPanel *P2 = nullptr;
    // After a resize: the filler takes half the free width, the grid's columns fill the grid.
    void Resize(TQuorDBGrid *grid);
};

// Row kinds of the text editor beyond the file's property numbers.
inline constexpr int TradTypeGrid = 4;

// The object-translation dialog: one key and property.
class TFrmQuorTrad : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TFrmQuorTrad(QWidget *owner = nullptr);
    // Looks the Romanian text up in the lexicon table and fills the translation.
    void LexiconStep(TFDMemTable &Lexicon);

    TPanel *PName = nullptr;
    QPlainTextEdit *Memo = nullptr;   // Romanian
    QPlainTextEdit *MemoT = nullptr;  // translation
    TQuorNiceButton *BOk = nullptr;
    TQuorNiceButton *BTrad = nullptr;
    TQuorNiceButton *BCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
};

// The grid-translation editor: row 1 the Romanian titles, row 2 the current language's.
class TFrmTradGrid : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TFrmTradGrid(QWidget *owner = nullptr);
    ~TFrmTradGrid() override;
    // Reads both languages for GridOrig (set before).
    void Prepare();
    void LexiconStep(TFDMemTable &Lexicon);
    // Writes row 2 and the pick lists into the language's file and gives them to GridOrig.
    void Save();
    // The pick list memos of a column (by field name) after selecting it.
    void SelectColumn(const QString &Field);
    void LeaveMemoT();

    QPointer<TQuorDBCustomGrid> GridOrig;
    QString GridOrigName;
    QString FormaName;
    QString LastField;
    TQuorDBGrid *Grid = nullptr;
    QPlainTextEdit *Memo = nullptr;
    QPlainTextEdit *MemoT = nullptr;
    TQuorNiceButton *BOk = nullptr;
    TQuorNiceButton *BTrad = nullptr;
    TQuorNiceButton *BGenLex = nullptr;
    TQuorNiceButton *BCancel = nullptr;
    TEditorBar Bar;
    std::unique_ptr<TFDMemTable> CD;
    std::unique_ptr<TFDMemTable> CDP;

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The grid takes the focus, on its first row.
    void showEvent(QShowEvent *event) override;
    // Leaving MemoT keeps its pick list before another column's takes the memos.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString ColumnField(int index) const;
    bool Translatable(int index) const;
    std::unique_ptr<TQuorDBDataSource> source_;
};

// The text-translation editor: one row per text of the form (or text module).
class TQuorTradTextFrm : public TQuorDBEditForm {
    Q_OBJECT
public:
    explicit TQuorTradTextFrm(QWidget *owner = nullptr);
    ~TQuorTradTextFrm() override;
    void Prepare();
    void LexiconStep(TFDMemTable &Lexicon);
    // Writes every row into the language's file; the lexicon learns the changed ones.
    void Save();
    // A row's edit button: a grid row opens the grid editor, another puts the focus in MemoT.
    void EditRow();

    QPointer<QObject> FormOwner;
    QString FormaName;
    TQuorDBGrid *Grid = nullptr;
    TQuorStringGrid *GFilter = nullptr;  // the grid's filter row
    TQuorDBActiveMemo *Memo = nullptr;
    TQuorDBActiveMemo *MemoT = nullptr;
    TQuorNiceButton *BOk = nullptr;
    TQuorNiceButton *BTrad = nullptr;
    TQuorNiceButton *BGenLex = nullptr;
    TQuorNiceButton *BCancel = nullptr;
    TEditorBar Bar;
    std::unique_ptr<TFDMemTable> CD;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void AddRow(const QString &Name, QObject *Obj, int Type, const QString &Text);
    std::unique_ptr<TQuorDBDataSource> source_;
};

// Opens "Multilang/RO/Lexicon_<CurrentLang>.FDS" and hands it to Apply; nothing without one.
void TranslateWithLexicon(const std::function<void(TFDMemTable &)> &Apply);

// The file a control's translations live in: its form's component name, or for a search form
// the component name of the data module of the view it shows.
QString TranslationFileOf(QObject *Obj);

// The one-property dialog; answers the text to show (Text when cancelled).
QString TranslateProperty(QObject *Obj, int PropType, const QString &Text, const QString &ItemText, bool Save);

// The right-click dispatcher: true when it took the click (LexiconOn).
bool TranslateControlEditors(QObject *Obj);

// How the editors are shown; tests act on the shown editor. Default: ShowModal.
using TShowTranslationEditor = std::function<TModalResult(TQuorDBEditForm *editor)>;
TShowTranslationEditor SetShowTranslationEditor(TShowTranslationEditor show);

// At start, after the options are read: forms read their translation files, the right
// click reaches the editors and bulk operations report in the progress window. No text
// module is translated, at start or later.
void InstallTranslation();
