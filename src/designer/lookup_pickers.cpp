// The designer's pickers of the property rows: a data source and its fields, a lookup
// button's connection and its fields. Each is the framework's pick list under the row's
// anchor, 200 wide, bold entries in the order given, the current value preselected.

#include "controls/dialogs/pick_list.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/title_bar.h"
#include "data/connections.h"
#include "designer/design_documents.h"
#include "designer/design_record.h"
#include "designer/design_tool.h"
#include "designer/form_designer.h"
#include "platform/data/data_source.h"
#include "platform/data/dataset.h"
#include "platform/data/value_convert.h"

namespace {

// Caption third, document number eighth in a document row.
constexpr std::size_t CaptionColumn = 2;
// Rows shorter than eight values are skipped in SetLookupSource, so a short row never reaches
// these indexes.
constexpr std::size_t NumberColumn = 7;

// Answers the current connection only while it is connected. Offline, the pickers skip every
// database list and show only what they hold in memory.
TQuorSQLConnection *LiveConnection() {
    TQuorSQLConnection *connection = CurrentConnection();
    return connection && connection->Connected() ? connection : nullptr;
}

// Unsorted, so entries keep the order they were added in and a returned index maps straight back
// to the caller's own list, as in sources[chosen] or names[chosen].
void PrepareList(TQuorListDlg &list, const QString &caption, int rows) {
    list.SetCaption(caption);
    list.SetVisibleItems(rows);
    list.SetSorted(false);
    // The items' own font style shows only in a coloured list; the rows stay white.
    list.SetUseColors(true);
}

// Answers the new item's index, the count less one, so the caller can preselect it. Cod carries
// the number that SetLookupSource reads back from the chosen item.
int AddBold(TQuorListDlg &list, const QString &display, int number) {
    auto *item = new TQuorDBListDlgItem(display);
    item->FntStyle = fsBold;
    item->Cod = number;
    list.Add(item);
    return list.Count() - 1;
}

// The "Fields" list of `names` under the anchor; the chosen name, or `current` when none.
QString PickField(const QStringList &names, const QString &current, QWidget *anchor) {
    TQuorListDlg list;
    PrepareList(list, QStringLiteral("Fields"), 15);
    for (const QString &name : names) {
        const int at = AddBold(list, name, 0);
        if (name.compare(current, Qt::CaseInsensitive) == 0)
            list.SetSelectedIndex(at);
    }
    const int chosen = list.Execute(anchor, 200, 0);
    // A cancel (a negative index) or an index past the names answers `current` unchanged, so the
    // caller can tell "nothing chosen" by comparing with what it passed.
    return chosen >= 0 && chosen < names.size() ? names[chosen] : current;
}

}  // namespace

TDataSource *TDesignForm::SetDatasource(const QString &current, QWidget *anchor) {
    QList<TDataSource *> sources;
    // Sources already destroyed are skipped. With none left the answer is nullptr, and with
    // exactly one it is answered without showing a list.
    for (const QPointer<TDataSource> &source : DSDesignList)
        if (source)
            sources << source.data();
    if (sources.isEmpty())
        return nullptr;
    if (sources.size() == 1)
        return sources.first();
    TQuorListDlg list;
    PrepareList(list, QStringLiteral("DS"), 5);
    for (TDataSource *source : sources) {
        const int at = AddBold(list, source->objectName(), 0);
        if (source->objectName().compare(current, Qt::CaseInsensitive) == 0)
            list.SetSelectedIndex(at);
    }
    const int chosen = list.Execute(anchor, 200, 0);
    // A cancel answers nullptr rather than the current source, and EditRow then leaves the
    // DataSource row and the controls as they were.
    return chosen >= 0 && chosen < sources.size() ? sources[chosen] : nullptr;
}

QString TDesignForm::SetField(const QString &dataSourceName, const QString &current, QWidget *anchor) {
    TDataSource *source = nullptr;
    // The first source whose name matches, ignoring case, wins. An unknown name or a source
    // without a dataset answers `current` and shows no list.
    for (const QPointer<TDataSource> &s : DSDesignList)
        if (s && !source && s->objectName().compare(dataSourceName, Qt::CaseInsensitive) == 0)
            source = s.data();
    if (!source || !source->DataSet())
        return current;
    // The record's code (the first field) is never bound to a designed control.
    TDataSet *data = source->DataSet();
    QStringList names;
    // Starts at 1, so a dataset with only one field gives an empty list, and PickField then
    // answers `current` after showing it.
    for (int i = 1; i < data->FieldCount(); ++i)
        names << data->Fields(i)->FieldName();
    return PickField(names, current, anchor);
}

