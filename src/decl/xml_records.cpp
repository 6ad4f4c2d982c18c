// The XML writer's tables and rows: which rows of a table go into the document, and how each
// column of a row becomes an element, an attribute, a nested row or a comment.

#include "decl/xml_generator.h"

#include "platform/data/database_error.h"
#include "platform/data/field.h"
#include "platform/data/mem_cursor.h"
#include "platform/data/scope_exit.h"
#include "platform/data/value_convert.h"

#include <QApplication>

#include <limits>

namespace {

const QString &FindKeyTiming() {
    static const QString name = QStringLiteral("FindKey");
    return name;
}
const QString &SetRangeTiming() {
    static const QString name = QStringLiteral("SetRange");
    return name;
}

const TValue kNoValue;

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
long long WholeNumber(const TValue &v) {
    if (v.Is<long long>())
        return v.Get<long long>();
    // Keys are mostly decimals without decimals: their coefficient, when it fits.
    if (v.Is<TBcd>() && v.Get<TBcd>().Scale() == 0) {
        const TBcdInt128 c = v.Get<TBcd>().Coefficient();
        const bool fits = c >= std::numeric_limits<long long>::min() && c <= std::numeric_limits<long long>::max();
        return fits ? static_cast<long long>(c) : 0;
    }
    TValue whole;
    if (v.IsNull() || !TryConvertToKind(v, TValueKind::Integer, whole))
        return 0;
    return whole.Get<long long>();
}

QString AsText(const TValue &v) { return v.Is<QString>() ? v.Get<QString>() : ValueToString(v); }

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
    const TRow *Values = nullptr;
    int Element = 0;  // the row's element (a frame)
    int OpenGroup = -1;  // the column group of the open element; -1: none
    TXmlNodes Open;
    unsigned OpenGeneration = 0;
    QString PendingComment;

    const TValue &Value(int slot) const { return slot >= 0 ? (*Values)[static_cast<std::size_t>(slot)] : kNoValue; }
};

// ---- tables ----

void TXmlGenerator::WriteTable(const TTableCall &call) {
    TPathOut &path = *call.Path;
    if (!path.Table) {
        AddError(QStringLiteral("Nu gasesc fisierul ") + path.TableName + u'\r');
        return;
    }
    TTableOut &out = *path.Table;
    TTableWrite w{call, path, out, {}};
    switch (call.Mode) {
    case TTableMode::AllRows:
        if (out.HasMasterColumn) {
            try {
                TProcTiming timing(SetRangeTiming);
                w.Rows = FindRows(out, TValue(0));
            } catch (const std::exception &) {
                // a table without a usable index: all its rows
                w.Rows = FindRows(out, TValue());
            }
        } else {
            w.Rows = FindRows(out, TValue());
        }
        WriteTableRows(w);
        break;
    case TTableMode::OneRow:
        {
            TProcTiming timing(FindKeyTiming);
            w.Rows = FindRows(out, call.Key);
        }
        if (w.Rows.empty())
            return;
        if (call.ByValueFrom)
            SharedReferredRow(w);
        {
            ++out.Depth;
            TScopeExit depth([&out] { --out.Depth; });
            WriteRecord(w, w.Rows.front(), nullptr, nullptr);
        }
        break;
    case TTableMode::ChildRows:
        {
            TProcTiming timing(SetRangeTiming);
            w.Rows = FindRows(out, call.Key);
        }
        WriteTableRows(w);
        break;
    }
}

