#include "grids/grid_snapshot.h"

#include "core/persistence.h"
#include "platform/data/memtable.h"

#include <QFileInfo>
#include <vector>

QString GridSnapshotFile() { return ConfigDir + QStringLiteral("Clona.dat"); }

int SaveRowsSnapshot(TDataSet *dataSet, const std::function<bool()> &selected, const QString &fileName) {
    if (!dataSet || !dataSet->Active())
        return 0;
    TFDMemTable table;
    table.CopyDataSet(dataSet, coStructure);
    // The snapshot's columns are the data set's stored fields, in order.
    std::vector<TField *> from;
    for (int i = 0; i < dataSet->FieldCount(); ++i) {
        TField *field = dataSet->Fields(i);
        if (!field->IsCalculated() && field->FieldNo() > 0)
            from.push_back(field);
    }
    int written = 0;
    dataSet->DisableControls();
    try {
        dataSet->First();
        while (!dataSet->Eof()) {
            if (selected()) {
                table.Append();
                for (std::size_t i = 0; i < from.size(); ++i)
                    table.Fields(static_cast<int>(i))->SetValue(from[i]->Value());
                table.Post();
                ++written;
            }
            dataSet->Next();
        }
    } catch (...) {
        dataSet->EnableControls();
        throw;
    }
    dataSet->EnableControls();
    table.SaveToFile(fileName);
    return written;
}

int AppendRowsSnapshot(TDataSet *dataSet, const QString &fileName) {
    if (!dataSet || !dataSet->Active() || !QFileInfo::exists(fileName))
        return 0;
    // A row being typed is posted (a new one nothing was typed into is dropped) before the
    // pasted rows come; a value that cannot be stored stops the paste.
    dataSet->CheckBrowseMode();
    TFDMemTable table;
    table.LoadFromFile(fileName);
    std::vector<std::pair<TField *, TField *>> pairs;  // file column, data set column
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (TField *target = dataSet->FindField(table.Fields(i)->FieldName()))
            pairs.emplace_back(table.Fields(i), target);
    }
    if (pairs.empty())
        return 0;
    int appended = 0;
    for (table.First(); !table.Eof(); table.Next()) {
        dataSet->Append();
        try {
            for (const auto &[source, target] : pairs) {
                const auto state = dataSet->State();
                if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert)
                    dataSet->Edit();
                target->SetValue(source->Value());
            }
            dataSet->Post();
        } catch (...) {
            // The rows appended so far stay; the half-filled one goes.
            dataSet->Cancel();
            throw;
        }
        ++appended;
    }
    return appended;
}