QObject *TDesignForm::SetLookupSource(const QString &current, QWidget *anchor) {
    TQuorListDlg list;
    PrepareList(list, QStringLiteral("DC"), 5);
    const auto &standard = StandardLookups();
    for (std::size_t i = 0; i < standard.size(); ++i) {
        // Standard entries are numbered from 1, so the third one carries 3 and 0 stays free to
        // mean "no number". Only the first standard match is preselected, but a later document
        // entry with the same caption moves the preselection to itself.
        const int at = AddBold(list, standard[i].Connection, static_cast<int>(i) + 1);
        if (list.SelectedIndex() < 0 && standard[i].Connection.compare(current, Qt::CaseInsensitive) == 0)
            list.SetSelectedIndex(at);
    }
    if (TQuorSQLConnection *connection = LiveConnection()) {
        // A failed query goes on to the caller; the list is freed with the stack.
        const TTableData documents = CompanyDesignDocuments(*connection, GetFirmaCurenta(connection), 1);
        for (const TRow &row : documents.rows) {
            // A row too short to hold the number column is left out of the list rather than read
            // past its end.
            if (row.size() <= NumberColumn)
                continue;
            const QString caption = row[CaptionColumn].IsNull() ? QString() : ValueToString(row[CaptionColumn]);
            // A null number becomes 0, which the caller treats as neither a standard entry (1 to
            // 15) nor a document (1000 and up).
            const int number = row[NumberColumn].IsNull() ? 0 : ValueToString(row[NumberColumn]).toInt();
            const int at = AddBold(list, caption, number);
            if (caption.compare(current, Qt::CaseInsensitive) == 0)
                list.SetSelectedIndex(at);
        }
    }
    const int chosen = list.Execute(anchor, 200, 0);
    // A cancel leaves the anchor's Tag as the caller set it and answers nullptr.
    if (chosen < 0 || !list.Items(chosen))
        return nullptr;
    const auto *item = dynamic_cast<const TQuorDBListDlgItem *>(list.Items(chosen));
    const int number = item ? static_cast<int>(item->Cod) : 0;
    // The number is written before the hook is asked, so EditLookupRow can read it from BRiveda
    // even when the hook has no connection for it.
    if (anchor)
        anchor->setProperty("Tag", number);
    return DesignHooks().LookupConnection ? DesignHooks().LookupConnection(number) : nullptr;
}

QString TDesignForm::SetLookupField(const QString &connectionName, const QString &current, QWidget *anchor) {
    QStringList names;
    // When the name is not a standard lookup the index plus one is expected to be 0, and then no
    // hook is asked and the field list comes from the Tag branch instead.
    const int number = StandardLookupIndex(connectionName) + 1;
    QObject *connection = number && DesignHooks().LookupConnection ? DesignHooks().LookupConnection(number) : nullptr;
    auto *source = qobject_cast<TDataSource *>(connection);
    // SetLookupSource left the chosen entry's number in this Tag, and a value of 1000 or more
    // picks a lookup document's table.
    const int tag = anchor ? anchor->property("Tag").toInt() : 0;
    if (source && source->DataSet()) {
        TDataSet *data = source->DataSet();
        // A closed dataset is opened so that its fields exist. Unlike SetField, every field is
        // listed here, the first one included.
        if (!data->Active())
            data->Open();
        for (int i = 0; i < data->FieldCount(); ++i)
            names << data->Fields(i)->FieldName();
    } else if (tag >= 1000) {
        if (TQuorSQLConnection *sql = LiveConnection())
            names = LookupDocumentFields(*sql, tag);
        // A document with no readable fields, or no live connection, shows no list and keeps the
        // current value.
        if (names.isEmpty())
            return current;
    } else {
        return current;
    }
    return PickField(names, current, anchor);
}
