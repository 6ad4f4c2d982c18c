#include "etransport_scratch.h"
#include "platform/data/fds_script.h"

#include "decl/status_table.h"
#include "etransport/catalogue.h"
#include "platform/data/field.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEtrScratch::TEtrScratch() { QDir().mkpath(DataDir()); }

QString TEtrScratch::PeriodDir(int year, int month) const {
    return DataDir() + QStringLiteral("/TRANSCOM/%1_%2/").arg(year).arg(month, 2, 10, QLatin1Char('0'));
}

void TEtrScratch::WriteStatus(const QString &cif, const QString &idIncarcare) const {
    QDir().mkpath(PeriodDir());
    TFDMemTable status;
    DefineStatusTable(status);
    status.Edit();
    status.FieldByName(QStringLiteral("CIF"))->SetAsString(cif);
    if (!idIncarcare.isEmpty())
        status.FieldByName(QStringLiteral("IDINCARCARE"))->SetAsString(idIncarcare);
    status.Post();
    status.SaveToFile(PeriodDir() + QStringLiteral("STATUS.FDS"));
}

void TEtrScratch::WriteTable(const QString &name, int version, const std::vector<std::vector<TValue>> &rows, int year,
                            int month) const {
    QDir().mkpath(PeriodDir(year, month));
    TFDMemTable table;
    DefineTRTable(table, *TRTable(name), version);
    for (const std::vector<TValue> &row : rows)
        table.AppendRecord(row);
    table.SaveToFile(PeriodDir(year, month) + name + QStringLiteral(".FDS"));
}

void TEtrScratch::BuildSample(const QString &sample) const {
    const QString source = QStringLiteral(QRX_SOURCE_DIR "/examples/samples/") + sample;
    ASSERT_TRUE(QDir(source).exists()) << source.toStdString();
    const QStringList problems = Fds::BuildSampleFolder(source, DataDir());
    ASSERT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

std::unique_ptr<TETranspFDSObj> TEtrScratch::MakeFiling(int year, int month) const {
    return TDECL_FDSObj::Create<TETranspFDSObj>(DataDir(), QString::number(month), QString::number(year),
                                                QStringLiteral("TRANSCOM"), QStringLiteral("TR"), QString(), 1);
}

void WriteV2Notice(const TEtrScratch &scratch, const QString &partner) {
    const TValue none;
    const QDateTime day(QDate(2024, 3, 12), QTime(0, 0), Qt::UTC);
    scratch.WriteTable(QStringLiteral("TR_LOCSTARTTRASEURUTIER"), 2, {{1, none, none, 1}});
    scratch.WriteTable(QStringLiteral("TR_LOCFINALTRASEURUTIER"), 2, {{1, none, none, 2}});
    scratch.WriteTable(QStringLiteral("TR_LOCATIE"), 2,
                       {{1, 23, "Chiajna", "Șoseaua de Centură", "077040", "14", none, none, none, none, none, 0},
                        {2, 12, "Cluj-Napoca", "Strada Fabricii", "400632", "108", none, none, none, none, none, 0}});
    scratch.WriteTable(QStringLiteral("TR_HEADER"), 2,
                       {{1, 1, none, 0, none, none, none, 0, none, none, none, none, none, none, 0}});
    scratch.WriteTable(QStringLiteral("TR_NOTIFICARE"), 2,
                       {{1, 30, none, 0, 1, "RO", "31204574", partner, 0, "CJ08TRL", none, none, "RO", "42598130",
                         "RAPID CARGO EXPRES SRL", day, 0, 1, 1, 1, 0}});
    // Two masters, the second written first: the goods are read in master order.
    scratch.WriteTable(QStringLiteral("TR_BUNURITRANSPORTATE"), 2,
                       {{2, 7, none, "31021010", "Uree", 101, 40.0, "H87", 2000.0, 2040.0, 5600.5, none, 0},
                        {1, 1, none, "10019900", "Grâu panificație", 101, 24000.0, "KGM", 24000.0, 24000.0,
                         26400.0, none, 0}});
    scratch.WriteTable(QStringLiteral("TR_DOCUMENTETRANSPORT"), 2, {{1, 1, 30, "TRC 000412", day, none, 0}});
}
