/*
 * Backs the SQL assistant: it reads the schema's table names, runs read-only probes that return a
 * query's field names, and learns and resolves aliases from the editor's text. Keystrokes reach it
 * through eventFilter. Ctrl+Space goes through Complete and Proposals to ColumnsOf, which resolves
 * a name through Tbls, then the Alias map, then a probe. A blank or comma runs LearnAlias on the
 * text before the caret, and a paste makes the next text change rebuild every alias through
 * CheckAliases. The Alias hash and aliasNames_ are shared state: LearnAlias and AddAlias fill
 * them, and ColumnsOf and AliasLines read them.
 */
#include "search/sql_editor.h"

#include "data/connections.h"
#include "data/sql_executor.h"
#include "platform/data/value_convert.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QKeyEvent>

// A process-wide flag. The constructor reads it once, so changing it later does not affect editors
// that already exist.
bool &SQLProposalsOff() {
    static bool off = false;
    return off;
}

// The result is assigned only when the query succeeds, and the rollback runs on success and on
// failure alike. An exception from Rollback is swallowed so that it cannot hide the query's own
// outcome.
bool ProbeQuery(TQuorSQLConnection *connection, const QString &sql, TTableData &result, QString *error) {
    // Stores the reason when the caller asked for it, and returns false so that each failure path
    // can end in a single return.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!connection || !connection->Connected())
        return fail(QStringLiteral("no connection"));
    TSqlExecutor &executor = connection->Executor();
    // Inside the caller's transaction the probe could not be kept apart: it is not run.
    if (executor.InTransaction())
        return fail(QStringLiteral("a transaction is open"));
    bool ok = true;
    try {
        // If the transaction cannot even start, there is nothing to roll back, so this returns at
        // once.
        executor.StartTransaction();
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    try {
        // The read-only setting must come first inside the transaction so that it covers the
        // probed statement.
        executor.Execute(QStringLiteral("SET TRANSACTION READ ONLY"));
        result = connection->Query(sql);
    } catch (const std::exception &e) {
        // ok becomes false here but control still falls through to the rollback below.
        ok = fail(QString::fromUtf8(e.what()));
    }
    try {
        executor.Rollback();
    } catch (...) {
    }
    return ok;
}

// Returns the field names in upper case, and an empty list on any failure, because the error text
// is not requested.
QStringList ProbeQueryFields(TQuorSQLConnection *connection, const QString &sql) {
    TTableData data;
    QStringList names;
    if (ProbeQuery(connection, sql, data))
        for (const TFieldDefData &field : data.fields)
            names << field.name.toUpper();
    return names;
}

// The catalogue query depends on the server. PostgreSQL matches the lower-cased admin name against
// the schema; otherwise all_tables is matched against the upper-cased owner. In both cases the
// name is bound as a parameter. An exception from Query is not caught here.
QStringList SchemaTableNames(TQuorSQLConnection *connection) {
    QStringList names;
    if (!connection)
        return names;
    TTableData data;
    if (connection->IsPostgreSQL())
        data = connection->Query(
            QStringLiteral("select Upper(TABLE_NAME) from information_schema.tables where table_type = 'BASE TABLE' "
                           "and table_schema = :SCHEMA and not TABLE_NAME like 'j_%' and not TABLE_NAME like 'tmp_%' "
                           "ORDER BY TABLE_NAME"),
            {{QStringLiteral("SCHEMA"), TValue(connection->Admin().toLower())}});
    else
        data = connection->Query(
            QStringLiteral("select Upper(TABLE_NAME) from all_tables where TEMPORARY = 'N'  AND OWNER = :OWNER "
                           "AND SEGMENT_CREATED = 'YES' and not TABLE_NAME like 'J_%' and not TABLE_NAME like 'TMP_%' "
                           "ORDER BY TABLE_NAME"),
            {{QStringLiteral("OWNER"), TValue(connection->Admin().toUpper())}});
    // Only the first value of each row is used, and empty rows are skipped.
    for (const TRow &row : data.rows)
        if (!row.empty())
            names << ValueToString(row.front());
    return names;
}

// Scans from the end: each ")" adds one to the depth and each "(" takes one away, and the "(" that
// brings it back to 0 is the match. Example: "f(ab)" matches at index 1, giving inside "ab" and
// before "f". "a)" never reaches 0, so it returns false.
bool TrailingParenthesized(const QString &text, QString &inside, QString &before) {
    if (!text.endsWith(u')'))
        return false;
    int depth = 0;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u')')
            ++depth;
        else if (text[i] == u'(' && --depth == 0) {
            inside = text.mid(i + 1, text.size() - i - 2);
            before = text.left(i);
            return true;
        }
    }
    return false;
}

