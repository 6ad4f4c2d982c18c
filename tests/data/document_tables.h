#pragma once
// One document window on the test schema's s1.doc: the list of documents a master table
// follows, the header and its lines on one session.

#include "data/connections.h"
#include "data/server_tables.h"

class TDocView : public IQuorRecordView {
public:
    explicit TDocView(TQuorSQLConnection &connection) {
        list.SetConnection(&connection);
        list.SetSQL(QStringLiteral("SELECT coddoc FROM s1.doc ORDER BY coddoc"));
        list.Open();
    }
    qint64 CrtRecCod() const override { return list.IsEmpty() ? 0 : list.Fields(0)->AsLargeInt(); }
    TDataSet *View() const override { return const_cast<TQuorDBSQLTable *>(&list); }
    QString Package() const override { return QStringLiteral("PKG_DOC"); }
    void RefreshCrtRecord(qint64 id, bool) override {
        list.Refresh();
        list.Locate(QStringLiteral("coddoc"), TValue(static_cast<long long>(id)));
    }
    bool IsEof() const override { return list.Eof(); }
    bool IsBof() const override { return list.Bof(); }

    mutable TQuorDBSQLTable list;
};

struct TDocument {
    explicit TDocument(TQuorSQLConnection &connection) : view(connection) {
        master.SetConnection(&connection);
        master.SetTableName(QStringLiteral("TMP_DOC"));
        master.KeyFields = QStringLiteral("coddoc");
        master.SetCurrentView(&view);
        lines.SetTableName(QStringLiteral("TMP_DOCLINE"));
        lines.KeyFields = QStringLiteral("codline");
        lines.MasterFields = QStringLiteral("coddoc");
        lines.DetailFields = QStringLiteral("coddoc");
        lines.SetMasterTable(&master);
    }
    TDocView view;
    TQuorDBMasterTable master;
    TQuorDBDetailTable lines;
};