// The rows whose first index column holds `key` (converted to that column's type, as a key
// search converts it), in the table's order, filter applied; a null key: every row. Read
// through the table's reader of the current level, so the table's own cursor stays put.
// Throws as a key search does when the table has no index or the key does not convert.
TRowIds TXmlGenerator::FindRows(TTableOut &out, const TValue &key) {
    const std::size_t level = static_cast<std::size_t>(out.Depth);
    if (out.Readers.empty())
        out.IndexField = out.T->IndexFieldCount() > 0 ? out.T->IndexFields(0) : nullptr;
    while (out.Readers.size() <= level)
        out.Readers.push_back(out.T->ReadingCursor());
    TMemCursor &reader = *out.Readers[level];
    if (key.IsNull()) {
        reader.CancelRange();
        return reader.Ids();
    }
    if (!out.IndexField)
        DatabaseError(QStringLiteral("No index currently active"));
    const TValueKind kind = ValueKindOf(out.IndexField->DataType());
    if (key.Kind() == kind)
        reader.SetKeyRange(key);
    else if (key.Is<long long>() && kind == TValueKind::Bcd)
        reader.SetKeyRange(TBcd(key.Get<long long>()));  // the conversion, without its dispatch
    else
        reader.SetKeyRange(out.IndexField->ConvertValue(key));
    return reader.Ids();
}

// A reference by value that finds several rows: the first is written, and the others are
// reported here.
void TXmlGenerator::SharedReferredRow(TTableWrite &w) {
    if (w.Rows.size() < 2)
        return;
    const TTableCall &call = w.Call;
    const QString column =
        call.ByValueFrom->Name + u'.' + call.ByValueFrom->T->Fields(call.ByValueColumn + 1)->FieldName();
    const QString key = column + u'=' + ValueToString(call.Key);
    const QString line = QStringLiteral("Valoarea %1 din %2 se gaseste in mai multe randuri din %3; s-a scris primul")
                             .arg(ValueToString(call.Key), column, w.Out.Name);
    if (!reported_.contains(key))
        obj_.StructErr << line;
    ReportOnce(key, line);
}

bool TXmlGenerator::InProgressTables(const QString &table) { return progressTables_.contains(table); }

void TXmlGenerator::WriteTableRows(TTableWrite &w) {
    TTableOut &out = w.Out;
    const TTableCall &call = w.Call;
    const TRowIds rows = w.Rows;
    const bool rowElement = call.RowName && !call.RowName->empty();
    if (rows.size() == 1 && out.EntriesSlot >= 0) {
        const TValue &entries = out.Readers[static_cast<std::size_t>(out.Depth)]->Row(rows.front())
                                    [static_cast<std::size_t>(out.EntriesSlot)];
        if (AsText(entries) == u"0") {
            if (rowElement)
                AddElement(frames_[static_cast<std::size_t>(call.Parent)].Nodes, *call.RowName);
            return;
        }
    }
    const bool progress = out.Progress && setProgress_;
    if (progress)
        setProgress_(out.Name, 0, static_cast<int>(rows.size()) + 1);
    const bool packetMode = obj_.TipRaportare > 0 && out.T == obj_.JurnalTbl;
    // The single file goes to disk in the same packets, so that its memory stays bounded too.
    const bool flushes = out.T && out.T == obj_.JurnalTbl;
    TScopeExit beep([packetMode] {
        if (packetMode)
            JournalBeep();
    });
    // A node the user switched off: nothing in a segmented report, its first row otherwise.
    if (call.Skip && obj_.TipRaportare > 0)
        return;

    // The node whose table each row nests, settled at the first row for all of them.
    TPathOut *continuation = nullptr;
    const TXmlName *continuationRow = nullptr;
    const auto settleContinuation = [&] {
        for (int i = 1; i <= obj_.CateDECL; ++i) {
            const TDECLRec &node = obj_.DECLNivel[i];
            if (node.Tag != call.ContinuationTag)
                continue;
            continuation = ResolvePath(w.Path.Path, obj_.PrefixNumeNod + node.Element, QString());
            continuationRow = MasterName(node.Nod);
            return;
        }
    };

    ++out.Depth;
    TScopeExit depth([&out] { --out.Depth; });
    int count = 0;
    bool packetFull = false;
    bool settled = false;
    // A kind may cap the rows of a child link under one parent row.
    const std::size_t limit = call.Mode == TTableMode::ChildRows ? static_cast<std::size_t>(w.Path.ChildRows) : 0;
    for (const TRecordId id : limit > 0 && rows.size() > limit ? rows.first(limit) : rows) {
        // The packet goes to disk when the next row comes, so no packet is ever empty.
        if (packetFull) {
            FlushJournalPacket(call.Parent);
            packetFull = false;
        }
        if (!settled && call.ContinuationTag > 0)
            settleContinuation();
        settled = true;
        WriteRecord(w, id, continuation, continuationRow);
        if (progress && runProgress_)
            runProgress_();
        if (call.Skip)
            break;
        if (flushes && ++count > JournalPacketSize) {
            packetFull = true;
            count = 0;
        }
    }
}