namespace {

// Only plain blanks are dropped, which is why callers first turn tabs and line breaks into blanks.
QString DropTrailingBlanks(QString text) {
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// With no blank, lastIndexOf gives -1 and the whole text is returned.
QString LastWord(const QString &text) {
    const qsizetype blank = text.lastIndexOf(u' ');
    return text.mid(blank + 1);
}

// Characters that end a completion token. Because "." is not among them, "E." stays one token.
bool EndsToken(QChar c) {
    return c == u'\r' || c == u' ' || c == u'*' || c == u'+' || c == u',' || c == u'/' || c == u'=';
}

}  // namespace

TSQLEditor::TSQLEditor(QsciScintilla *memo, const QString &tmpTableName, const QStringList &keywords,
                       TQuorSQLConnection *connection, QObject *owner)
    : QObject(owner), TmpTableName(tmpTableName), Keywords(keywords), MemoS(memo), connection_(connection) {
    // Snapshot of the global switch. ProposalOn reports this value, not the flag's current state.
    proposalOn_ = !SQLProposalsOff();
    // The default probe reads through the QPointer, so once the connection is gone it gets null
    // and returns an empty list.
    Probe = [this](const QString &sql) { return ProbeQueryFields(connection_.data(), sql); };
    if (memo) {
        memo->installEventFilter(this);
        connect(memo, &QsciScintilla::textChanged, this, &TSQLEditor::TextChanged);
        connect(memo, &QsciScintilla::userListActivated, this, [this](int, const QString &chosen) {
            if (!MemoS)
                return;
            // The chosen name replaces the word being typed.
            const long pos = MemoS->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            const QString before = MemoS->text(0, static_cast<int>(pos));
            qsizetype start = before.size();
            // Walks back over letters, digits and "_" to find where the typed word starts.
            while (start > 0 && (before[start - 1].isLetterOrNumber() || before[start - 1] == u'_'))
                --start;
            // The word's length is converted to UTF-8 bytes so it can be taken from the byte
            // position Scintilla reports.
            const long from = pos - before.mid(start).toUtf8().size();
            MemoS->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, pos);
            MemoS->replaceSelectedText(chosen);
        });
    }
    // Query exceptions raised here propagate out of the constructor.
    if (connection)
        Tbls = SchemaTableNames(connection);
    // Any temporary table name other than "?" adds the pseudo-table "Lista"; ColumnsOf later maps
    // it to TmpTableName.
    if (TmpTableName != u'?')
        Tbls << QStringLiteral("Lista");
}

QsciScintilla *TSQLEditor::Memo() const { return MemoS.data(); }

TSQLEditor::~TSQLEditor() {
    if (MemoS)
        MemoS->removeEventFilter(this);
}

QString TSQLEditor::AliasValue(const QString &alias) const { return Alias.value(alias.toUpper()); }

bool TSQLEditor::HasAlias(const QString &alias) const { return Alias.contains(alias.toUpper()); }

// Keys are upper-cased. The first spelling fixes where the alias appears in aliasNames_, and a
// later add changes only the value.
void TSQLEditor::AddAlias(const QString &alias, const QString &value) {
    const QString key = alias.toUpper();
    if (!Alias.contains(key))
        aliasNames_ << alias;
    Alias.insert(key, value);
}

