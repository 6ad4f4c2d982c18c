// Package conversion: package variables live in session settings named package + "." +
// variable; each gets a setter (set_config) and two getters (current_setting, falling back to
// the initial value). The package is walked twice to collect its variables, the accessors are
// written, and a last walk of the body gives its functions. The template-schema import runs
// this over every package of an Oracle schema and fills the catalogue.

#include "sqltranslate/package_conversion.h"
#include "sqltranslate/translator.h"

#include "platform/data/memtable.h"
#include "platform/ui/seams.h"
#include "platform/widgets/message_box.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Package and variable names end up in function names and in the settings' names inside
// string literals: only plain names are taken.
bool IsPlainName(const QString &name) {
    // The name must start with a letter or underscore, then only letters, digits, underscores or
    // dollar signs: "PKG_A$1" passes, while "1PKG", "A.B" and an empty name fail. The pattern is
    // static, so it is built once.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

void ShowMessage(const QString &text) { MessageDlg(text, mtCustom, mbOK); }

// Sets a flag for a scope, cleared also when an exception leaves it.
class TFlagScope {
public:
    // The object holds a reference to the flag, so the flag must outlive it. Copying is deleted so
    // that no second object can clear the flag early.
    explicit TFlagScope(bool &flag) : flag_(flag) { flag_ = true; }
    // The flag is cleared rather than restored, so an inner scope on the same flag would clear it
    // while the outer scope is still open.
    ~TFlagScope() { flag_ = false; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &flag_;
};

}  // namespace

// ---- in-memory template schema ----

void TMemOraTemplateSource::AddObject(const QString &name, const QString &type, const QStringList &lines) {
    // Objects keep insertion order. Two objects with the same name and type are both kept, and
    // SourceLines then returns their lines one after the other.
    objects_.append({name, type, lines});
}

void TMemOraTemplateSource::Connect(const QString &database, const QString &user, const QString &password) {
    Q_UNUSED(database)
    Q_UNUSED(password)
    if (!connectError_.isEmpty())
        throw std::runtime_error(connectError_.toStdString());
    user_ = user;
    connected_ = true;
}

// Every read method calls this first, so a read before Connect or after Disconnect throws.
void TMemOraTemplateSource::RequireConnection() const {
    if (!connected_)
        throw std::runtime_error("Nu există conexiune la schema șablon.");
}

// Each object's type is upper-cased before the lookup, so `types` must already be upper-case. The
// "xxLIST" test is case-sensitive. The sort is by code point, so "B" comes before "a".
QStringList TMemOraTemplateSource::NamesOf(const QStringList &types, bool skipLists) const {
    QStringList names;
    for (const TObject &object : objects_) {
        if (!types.contains(object.type.toUpper()))
            continue;
        if (skipLists && object.name.contains(QStringLiteral("xxLIST")))
            continue;
        names << object.name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

QStringList TMemOraTemplateSource::PackageBodies() {
    RequireConnection();
    // Only package bodies drop names containing "xxLIST"; Routines keeps them.
    return NamesOf({QStringLiteral("PACKAGE BODY")}, true);
}

QStringList TMemOraTemplateSource::Routines() {
    RequireConnection();
    return NamesOf({QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE")}, false);
}

QStringList TMemOraTemplateSource::SourceLines(const QStringList &types, const QString &name) {
    RequireConnection();
    // Both sides are compared upper-cased, so "pkg" finds "PKG". SetSourceError stores its keys
    // upper-cased too, so injected errors match the same way.
    const QString wanted = name.toUpper();
    // An injected error wins over any stored lines for that name.
    if (sourceErrors_.contains(wanted))
        throw std::runtime_error(sourceErrors_.value(wanted).toStdString());
    QStringList lines;
    // If no object matches, the result is an empty list, not an exception.
    for (const TObject &object : objects_) {
        if (types.contains(object.type.toUpper()) && object.name.toUpper() == wanted)
            lines << object.lines;
    }
    return lines;
}

// ---- accessors ----

void TOracleToPostGre::GenerateSetter(const QString &variable, const QString &oraType, bool addToCatalogue) {
    // The setter is named SET plus the variable as written. It is recorded in ListaFunctii as
    // package_SETvariable, for example PKG_SETX.
    const QString function = QStringLiteral("SET") + variable;
    ListaFunctii << FPackageName + QLatin1Char('_') + function;
    // For variable X in package PKG, the emitted call is perform
    // set_config('PKG.X',aX::varchar,false); when X maps to a non-numeric varchar, the cast is
    // left off. The false makes the value last for the session rather than only the current
    // transaction.
    const QString pgType = OraTypeToPG(oraType);
    // set_config takes text: every other type is cast (the numeric ones and dates alike).
    const QString value = QStringLiteral("a") + variable
                          + (IsNumericType(oraType) || pgType != QStringLiteral("varchar") ? QStringLiteral("::varchar") : QString());
    FPGOutput_Analiza << QStringLiteral("CREATE OR REPLACE FUNCTION ") + FPackageName + QLatin1Char('_') + function
                      << QStringLiteral("(") << QStringLiteral("a") + variable + QLatin1Char(' ') + pgType
                      << QStringLiteral(") RETURNS void AS") << QStringLiteral("$BODY$") << QStringLiteral("begin")
                      << QStringLiteral("perform set_config('") + FPackageName + QLatin1Char('.') + variable
                             + QStringLiteral("',") + value + QStringLiteral(",false);")
                      << QStringLiteral("end;") << QStringLiteral("$BODY$") << QStringLiteral("LANGUAGE plpgsql VOLATILE")
                      << QStringLiteral("COST 100;") << QString() << QString() << QString();
    // The catalogue row holds the upper-cased schema, package and function, the name as written,
    // the fixed values shown, and finally the upper-cased variable and its Oracle type. Getters
    // write the same row with 2 in place of 1.
    if (addToCatalogue)
        FFunctii->AppendRecord({TValue(SkemaOraRiveda.toUpper()), TValue(FPackageName.toUpper()), TValue(function.toUpper()),
                                TValue(function), TValue(1), TValue(1), TValue(QStringLiteral("FUNCTION")), TValue(0),
                                TValue(variable.toUpper()), TValue(oraType)});
}

// The generated getter takes no real input. It returns the value through two INOUT parameters:
// QRX_RESULT of the mapped type and a numeric FakeParam.
void TOracleToPostGre::GenerateGetter(const QString &getter, const QString &variable, const QString &oraType,
                                      const QString &initialValue, bool addToCatalogue) {
    ListaFunctii << FPackageName + QLatin1Char('_') + getter;
    const QString pgType = OraTypeToPG(oraType);
    // Numeric Oracle types read as numeric, other non-varchar types are cast to their mapped type,
    // and varchar reads as plain text. For N NUMBER with initial value 0 in PKG, the read is
    // coalesce(nullif(current_setting('PKG.N', true), '')::numeric, 0).
    QString cast;
    if (IsNumericType(oraType))
        cast = QStringLiteral("::numeric");
    else if (pgType != QStringLiteral("varchar"))
        cast = QStringLiteral("::") + pgType;
    // The initial value is pasted into the SQL exactly as collected; an empty one becomes NULL.
    const QString fallback = initialValue.isEmpty() ? QStringLiteral("NULL") : initialValue;
    // A setting never set reads as NULL (missing_ok), and as '' once set in a transaction
    // that was rolled back: both give the initial value.
    const QString read = QStringLiteral("coalesce(nullif(current_setting('") + FPackageName + QLatin1Char('.') + variable
                         + QStringLiteral("', true), '')") + cast + QStringLiteral(", ") + fallback + QLatin1Char(')');
    FPGOutput_Analiza << QStringLiteral("CREATE OR REPLACE FUNCTION ") + FPackageName + QLatin1Char('_') + getter
                      << QStringLiteral("(")
                      << QStringLiteral("QRX_RESULT INOUT ") + pgType + QStringLiteral(", FakeParam INOUT numeric ")
                      << QStringLiteral(") AS") << QStringLiteral("$BODY$") << QStringLiteral("begin")
                      << QStringLiteral("BEGIN ") << QStringLiteral("  QRX_Result := ") + read + QLatin1Char(';')
                      << QStringLiteral("  RETURN ;") << QStringLiteral("  EXCEPTION WHEN undefined_object THEN")
                      << QStringLiteral("QRX_Result := ") + fallback + QLatin1Char(';') << QStringLiteral("RETURN ;")
                      << QStringLiteral("END;") << QStringLiteral("end;") << QStringLiteral("$BODY$")
                      << QStringLiteral("LANGUAGE plpgsql VOLATILE") << QStringLiteral("COST 100;") << QString() << QString()
                      << QString();
    // The catalogue row for a getter stores the getter name, but the variable column holds the
    // plain variable.
    if (addToCatalogue)
        FFunctii->AppendRecord({TValue(SkemaOraRiveda.toUpper()), TValue(FPackageName.toUpper()), TValue(getter.toUpper()),
                                TValue(getter), TValue(2), TValue(2), TValue(QStringLiteral("FUNCTION")), TValue(0),
                                TValue(variable.toUpper()), TValue(oraType)});
}

// ---- package conversion ----

bool TOracleToPostGre::OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaRivedaOracle,
                                               QStringList &PackageBlock, QStringList &PackageBody) {
    // The name is checked before any member changes. On refusal only the header block is cleared;
    // the body is left to the caller.
    if (!IsPlainName(PackageName)) {
        ShowMessage(QStringLiteral("Numele pachetului nu poate fi folosit în PostgreSQL: ") + PackageName);
        PackageBlock.clear();
        return false;
    }
    // GenerateSetter and GenerateGetter read these two members later when they build names and
    // catalogue rows.
    FPackageName = PackageName;
    SkemaOraRiveda = SkemaRivedaOracle;
    {
        // The flag stays set through both parses and is cleared on every exit from the block,
        // including the early returns.
        TFlagScope analysis(inGetInfoVarGlobale);
        // The header is parsed first. If it fails, the function returns before the body is
        // touched.
        if (!OracleToXmlByClipBoard(PackageBlock, false)) {
            ShowMessage(QStringLiteral("Eroare Oracle_To_XML la conversie pachet ") + PackageName);
            PackageBlock.clear();
            return false;
        }
        XmlToPostgres();
        PackageBlock.clear();
        // The body is cleared whether or not it parsed, before the result is checked.
        const bool bodyParsed = OracleToXmlByClipBoard(PackageBody, false);
        PackageBody.clear();
        if (!bodyParsed) {
            ShowMessage(QStringLiteral("Eroare Oracle_To_XML la conversie body pachet ") + PackageName);
            return false;
        }
        XmlToPostgres();
    }

    // Variables the accessors cannot name are refused before anything is written.
    for (FVarGlobale->First(); !FVarGlobale->Eof(); FVarGlobale->Next()) {
        const QString variable = FVarGlobale->FieldByName(QStringLiteral("NumeOriginal"))->AsString();
        if (!IsPlainName(variable)) {
            ShowMessage(QStringLiteral("Variabila pachetului %1 nu poate fi folosită în PostgreSQL: %2")
                            .arg(PackageName, variable));
            return false;
        }
    }

    // The accessors of this package only (earlier packages' ones are in their own output).
    ListaFunctii.clear();
    FPGOutput_Analiza.clear();
    const QString schema = SkemaOraRiveda.toUpper();
    const QString package = FPackageName.toUpper();
    // 1: no row, generate and catalogue; 0: an accessor of ours, generate; -1: Oracle has it.
    auto lookup = [&](const QString &function) {
        if (!FFunctii->FindKey({TValue(schema), TValue(package), TValue(function.toUpper())}))
            return 1;
        return FFunctii->FieldByName(QStringLiteral("ExistaInOracle"))->AsInteger() != 0 ? -1 : 0;
    };
    struct TVariable {
        QString nume, original, type, initial;
    };
    QList<TVariable> variables;
    // The four fields of each row are copied out; both generation loops below read only this list.
    for (FVarGlobale->First(); !FVarGlobale->Eof(); FVarGlobale->Next())
        variables.append({FVarGlobale->FieldByName(QStringLiteral("Nume"))->AsString(),
                          FVarGlobale->FieldByName(QStringLiteral("NumeOriginal"))->AsString(),
                          FVarGlobale->FieldByName(QStringLiteral("TipData"))->AsString(),
                          FVarGlobale->FieldByName(QStringLiteral("ValIni"))->AsString()});
    // All setters are emitted first, then the getters. The catalogue is searched by Nume, but the
    // code is generated with NumeOriginal.
    for (const TVariable &v : std::as_const(variables)) {
        const int found = lookup(QStringLiteral("SET") + v.nume);
        if (found >= 0)
            GenerateSetter(v.original, v.type, found == 1);
    }
    for (const TVariable &v : std::as_const(variables)) {
        // Each variable gets two getters. For COUNTER these are PKG_COUNTER and PKG_GETCOUNTER,
        // alongside the setter PKG_SETCOUNTER. Each one is looked up and skipped on its own.
        for (const QString &prefix : {QString(), QStringLiteral("GET")}) {
            const int found = lookup(prefix + v.nume);
            if (found >= 0)
                GenerateGetter(prefix + v.original, v.original, v.type, v.initial, found == 1);
        }
    }

    // The accessor text replaces the output and is converted last. That conversion's result
    // becomes the function's result.
    FOraOutput.clear();
    FPGOutput.clear();
    FPGOutput << FPGOutput_Analiza;
    return XmlToPostgres();
}

// ---- template-schema import ----

void TOracleToPostGre::SetTemplateSource(std::unique_ptr<TOraTemplateSource> source) { templateSource_ = std::move(source); }

bool TOracleToPostGre::GetInfoFunctiiQRX(const QString &SkemaRiveda, const QString &ParolaRiveda) {
    // The flag covers the whole import and is cleared however it ends, including on an exception.
    TFlagScope importing(inGetInfoFunctiiQRX);
    SkemaOra = SkemaRiveda;
    SkemaOraRiveda = SkemaRiveda;
    // A failure to connect, list or read sources ends the whole import with false. A package or
    // routine that fails to convert only shows a message, and the loop goes on.
    try {
        if (!templateSource_)
            throw std::runtime_error("Nu este configurată nicio sursă pentru schema șablon Oracle.");
        TOraTemplateSource &source = *templateSource_;
        source.Connect(DataBaseOra, SkemaRiveda, ParolaRiveda);
        // This is declared after Connect has succeeded, so Disconnect runs only for a connected
        // source: on normal return and when an exception unwinds.
        struct TDisconnect {
            TOraTemplateSource &source;
            ~TDisconnect() { source.Disconnect(); }
        } disconnect {source};

        // For three packages the range is 1..3 and the value steps 1, 2, 3. An empty list still
        // gets a maximum of 1.
        auto startGauge = [this](qsizetype count) {
            if (!aGauge)
                return;
            aGauge->setMinimum(1);
            aGauge->setMaximum(static_cast<int>(std::max<qsizetype>(count, 1)));
            aGauge->setValue(0);
        };
        auto stepGauge = [this](int done) {
            if (aGauge)
                aGauge->setValue(done);
        };

        const QStringList packages = source.PackageBodies();
        startGauge(packages.size());
        int done = 0;
        for (const QString &name : packages) {
            QCoreApplication::processEvents();
            // The name is set before the sources are read, so an exception from SourceLines is
            // reported under this package's name.
            FPackageName = name;
            // The variables are emptied so that each package collects only its own.
            FVarGlobale->EmptyDataSet();
            QStringList header = source.SourceLines({QStringLiteral("PACKAGE")}, name);
            QStringList body = source.SourceLines({QStringLiteral("PACKAGE BODY")}, name);
            // A refused or failed package is reported here as well as inside the conversion, and
            // the loop continues.
            if (!OraPackageToPGFunctions(name, SkemaRiveda, header, body))
                ShowMessage(QStringLiteral("Eroare conversie in XML la packetul") + QStringLiteral("\n\n") + name);
            stepGauge(++done);
            SleepMs(100);
        }

        const QStringList routines = source.Routines();
        startGauge(routines.size());
        done = 0;
        for (const QString &name : routines) {
            QCoreApplication::processEvents();
            // Routines belong to no package. Clearing the name keeps the last package out of both
            // the conversion and any error message.
            FPackageName.clear();
            const QStringList lines = source.SourceLines({QStringLiteral("FUNCTION"), QStringLiteral("PROCEDURE")}, name);
            if (OracleToXmlByClipBoard(lines, false))
                XmlToPostgres();
            else
                ShowMessage(QStringLiteral("Eroare conversie in XML la packetul") + QStringLiteral("\n\n") + name);
            stepGauge(++done);
        }
        // The result is true even if some packages or routines failed to convert.
        return true;
    } catch (const std::exception &error) {
        QString message = QString::fromUtf8(error.what());
        // Single line breaks in the error text are doubled to match the message layout.
        message.replace(QLatin1Char('\n'), QStringLiteral("\n\n"));
        ShowMessage(FPackageName + QStringLiteral("\n\n") + message);
        return false;
    }
}
