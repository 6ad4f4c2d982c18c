#pragma once
// A small SQL assistant over a QScintilla editor: on Ctrl+Space it proposes the schema's tables
// after FROM and the join words, the columns of a table or alias after "name.", and otherwise
// the caller's keywords; while the user types it learns the aliases given to tables,
// subqueries and the record of a PL/SQL cursor loop.
//
// Everything it runs on the server is a read: the table catalogue (schema name bound) and
// probes with no rows, each one statement, inside a read-only transaction that is rolled back.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QsciScintilla;
struct TTableData;
class TQuorSQLConnection;

// While set, editors made then open no completion list (the view-columns designer sets it).
bool &SQLProposalsOff();

// The field names of a query opened with no rows, on the connection, in a read-only
// transaction of its own; empty when it does not open (or a transaction is already open, since
// the probe could not be kept read-only there).
QStringList ProbeQueryFields(TQuorSQLConnection *connection, const QString &sql);
// The same with the result's description; false with the server's message.
bool ProbeQuery(TQuorSQLConnection *connection, const QString &sql, TTableData &result, QString *error = nullptr);

// The schema's table names in upper case (working "J_" and temporary "TMP_" tables left out).
QStringList SchemaTableNames(TQuorSQLConnection *connection);

// The text inside the parentheses that close at the end of `text` (nesting counted), and in
// `before` what precedes the opening one; false when `text` does not end with ")" or they do
// not match.
bool TrailingParenthesized(const QString &text, QString &inside, QString &before);

class TSQLEditor : public QObject {
    Q_OBJECT
public:
    enum TList { NoList = -1, TableList = 0, ColumnList = 1, KeywordList = 2 };
    // Field names of a query opened with no rows (empty: it did not open).
    using TProbe = std::function<QStringList(const QString &sql)>;

    // The editor is not owned. The table names are read on the connection now (a failure
    // there fails the creation); without a connection the list stays empty.
    TSQLEditor(QsciScintilla *memo, const QString &tmpTableName, const QStringList &keywords,
               TQuorSQLConnection *connection, QObject *owner = nullptr);
    ~TSQLEditor() override;

    QsciScintilla *Memo() const;
    bool ProposalOn() const { return proposalOn_; }

    // Rebuilds the alias map from the whole text.
    virtual void CheckAliases();
    // Learns the aliases of an SQL text as if it were typed, keeping those known; beepOnObj
    // sounds a beep at a candidate alias "OBJ".
    void LearnAliasesIn(const QString &sql, bool beepOnObj = false);
    // Where schema qualification would go.
    QString FillOwner(const QString &text) const { return text; }

    // What the completion key proposes for the text before the caret (sets LastList).
    QStringList Proposals(const QString &textBeforeCaret);
    // The completion key: opens the list of Proposals (when proposals are on and there are some).
    void Complete();
    // The typing step at a blank or ",": learns an alias from the text before the caret.
    void LearnAlias(const QString &textBeforeCaret);
    // The value of an alias ("" when none).
    QString AliasValue(const QString &alias) const;
    bool HasAlias(const QString &alias) const;
    void AddAlias(const QString &alias, const QString &value);
    void ClearAliases() { Alias.clear(); }
    QStringList AliasLines() const;

    int LastList = NoList;
    QString TmpTableName;
    QStringList Tbls;
    QStringList Keywords;
    bool AfterInsert = false;
    TProbe Probe;  // the read-only probe on the connection; tests may watch it

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList ColumnsOf(const QString &name);
    void TextChanged();

    QPointer<QsciScintilla> MemoS;
    QPointer<TQuorSQLConnection> connection_;
    // Alias lines in the order they were learnt; names compared in upper case.
    QStringList aliasNames_;
    QHash<QString, QString> Alias;
    bool proposalOn_ = true;
    QStringList shown_;
};

// The designer's variant: its rescan is the designer's.
class TSQLEditorX : public TSQLEditor {
    Q_OBJECT
public:
    using TSQLEditor::TSQLEditor;
    std::function<void()> FOnCheckAliases;
    void CheckAliases() override {
        if (FOnCheckAliases)
            FOnCheckAliases();
    }
};