// ClearAliases empties Alias but not aliasNames_, so names without a value are skipped here.
QStringList TSQLEditor::AliasLines() const {
    QStringList lines;
    for (const QString &name : aliasNames_)
        if (Alias.contains(name.toUpper()))
            lines << name + u'=' + Alias.value(name.toUpper());
    return lines;
}

QStringList TSQLEditor::Proposals(const QString &textBeforeCaret) {
    QString text = textBeforeCaret;
    // Line breaks and tabs become blanks, so the token after "FROM" plus a newline is found the
    // same way as after "FROM ".
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    text = DropTrailingBlanks(text);
    qsizetype start = text.size();
    while (start > 0 && !EndsToken(text[start - 1]))
        --start;
    const QString token = text.mid(start).toUpper();
    // Example: "select a, e." gives the token "E." and lists the columns of "E". The size check
    // stops a lone "." from matching.
    if (token.size() > 1 && token.endsWith(u'.')) {
        LastList = ColumnList;
        return ColumnsOf(token.left(token.size() - 1));
    }
    if (token.size() > 1 && (token == u"FROM" || token == u"INNERJOIN" || token == u"OUTERJOIN" || token == u"LEFTJOIN")) {
        LastList = TableList;
        return Tbls;
    }
    LastList = KeywordList;
    return Keywords;
}

// Resolves the name in order. A listed table is used as it is; otherwise the alias's value is
// used, and an unknown name yields nothing.
QStringList TSQLEditor::ColumnsOf(const QString &name) {
    QString source = name;
    if (!Tbls.contains(source, Qt::CaseInsensitive)) {
        if (!HasAlias(source))
            return {};
        source = AliasValue(source);
    }
    // Values that start with "Local" are field lists stored by LearnAlias. Example: "LocalA,B,"
    // gives [A, B], with the empty part after the last comma skipped.
    if (source.startsWith(QStringLiteral("Local"))) {
        QStringList names;
        for (const QString &part : source.mid(5).split(u','))
            if (!part.isEmpty())
                names << part;
        return names;
    }
    // A stored subquery is wrapped and filtered with 1=0, so the probe returns its fields with no
    // rows.
    if (source.toUpper().contains(QStringLiteral("SELECT")))
        return Probe(QStringLiteral("Select * from (") + source.toUpper() + QStringLiteral(") aPG where 1=0"));
    if (source.toUpper().startsWith(QStringLiteral("LISTA")) && TmpTableName != u'?')
        source = TmpTableName;
    // Only a plain (or schema-qualified) name reaches the text.
    for (const QString &part : source.split(u'.'))
        if (!IsSqlIdentifier(part))
            return {};
    return Probe(QStringLiteral("select * from <OWNER>.") + source + QStringLiteral(" WHERE 1=0"));
}

// shown_ keeps the list currently offered. Any exception is swallowed so that a failed lookup
// never reaches the key handler.
void TSQLEditor::Complete() {
    if (!proposalOn_ || !MemoS)
        return;
    try {
        const long pos = MemoS->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        shown_ = Proposals(MemoS->text(0, static_cast<int>(pos)));
        if (!shown_.isEmpty())
            MemoS->showUserList(1, shown_);
    } catch (...) {
    }
}

