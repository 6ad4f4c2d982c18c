#pragma once
// Scratch data folders for the e-Transport tests: status rows, working-table files in the
// catalogue's layouts, the samples of examples/ built from their SQL scripts, and the filing
// object made on them.

#include "etransport/etransport_filing.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

class TEtrScratch {
public:
    TEtrScratch();
    bool IsValid() const { return dir_.isValid(); }
    QString Root() const { return dir_.path() + u'/'; }
    QString DataDir() const { return dir_.path() + QStringLiteral("/data"); }
    // The period folder of schema TRANSCOM, without a filing name: ".../TRANSCOM/2024_03/".
    QString PeriodDir(int year = 2024, int month = 3) const;

    // A one-row status file in the period folder.
    void WriteStatus(const QString &cif, const QString &idIncarcare = {}) const;
    // A table file in the version's catalogue layout holding the rows.
    void WriteTable(const QString &name, int version, const std::vector<std::vector<TValue>> &rows, int year = 2024,
                    int month = 3) const;
    // The sample examples/samples/<sample> built into the data folder, as the build does.
    void BuildSample(const QString &sample) const;

    // The filing of schema TRANSCOM for that period, fully constructed.
    std::unique_ptr<TETranspFDSObj> MakeFiling(int year = 2024, int month = 3) const;

private:
    QTemporaryDir dir_;
};

// A version-2 notice: start and end of the route at two locations, one notification with
// two goods and one document. `partner` is the commercial partner's name.
void WriteV2Notice(const TEtrScratch &scratch, const QString &partner = QStringLiteral("AGROMEC DISTRIBUTIE SRL"));