// ---- rows ----

void TXmlGenerator::WriteRecord(TTableWrite &w, TRecordId id, TPathOut *continuation,
                                const TXmlName *continuationRow) {
    const TTableCall &call = w.Call;
    TRowState row;
    // The reader of the level the rows were found at, one below the current one.
    row.Values = &w.Out.Readers[static_cast<std::size_t>(w.Out.Depth) - 1]->Row(id);
    row.Element = call.RowName && !call.RowName->empty() ? PushElement(call.Parent, call.RowName) : call.Parent;
    for (const int column : w.Out.VisibleColumns)
        WriteColumn(w, column, row);

    if (continuation) {
        TTableCall nested;
        nested.Path = continuation;
        nested.Parent = row.Element;
        nested.RowName = continuationRow;
        nested.Skip = call.Skip;
        WriteTable(nested);
    }
    if (row.Element != call.Parent)
        PopElement();
}

void TXmlGenerator::WriteColumn(TTableWrite &w, int column, TRowState &row) {
    const std::size_t at = static_cast<std::size_t>(column);
    TColumnOut &c = w.Out.Columns[at];
    const TValue &value = row.Value(c.Slot);
    const bool keyColumn = c.Role == TColumnRole::Reference || c.Role == TColumnRole::ChildLink;
    // A reference by value searches any value, 0 included; an empty one writes nothing.
    const bool filled = keyColumn && !c.ByValue ? WholeNumber(value) != 0 : !IsEmptyValue(value);

    if (!w.Path.Writable.empty() && !w.Path.Writable[at]) {
        if (filled)
            ReportUnwritable(w, column);
        return;
    }
    // The schema's choice took the other column of this row.
    if (filled && !w.Path.Choice.empty() && w.Path.Choice[at] >= 0 && !IsEmptyValue(row.Value(w.Path.Choice[at]))) {
        ReportUnwritable(w, column);
        return;
    }
    const TXmlNodes &rowNodes = frames_[static_cast<std::size_t>(row.Element)].Nodes;

    switch (c.Role) {
    case TColumnRole::Element: {
        if (!filled)
            return;
        const TXmlNodes element = AddElement(rowNodes, c.Element);
        AddBTComment(w, column, row);
        AddText(element, ValueText(w, column, value));
        return;
    }
    case TColumnRole::Note:
        if (filled)
            WriteNote(w, column, value, row);
        return;
    case TColumnRole::ParentAttribute:
        if (filled)
            SetAttribute(rowNodes, c.Attr, ValueText(w, column, value));
        return;
    case TColumnRole::Reference:
    case TColumnRole::ChildLink: {
        if (!filled)
            return;
        TTableCall nested;
        nested.Path = NestedPath(w, column, *row.Values);
        nested.Parent = row.Element;
        nested.RowName = &c.Element;
        nested.Skip = w.Call.Skip;
        if (c.Role == TColumnRole::Reference) {
            nested.Mode = TTableMode::OneRow;
            nested.Key = c.ByValue ? value : TValue(WholeNumber(value));
            if (c.ByValue) {
                nested.ByValueFrom = &w.Out;
                nested.ByValueColumn = column;
            }
        } else {
            nested.Mode = TTableMode::ChildRows;
            nested.Key = WholeNumber(row.Value(w.Out.KeySlot));
        }
        WriteTable(nested);
        return;
    }
    case TColumnRole::Attribute:
    case TColumnRole::GroupEnd:
        break;
    }
    // The open element of a group is in the previous document once a packet went to disk.
    if (row.OpenGroup >= 0 && row.OpenGeneration != docGeneration_)
        row.OpenGroup = -1;
    if (c.Role == TColumnRole::Attribute) {
        if (!filled)
            return;
        // An attribute of another element than the open one starts that element.
        if (row.OpenGroup != c.Group) {
            row.Open = AddElement(rowNodes, c.Element);
            row.OpenGroup = c.Group;
            row.OpenGeneration = docGeneration_;
        }
        AddBTComment(w, column, row);
        SetAttribute(row.Open, c.Attr, ValueText(w, column, value));
        return;
    }
    // The "0_" column ends its group in every case: an empty one too, so that the next
    // group's attributes never land on this element.
    const bool sameElement = row.OpenGroup == c.Group;
    row.OpenGroup = -1;
    if (!filled || c.AttributesOnly)
        return;
    const TXmlNodes element = sameElement ? row.Open : AddElement(rowNodes, c.Element);
    AddText(element, ValueText(w, column, value));
    AddBTComment(w, column, row);
}