// The last word before the caret is the candidate alias, and a word that is itself a table is not
// one. Known aliases are never overwritten. Example: "from emp e" maps E to EMP, and "(select a, b
// from t) q" maps Q to "LocalA,B," when the probe returns A and B.
void TSQLEditor::LearnAlias(const QString &textBeforeCaret) {
    try {
        QString text = textBeforeCaret;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
        text = DropTrailingBlanks(text);
        const QString word = LastWord(text);
        if (word.isEmpty() || Tbls.contains(word, Qt::CaseInsensitive))
            return;
        const QString alias = word;
        // Leaves the text that precedes the alias, where either a subquery or a table name is
        // expected.
        text = DropTrailingBlanks(text.left(text.size() - word.size()));
        QString inside, before;
        if (alias.toUpper() != u"LOOP") {
            if (TrailingParenthesized(text, inside, before)) {
                if (Tbls.contains(inside.trimmed(), Qt::CaseInsensitive) || HasAlias(alias))
                    return;
                const QStringList fields = Probe(FillOwner(inside.toUpper()));
                if (!fields.isEmpty())
                    AddAlias(alias, QStringLiteral("Local") + fields.join(u',') + u',');
                return;
            }
            const QString table = LastWord(text);
            if (!table.isEmpty() && Tbls.contains(table, Qt::CaseInsensitive) && !HasAlias(alias))
                AddAlias(alias, table.toUpper());
            return;
        }
        // FOR r IN (subquery) LOOP: r is the record of the loop.
        if (!TrailingParenthesized(text, inside, before))
            return;
        // Example: "for r in (select x from t) loop". Here "before" is "for r in". Removing "IN"
        // leaves record "r", and the rest before it must end with "FOR".
        before = DropTrailingBlanks(before);
        if (!before.toUpper().endsWith(QStringLiteral("IN")))
            return;
        before = DropTrailingBlanks(before.left(before.size() - 2));
        const QString record = LastWord(before);
        const QString rest = DropTrailingBlanks(before.left(before.size() - record.size()));
        if (record.isEmpty() || !rest.toUpper().endsWith(QStringLiteral("FOR")))
            return;
        if (Tbls.contains(inside.trimmed(), Qt::CaseInsensitive) || HasAlias(record))
            return;
        const QStringList fields = Probe(FillOwner(inside.toUpper()));
        if (!fields.isEmpty())
            AddAlias(record, QStringLiteral("Local") + fields.join(u',') + u',');
    } catch (...) {
    }
}

// Skipped for a read-only editor. The map is rebuilt from scratch, so aliases that no longer
// appear in the text are dropped.
void TSQLEditor::CheckAliases() {
    if (!MemoS || MemoS->isReadOnly())
        return;
    Alias.clear();
    aliasNames_.clear();
    LearnAliasesIn(MemoS->text());
}

// Replays typing: each blank or comma triggers LearnAlias on the text before it. The added
// trailing blank makes the last word count too. Existing aliases are not cleared.
void TSQLEditor::LearnAliasesIn(const QString &sql, bool beepOnObj) {
    QString text = sql;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("  ")).replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    text += u' ';
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u' ' || text[i] == u',') {
            const QString before = text.left(i);  // as when typed: the separator not yet in
            const QString word = beepOnObj ? LastWord(DropTrailingBlanks(before)) : QString();
            if (word.compare(QStringLiteral("OBJ"), Qt::CaseInsensitive) == 0 && !Tbls.contains(word, Qt::CaseInsensitive))
                QApplication::beep();
            LearnAlias(before);
        }
}

// The flag is reset before the rescan so that changes made during the rescan do not start it
// again.
void TSQLEditor::TextChanged() {
    if (!AfterInsert)
        return;
    AfterInsert = false;
    try {
        CheckAliases();
    } catch (...) {
    }
}

bool TSQLEditor::eventFilter(QObject *watched, QEvent *event) {
    if (watched == MemoS && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The key press is consumed, so no blank is inserted after the completion opens.
        if (key->key() == Qt::Key_Space && (key->modifiers() & Qt::ControlModifier)) {
            Complete();
            return true;
        }
        // A paste arrives as one text change, so the whole text is rescanned on the next
        // textChanged instead of word by word.
        if ((key->key() == Qt::Key_V && (key->modifiers() & Qt::ControlModifier))
            || (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier)))
            AfterInsert = true;
        else if (key->text() == u" " || key->text() == u",") {
            // The filter runs before the editor inserts the separator, so the learnt text ends at
            // the word, just as LearnAliasesIn cuts it.
            const long pos = MemoS->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
            LearnAlias(MemoS->text(0, static_cast<int>(pos)));
        }
    }
    return QObject::eventFilter(watched, event);
}
