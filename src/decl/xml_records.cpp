// The XML writer's tables and rows: which rows of a table go into the document, and how each
// column of a row becomes an element, an attribute, a nested row or a comment.

#include "decl/xml_generator.h"

#include "platform/data/field.h"
#include "platform/data/scope_exit.h"
#include "platform/data/value_compare.h"
#include "platform/data/value_convert.h"

#include <QApplication>

namespace {

const QString &FindKeyTiming() {
    static const QString name = QStringLiteral("FindKey");
    return name;
}
const QString &SetRangeTiming() {
    static const QString name = QStringLiteral("SetRange");
    return name;
}

bool IsEmptyValue(const TValue &v) {
    if (v.IsNull())
        return true;
    if (v.Is<QString>())
        return v.Get<QString>().isEmpty();
    if (v.Is<QByteArray>())
        return v.Get<QByteArray>().isEmpty();
    return false;
}

// A key column's value as a whole number; 0, which writes nothing, when it is none.
long long WholeNumber(const TField &F) {
    if (F.IsNull())
        return 0;
    try {
        return F.AsLargeInt();
    } catch (const std::exception &) {
        return 0;
    }
}

// The system beep when a journal table is done, also when an error broke it off.
void JournalBeep() {
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

}  // namespace

// An "A_"/"B_" group writes into one element until its "0_" column or another element's
// attribute ends it; a journal packet ends it as well, its element being in the previous
// document.
struct TXmlGenerator::TRowState {
    int Element = 0;  // the row's element (a frame)
    QString OpenName;
    TXmlNodes Open;
    unsigned OpenGeneration = 0;
    bool IsOpen = false;
    QString PendingComment;
};

// ---- tables ----

void TXmlGenerator::WriteTable(const TTableCall &call) {
    TFDMemTable *T = obj_.TableByName(call.Table);
    if (!T) {
        AddError(QStringLiteral("Nu gasesc fisierul ") + call.Table + u'\r');
        return;
    }
    const QString path = call.Path + call.Table + u'.';
    TTableWrite w{call, *T, InitTableVars(*T, call.Table, path, call.ParentRef), PathOut(*T, path)};
    switch (call.Mode) {
    case TTableMode::AllRows:
        if (w.Out.HasMasterColumn) {
            try {
                TProcTiming timing(SetRangeTiming());
                T->SetRange({TValue(0)}, {TValue(0)});
            } catch (const std::exception &) {
                // a table without a usable index: all its rows
            }
        }
        WriteTableRows(w);
        break;
    case TTableMode::OneRow:
        if (FindReferredRow(*T, call))
            WriteRecord(w);
        break;
    case TTableMode::ChildRows:
        {
            TProcTiming timing(SetRangeTiming());
            T->SetRange({call.Key}, {call.Key});
        }
        WriteTableRows(w);
        break;
    }
}

// The row a reference names. A reference by value may find several rows: the first is
// written and the others are reported.
bool TXmlGenerator::FindReferredRow(TFDMemTable &T, const TTableCall &call) {
    {
        TProcTiming timing(FindKeyTiming());
        if (!T.FindKey({call.Key}))
            return false;
    }
    if (call.ByValueColumn.isEmpty())
        return true;
    const TBookmark first = T.GetBookmark();
    T.Next();
    const bool shared = !T.Eof() && T.IndexFieldCount() > 0 && CompareValues(T.IndexFields(0)->Value(), call.Key) == 0;
    T.GotoBookmark(first);
    if (!shared)
        return true;
    const QString key = call.ByValueColumn + u'=' + ValueToString(call.Key);
    const QString line = QStringLiteral("Valoarea %1 din %2 se gaseste in mai multe randuri din %3; s-a scris primul")
                             .arg(ValueToString(call.Key), call.ByValueColumn, call.Table);
    if (!reported_.contains(key))
        obj_.StructErr << line;
    ReportOnce(key, line);
    return true;
}

bool TXmlGenerator::InProgressTables(const QString &table) { return progressTables_.contains(table); }

void TXmlGenerator::WriteTableRows(TTableWrite &w) {
    TFDMemTable &T = w.T;
    const TTableCall &call = w.Call;
    T.First();
    if (T.RecordCount() == 1) {
        const TField *entries = T.FindField(QStringLiteral("NUMBEROFENTRIES"));
        if (entries && entries->AsString() == u"0") {
            if (!call.RowName.isEmpty())
                AddElement(frames_[static_cast<std::size_t>(call.Parent)].Nodes, call.RowName);
            return;
        }
    }
    const bool progress = w.Out.Progress && setProgress_;
    if (progress)
        setProgress_(call.Table, 0, T.RecordCount() + 1);
    const bool packetMode = obj_.TipRaportare > 0 && &T == obj_.JurnalTbl;
    TScopeExit beep([packetMode] {
        if (packetMode)
            JournalBeep();
    });
    // A node the user switched off: nothing in a segmented report, its first row otherwise.
    if (call.Skip && obj_.TipRaportare > 0)
        return;
    T.DisableControls();
    TScopeExit enable([&T] { T.EnableControls(); });
    int rows = 0;
    bool packetFull = false;
    const int limit = call.Mode == TTableMode::ChildRows ? w.Path.ChildRows : 0;
    for (int written = 0; !T.Eof() && (limit == 0 || written < limit); T.Next(), ++written) {
        // The packet goes to disk when the next row comes, so no packet is ever empty.
        if (packetFull) {
            FlushJournalPacket(call.Parent);
            packetFull = false;
        }
        WriteRecord(w);
        if (progress && runProgress_)
            runProgress_();
        if (call.Skip)
            break;
        if (packetMode && ++rows > JournalPacketSize) {
            packetFull = true;
            rows = 0;
        }
    }
}

// ---- rows ----

void TXmlGenerator::WriteRecord(TTableWrite &w) {
    const TTableCall &call = w.Call;
    TRowState row;
    row.Element = call.RowName.isEmpty() ? call.Parent : PushElement(call.Parent, call.RowName);
    const int columns = std::min(w.T.FieldCount() - 1, static_cast<int>(w.Out.Columns.size()));
    for (int i = 0; i < columns; ++i)
        WriteColumn(w, i, row);

    if (call.ContinuationTag > 0) {
        for (int i = 1; i <= obj_.CateDECL; ++i) {
            const TDECLRec &node = obj_.DECLNivel[i];
            if (node.Tag != call.ContinuationTag)
                continue;
            TTableCall nested;
            nested.Table = obj_.PrefixNumeNod + node.Element;
            nested.Path = w.Path.Path;
            nested.Parent = row.Element;
            nested.RowName = MasterName(node.Nod);
            nested.Skip = call.Skip;
            WriteTable(nested);
            break;
        }
    }
    if (row.Element != call.Parent)
        PopElement();
}

void TXmlGenerator::WriteColumn(TTableWrite &w, int column, TRowState &row) {
    const std::size_t at = static_cast<std::size_t>(column);
    const TMasterRec &m = w.Out.Desc->MasterRecs[at];
    if (!m.Vizibil)
        return;
    const TColumnOut &c = w.Out.Columns[at];
    TField &F = *w.T.Fields(column + 1);
    const bool keyColumn = m.IsCod || m.IsDet;
    // A reference by value searches any value, 0 included; an empty one writes nothing.
    const bool filled = keyColumn && !c.ByValue ? WholeNumber(F) != 0 : !IsEmptyValue(F.Value());

    if (!w.Path.Writable.empty() && !w.Path.Writable[at]) {
        if (filled)
            ReportUnwritable(w, column);
        return;
    }
    // The schema's choice took the other column of this row.
    if (filled && !w.Path.Choice.empty() && w.Path.Choice[at] >= 0 &&
        !IsEmptyValue(w.T.Fields(w.Path.Choice[at])->Value())) {
        ReportUnwritable(w, column);
        return;
    }
    if (row.IsOpen && row.OpenGeneration != docGeneration_)
        row.IsOpen = false;
    const TXmlNodes &rowNodes = frames_[static_cast<std::size_t>(row.Element)].Nodes;

    if (m.IsParamParinte) {
        if (filled)
            SetAttribute(rowNodes, c.Attr, ValueText(w, column));
        return;
    }
    if (keyColumn) {
        if (!filled)
            return;
        TTableCall nested;
        nested.Table = m.NumeTabela;
        nested.Path = w.Path.Path;
        nested.Parent = row.Element;
        nested.RowName = c.Element;
        nested.Skip = w.Call.Skip;
        if (m.IsCod) {
            nested.Mode = TTableMode::OneRow;
            nested.Key = c.ByValue ? F.Value() : TValue(WholeNumber(F));
            nested.ParentRef = F.AsString();
            if (c.ByValue)
                nested.ByValueColumn = w.Call.Table + u'.' + F.FieldName();
        } else {
            const TField &key = *w.T.Fields(0);
            nested.Mode = TTableMode::ChildRows;
            nested.Key = WholeNumber(key);
            nested.ParentRef = QStringLiteral("Cod") + obj_.PrefixNumeNod + QStringLiteral("Master=") + key.AsString();
        }
        WriteTable(nested);
        return;
    }
    if (m.IsParam) {
        if (!filled)
            return;
        // An attribute of another element than the open one starts that element.
        if (row.IsOpen && row.OpenName.compare(m.NumeNod, Qt::CaseInsensitive) != 0)
            row.IsOpen = false;
        if (!row.IsOpen) {
            row.Open = AddElement(rowNodes, c.Element);
            row.OpenName = m.NumeNod;
            row.OpenGeneration = docGeneration_;
            row.IsOpen = true;
        }
        AddBTComment(w, column, row);
        SetAttribute(row.Open, c.Attr, ValueText(w, column));
        return;
    }
    if (m.Is0) {
        // The "0_" column ends its group in every case: an empty one too, so that the next
        // group's attributes never land on this element.
        const bool sameElement = row.IsOpen && row.OpenName.compare(m.NumeNod, Qt::CaseInsensitive) == 0;
        row.IsOpen = false;
        if (!filled || c.AttributesOnly)
            return;
        const TXmlNodes element = sameElement ? row.Open : AddElement(rowNodes, c.Element);
        AddText(element, ValueText(w, column));
        AddBTComment(w, column, row);
        return;
    }
    if (!filled)
        return;
    if (c.Note) {
        WriteNote(w, column, row);
        return;
    }
    const TXmlNodes element = AddElement(rowNodes, c.Element);
    AddBTComment(w, column, row);
    AddText(element, ValueText(w, column));
}

// The value's XML text; a text longer than its type's width is cut, cut and reported, or
// kept whole, as the kind says for its place.
QString TXmlGenerator::ValueText(TTableWrite &w, int column) {
    const std::size_t at = static_cast<std::size_t>(column);
    const TMasterRec &m = w.Out.Desc->MasterRecs[at];
    TField &F = *w.T.Fields(column + 1);
    const bool text = m.FldTip == TFieldType::ftString || m.FldTip == TFieldType::ftMemo;
    const TXmlWriterRules::TTextCut cut = w.Path.Cuts.empty() ? TXmlWriterRules::TTextCut::Cut : w.Path.Cuts[at];
    if (!text || cut == TXmlWriterRules::TTextCut::Cut || m.Sz <= 0)
        return obj_.FieldAsString(m, &F);
    TMasterRec whole = m;
    whole.Sz = 0;
    const QString full = obj_.FieldAsString(whole, &F);
    if (cut == TXmlWriterRules::TTextCut::Whole || full.size() <= m.Sz)
        return full;
    ReportOnce(w.Path.Path + F.FieldName() + QStringLiteral("#cut"),
               QStringLiteral("Texte mai lungi de %1 caractere in %2.%3 au fost taiate")
                   .arg(m.Sz)
                   .arg(w.Call.Table, F.FieldName()));
    return obj_.FieldAsString(m, &F);
}

// ---- the e-Factura note ----

TNoteCut CutNoteText(const QString &text, int size) {
    TNoteCut cut;
    if (size <= 0 || text.size() <= size) {
        cut.Pieces << text;
        return cut;
    }
    QString pieces[4];
    int starts[4] = {0, 0, 0, 0};  // where each piece begins in `text`
    QString rest = text;
    pieces[0] = CutXmlText(rest, size);
    int count = 1;
    // Each round cuts the piece at its last blank and takes the next piece from what follows;
    // whatever is left after piece 4, or after a piece without a blank, is dropped.
    for (int k = 0; k < 3 && rest.size() > size; ++k) {
        const int blank = pieces[k].lastIndexOf(u' ');
        if (blank < 0)
            break;
        pieces[k] = pieces[k].left(blank);
        // Pieces 2 and 3 begin with the blank they were cut at; piece 4 begins after it.
        const int skip = k < 2 ? blank : blank + 1;
        rest = rest.mid(skip);
        starts[k + 1] = starts[k] + skip;
        pieces[k + 1] = CutXmlText(rest, size);
        count = k + 2;
    }
    int written = 1;
    while (written < count && !pieces[written].isEmpty())
        ++written;
    for (int i = 0; i < written; ++i)
        cut.Pieces << pieces[i];
    const int end = starts[written - 1] + static_cast<int>(pieces[written - 1].size());
    cut.Dropped = text.mid(end);
    return cut;
}

void TXmlGenerator::WriteNote(TTableWrite &w, int column, TRowState &row) {
    const std::size_t at = static_cast<std::size_t>(column);
    QString text = w.T.Fields(column + 1)->AsString();
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const TNoteCut cut = CutNoteText(text, w.Out.Desc->MasterRecs[at].Sz);
    for (const QString &piece : cut.Pieces) {
        const TXmlNodes element =
            AddElement(frames_[static_cast<std::size_t>(row.Element)].Nodes, w.Out.Columns[at].Element);
        AddBTComment(w, column, row);
        AddText(element, piece);
    }
    if (!cut.Dropped.trimmed().isEmpty())
        AddError(QStringLiteral("Nota facturii a fost taiata; text nescris: ") + cut.Dropped + u'\r');
}

// ---- business-term comments ----

void TXmlGenerator::AddBTComment(TTableWrite &w, int column, TRowState &row) {
    if (!commentsOn_)
        return;
    int special = 0;
    if (w.Path.UnderAllowanceCharge) {
        special = 2;
        if (w.T.Fields(0)->FieldName() == u"CODEF_ALLOWANCECHARGE") {
            // The indicator by name; a file that renamed it still has it third.
            const TField *indicator = w.T.FindField(QStringLiteral("CHARGEINDICATOR"));
            if (!indicator && w.T.FieldCount() > 2)
                indicator = w.T.Fields(2);
            special = indicator && indicator->AsString() == u"true" ? 1 : 2;
        }
    }
    const QString &comment = LookupComment(w, column, special);
    if (w.Out.Desc->MasterRecs[static_cast<std::size_t>(column)].IsParam) {
        if (!comment.isEmpty())
            row.PendingComment += comment + u' ';
        return;
    }
    const QString text = row.PendingComment + comment;
    row.PendingComment.clear();
    if (!text.isEmpty())
        AddComment(frames_[static_cast<std::size_t>(row.Element)].Nodes, text);
}

// The comment of a column at this path; "BT-999" (no business term) reads as none.
const QString &TXmlGenerator::LookupComment(TTableWrite &w, int column, int special) {
    std::optional<QString> &cached = w.Path.Comments[static_cast<std::size_t>(column)][static_cast<std::size_t>(special)];
    if (cached)
        return *cached;
    TFDMemTable &comments = *obj_.TblComments;
    const QString &element = w.Out.Desc->MasterRecs[static_cast<std::size_t>(column)].UpperNumeNod;
    QString comment;
    if (comments.FindKey({TValue(w.Path.Path), TValue(element), TValue(special)}))
        comment = comments.FieldByName(QStringLiteral("Coment"))->AsString();
    if (comment == u"BT-999")
        comment.clear();
    cached = comment;
    return *cached;
}

// ---- values a kind keeps out ----

void TXmlGenerator::ReportUnwritable(TTableWrite &w, int column) {
    const QString name = w.T.Fields(column + 1)->FieldName();
    QString place = w.Path.Path;
    place.chop(1);
    const QString line =
        QStringLiteral("Coloana %1.%2 nu se scrie in %3: valoarea a fost omisa").arg(w.Call.Table, name, place);
    if (!reported_.contains(w.Path.Path + name))
        obj_.StructErr << line;
    ReportOnce(w.Path.Path + name, line);
}

// Adds the line to the error text the first time the key comes up in this generation.
void TXmlGenerator::ReportOnce(const QString &key, const QString &line) {
    if (reported_.contains(key))
        return;
    reported_.insert(key);
    AddError(line + u'\r');
}