// The value's XML text, valid until the next value; a text longer than its type's width is
// cut, cut and reported, or kept whole, as the kind says for its place.
std::string_view TXmlGenerator::ValueText(TTableWrite &w, int column, const TValue &value) {
    const std::size_t at = static_cast<std::size_t>(column);
    const TMasterRec &m = w.Out.Desc->MasterRecs[at];
    text_.clear();
    const bool text = m.FldTip == TFieldType::ftString || m.FldTip == TFieldType::ftMemo;
    const TXmlWriterRules::TTextCut cut = w.Path.Cuts.empty() ? TXmlWriterRules::TTextCut::Cut : w.Path.Cuts[at];
    if (!text || cut == TXmlWriterRules::TTextCut::Cut || m.Sz <= 0) {
        w.Out.Columns[at].Text.Append(value, text_);
        return text_;
    }
    AppendUncutText(w, column, value, cut);
    return text_;
}

// A text the kind keeps whole, or cuts and reports, where it is too long for its type.
void TXmlGenerator::AppendUncutText(TTableWrite &w, int column, const TValue &value,
                                    TXmlWriterRules::TTextCut cut) {
    const TMasterRec &m = w.Out.Desc->MasterRecs[static_cast<std::size_t>(column)];
    TMasterRec whole = m;
    whole.Sz = 0;
    const QString full = XmlValueText(whole, value);
    if (cut == TXmlWriterRules::TTextCut::Whole || full.size() <= m.Sz) {
        AppendXmlText(full, text_);
        return;
    }
    const QString name = w.Out.T->Fields(column + 1)->FieldName();
    ReportOnce(w.Path.Path + name + QStringLiteral("#cut"),
               QStringLiteral("Texte mai lungi de %1 caractere in %2.%3 au fost taiate").arg(m.Sz).arg(w.Out.Name, name));
    AppendXmlText(XmlValueText(m, value), text_);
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

void TXmlGenerator::WriteNote(TTableWrite &w, int column, const TValue &value, TRowState &row) {
    const std::size_t at = static_cast<std::size_t>(column);
    QString text = AsText(value);
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    const TNoteCut cut = CutNoteText(text, w.Out.Desc->MasterRecs[at].Sz);
    for (const QString &piece : cut.Pieces) {
        const TXmlNodes element =
            AddElement(frames_[static_cast<std::size_t>(row.Element)].Nodes, w.Out.Columns[at].Element);
        AddBTComment(w, column, row);
        text_.clear();
        AppendXmlText(piece, text_);
        AddText(element, text_);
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
        if (w.Out.AllowanceCharge)
            special = w.Out.IndicatorSlot >= 0 && AsText(row.Value(w.Out.IndicatorSlot)) == u"true" ? 1 : 2;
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
    const QString name = w.Out.T->Fields(column + 1)->FieldName();
    if (reported_.contains(w.Path.Path + name))
        return;
    QString place = w.Path.Path;
    place.chop(1);
    const QString line =
        QStringLiteral("Coloana %1.%2 nu se scrie in %3: valoarea a fost omisa").arg(w.Out.Name, name, place);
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
