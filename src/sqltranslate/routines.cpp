// Functions, procedures, views and package headers. An Oracle routine becomes a PL/pgSQL
// function named package + "_" + routine, with INOUT parameters; a function returns its value
// through the added first parameter QRX_Result. The DECLARE section is completed at the end of
// the routine with the records of cursor and MERGE loops and the proxies of package variables.

#include "sqltranslate/text_helpers.h"
#include "sqltranslate/translator.h"

#include "platform/data/memtable.h"

#include <QRegularExpression>

namespace {

// Appended to the PostgreSQL parameter list in two cases: a function with no Oracle parameters,
// where it follows QRX_Result, and a procedure whose single parameter is an OUT parameter. In both
// cases the PostgreSQL parameter count becomes 2.
const QString kFakeParam = QStringLiteral(", FakeParam INOUT numeric");

// A name PostgreSQL takes as it is, without quotes.
bool IsPlainName(const QString &name) {
    // The name must start with a letter or underscore and continue with letters, digits,
    // underscores or dollars. Letter case is not checked, so PostgreSQL folds an unquoted
    // mixed-case name to lower case.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    return plain.match(name).hasMatch();
}

// Embedded double quotes are doubled before the name is wrapped, so a"b becomes "a""b".
QString QuotedIdentifier(const QString &name) {
    QString inner = name;
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString TypeValue(TXmlNode datatype) {
    return TOracleToPostGre::NodeText(TOracleToPostGre::Child(datatype, QStringLiteral("value")));
}

}  // namespace

// With package PKG, the routine Calc becomes PKG_Calc and stays unquoted. Calc Total becomes
// "PKG_Calc Total". With no package, the routine name is used alone.
QString TOracleToPostGre::PGRoutineName(const QString &name) const {
    const QString full = FPackageName.isEmpty() ? name : FPackageName + QLatin1Char('_') + name;
    return IsPlainName(full) ? full : QuotedIdentifier(full);
}

// Resets the per-routine state. The -1 markers mean that neither the $BODY$ line nor a DECLARE
// line has been written yet. Call this before rendering each routine, or CompleteRoutine would
// declare records and proxies left over from the previous one.
void TOracleToPostGre::BeginRoutine() {
    FCursoareLoop.clear();
    FIntoVarGlobale.clear();
    bodyLine_ = -1;
    declareLine_ = -1;
    FLastAlias = 0;
}

// Adds a DECLARE line directly after $BODY$ when the routine had no declaration section of its
// own. It is called only when bodyLine_ >= 0. The insert shifts every later PostgreSQL line down
// by one.
void TOracleToPostGre::EnsureDeclareLine() {
    if (declareLine_ >= 0)
        return;
    declareLine_ = bodyLine_ + 1;
    FPGOutput.insert(declareLine_, QStringLiteral("DECLARE"));
}

// Acts only during the information-gathering pass. The key is the upper-cased schema, package and
// routine name, and a key that is already present is skipped, so the first registration wins. The
// counts are the Oracle and PostgreSQL parameter counts given by the callers.
void TOracleToPostGre::RegisterRoutine(const QString &name, int oraParams, int pgParams, const QString &kind) {
    if (!inGetInfoFunctiiQRX)
        return;
    const QString schema = SkemaOraRiveda.toUpper();
    const QString package = FPackageName.toUpper();
    if (FFunctii->FindKey({TValue(schema), TValue(package), TValue(name.toUpper())}))
        return;
    FFunctii->AppendRecord({TValue(schema), TValue(package), TValue(name.toUpper()), TValue(name), TValue(oraParams),
                            TValue(pgParams), TValue(kind), TValue(1), TValue(QString()), TValue(QString())});
}

// Runs after the body statements. Cursor records are inserted first, just below DECLARE. Global
// proxies are then inserted at the same position, so they end up above the records. The write-back
// calls for the proxies are appended after the body, before end;.
void TOracleToPostGre::CompleteRoutine() {
    FCurrentFunctionName.clear();
    // Without a "$BODY$" line nothing was rendered that needs declaring.
    if (bodyLine_ >= 0) {
        if (!FCursoareLoop.isEmpty()) {
            EnsureDeclareLine();
            int at = declareLine_ + 1;
            for (const QString &record : std::as_const(FCursoareLoop))
                FPGOutput.insert(at++, record + QStringLiteral(" RECORD;"));
        }
        if (!FIntoVarGlobale.isEmpty()) {
            EnsureDeclareLine();
            int at = declareLine_ + 1;
            for (const QString &entry : std::as_const(FIntoVarGlobale)) {
                // Each entry has the form proxy|OracleType. For example, glb_Total|NUMBER declares
                // "glb_Total <PG type>;" and appends "perform PKG_SetTotal(glb_Total);". Only the
                // first glb_, in any letter case, is dropped from the setter name.
                const QString proxy = entry.section(QLatin1Char('|'), 0, 0);
                const QString type = entry.section(QLatin1Char('|'), 1);
                FPGOutput.insert(at++, proxy + QLatin1Char(' ') + OraTypeToPG(type) + QLatin1Char(';'));
                FPGOutput << QStringLiteral("perform ") + FPackageName + QStringLiteral("_Set")
                                 + sqltranslate::ReplaceFirstNoCase(proxy, QStringLiteral("glb_"), QString())
                                 + QLatin1Char('(') + proxy + QStringLiteral(");");
            }
        }
    }
    // Both lists are cleared even when nothing was rendered, so entries cannot carry over into the
    // next routine.
    FCursoareLoop.clear();
    FIntoVarGlobale.clear();
    // Closes the dollar-quoted body that the $BODY$ line opened. The two empty entries separate
    // this routine from the next one.
    FPGOutput << QStringLiteral("end;") << QStringLiteral("$BODY$") << QStringLiteral("LANGUAGE plpgsql VOLATILE")
              << QStringLiteral("COST 100;") << QString() << QString();
}

namespace {

// One parameter of a routine.
struct TParameter {
    // The mode is kept as written in the source, for example IN, OUT, IN OUT, or empty.
    QString name, type, mode;
    // Holds the default in both dialects. It stays empty when the parameter declares no default.
    TStringResult defaultValue;
};

}  // namespace

// Accepts either the statement node or a node wrapping create_function_statement. The
// specification form ends its Oracle header with " IS" and the declare form ends it with ";".
void TOracleToPostGre::PerformCreateFunction(TXmlNode aNode) {
    BeginRoutine();
    TXmlNode holder = Child(aNode, QStringLiteral("create_function_statement"));
    if (!holder)
        holder = aNode;
    TXmlNode function = Child(holder, QStringLiteral("function_specification_statement"));
    const bool headerForm = function;
    if (!function)
        function = Child(holder, QStringLiteral("function_declare_statement"));
    if (function) {
        const QString name = FullName(Child(function, QStringLiteral("function_name"))).remove(QLatin1Char('"'));
        FCurrentFunctionName = name;
        const QString returnType = TypeValue(Child(function, QStringLiteral("return_datatype")));

        const TXmlNode list = Child(function, QStringLiteral("parameter_declaration_list"));
        QStringList oraParams;
        // The PostgreSQL list always opens with QRX_Result INOUT of the return type. The
        // function's value comes back through it, so no RETURNS clause is written.
        QString pgParams = QStringLiteral("(QRX_Result INOUT ") + OraTypeToPG(OraTypeToPG(returnType));
        // Every parameter becomes INOUT whatever its Oracle mode. For example, p_id IN NUMBER
        // default 0 gives ",p_id INOUT <PG type> default <PG form of 0>".
        for (TXmlNode parameter : ListFrom(list, QStringLiteral("parameter_declaration"))) {
            const QString p = FullName(Child(parameter, QStringLiteral("name")));
            const QString type = TypeValue(Child(parameter, QStringLiteral("datatype")));
            const QString mode = NodeText(Child(parameter, QStringLiteral("mode")));
            TStringResult d;
            if (const TXmlNode def = Child(parameter, QStringLiteral("default_value")))
                d = GetInfoDinExpresie(def);
            oraParams << p + QLatin1Char(' ') + mode + QLatin1Char(' ') + type
                             + (d.Ora.isEmpty() ? QString() : QStringLiteral(" default ") + d.Ora);
            pgParams += QLatin1Char(',') + p + QStringLiteral(" INOUT ") + OraTypeToPG(type)
                        + (d.PG.isEmpty() ? QString() : QStringLiteral(" default ") + d.PG);
        }
        // k counts the Oracle parameters. The PostgreSQL count is k + 1 because of QRX_Result, or
        // 2 when k is 0 because of FakeParam. For example, three parameters give 4.
        const int k = static_cast<int>(oraParams.size());
        pgParams += k == 0 ? kFakeParam + QLatin1Char(')') : QStringLiteral(")");
        // Without a parameter list node the Oracle header has no parentheses, while an empty list
        // node yields "()".
        const QString oraParamText = list ? QLatin1Char('(') + oraParams.join(QLatin1Char(',')) + QLatin1Char(')') : QString();

        AddLine(QString());
        AddLine(QString());
        FOraOutput << QStringLiteral("FUNCTION ") + name + QLatin1Char(' ') + oraParamText + QStringLiteral(" RETURN ")
                          + returnType + (headerForm ? QStringLiteral(" IS") : QStringLiteral(";"));
        // A carriage return separates the routine name from the parameter list inside this single
        // output entry.
        FPGOutput << QStringLiteral("CREATE OR REPLACE FUNCTION ") + PGRoutineName(name) + QLatin1Char('\r') + pgParams
                         + QStringLiteral(" AS");
        // Only routines inside a package are listed, and they are listed under their unquoted
        // package_routine name.
        if (!FPackageName.isEmpty())
            ListaFunctii << FPackageName + QLatin1Char('_') + name;
        RegisterRoutine(name, k, k == 0 ? 2 : k + 1, QStringLiteral("FUNCTION"));

        // Remembers where $BODY$ sits so that EnsureDeclareLine can put DECLARE right after it.
        bodyLine_ = static_cast<int>(FPGOutput.size());
        FPGOutput << QStringLiteral("$BODY$");
        if (const TXmlNode declarations = Child(function, QStringLiteral("declaration_section"))) {
            // When the routine declares variables, this existing DECLARE line is reused, and
            // CompleteRoutine inserts its declarations below it instead of adding a second one.
            declareLine_ = static_cast<int>(FPGOutput.size());
            FPGOutput << QStringLiteral("DECLARE");
            ParcurgeStatements(declarations);
        }
        if (const TXmlNode body = Child(function, QStringLiteral("body_statement_list"))) {
            // BEGIN is written only when a body exists, but end; is always appended by
            // CompleteRoutine.
            AddLine(QStringLiteral("BEGIN"), QStringLiteral("begin"));
            ParcurgeStatements(body);
            FOraOutput << QStringLiteral("END;") << QString() << QString();
        }
    }
    CompleteRoutine();
}

// Three shapes are accepted. A specification statement gives an Oracle header ending in " IS". A
// declare statement ends it with ";". A create_procedure_statement wrapping a specification adds
// the CREATE OR REPLACE prefix and ends with " IS".
void TOracleToPostGre::PerformCreateProcedure(TXmlNode aNode) {
    BeginRoutine();
    bool headerForm = false;
    bool createForm = false;
    TXmlNode procedure = Child(aNode, QStringLiteral("procedure_specification_statement"));
    if (procedure)
        headerForm = true;
    else
        procedure = Child(aNode, QStringLiteral("procedure_declare_statement"));
    if (!procedure) {
        procedure = Child(Child(aNode, QStringLiteral("create_procedure_statement")),
                          QStringLiteral("procedure_specification_statement"));
        createForm = procedure;
    }
    if (procedure) {
        const QString name = FullName(Child(procedure, QStringLiteral("procedure_name"))).remove(QLatin1Char('"'));
        FCurrentFunctionName = name;

        QString oraParamText;
        // A procedure without a parameter list keeps "()", an empty Oracle parameter text and both
        // counts at 0.
        QString pgParamText = QStringLiteral("()");
        bool hasOut = false;
        int oraCount = 0;
        int pgCount = 0;
        if (const TXmlNode list = Child(procedure, QStringLiteral("parameter_declaration_list"))) {
            QList<TParameter> parameters;
            for (TXmlNode parameter : ListFrom(list, QStringLiteral("parameter_declaration"))) {
                TParameter p {FullName(Child(parameter, QStringLiteral("name"))),
                              TypeValue(Child(parameter, QStringLiteral("datatype"))),
                              NodeText(Child(parameter, QStringLiteral("mode"))),
                              {}};
                if (const TXmlNode def = Child(parameter, QStringLiteral("default_value")))
                    p.defaultValue = GetInfoDinExpresie(def);
                parameters << p;
            }
            // Any mode containing OUT counts, so both OUT and IN OUT do.
            int outCount = 0;
            for (const TParameter &p : std::as_const(parameters))
                outCount += p.mode.toUpper().contains(QStringLiteral("OUT")) ? 1 : 0;
            hasOut = outCount > 0;
            QStringList ora;
            QStringList pg;
            for (const TParameter &p : std::as_const(parameters)) {
                ora << p.name + QLatin1Char(' ') + p.mode + QLatin1Char(' ') + p.type
                           + (p.defaultValue.Ora.isEmpty() ? QString() : QStringLiteral(" default ") + p.defaultValue.Ora);
                // A single output parameter turns every parameter into INOUT so that PostgreSQL
                // returns them together. For example, (a IN NUMBER, b OUT VARCHAR2) gives a INOUT
                // and b INOUT. Without outputs, the original modes are kept.
                pg << p.name + QLatin1Char(' ') + (hasOut ? QStringLiteral("INOUT") : p.mode) + QLatin1Char(' ')
                          + OraTypeToPG(p.type)
                          + (p.defaultValue.PG.isEmpty() ? QString() : QStringLiteral(" default ") + p.defaultValue.PG);
            }
            oraCount = static_cast<int>(parameters.size());
            // A lone OUT parameter gets a companion, so that every procedure with results
            // answers a record.
            const bool fake = oraCount == 1 && outCount == 1;
            // For example, (r OUT NUMBER) gives "(r INOUT <PG type>, FakeParam INOUT numeric)"
            // with a PostgreSQL count of 2. Two parameters with one OUT get no FakeParam.
            pgCount = fake ? 2 : oraCount;
            oraParamText = QLatin1Char('(') + ora.join(QLatin1Char(',')) + QLatin1Char(')');
            pgParamText = QLatin1Char('(') + pg.join(QLatin1Char(',')) + (fake ? kFakeParam : QString()) + QLatin1Char(')');
        }

        AddLine(QString());
        AddLine(QString());
        FOraOutput << (createForm ? QStringLiteral("CREATE OR REPLACE ") : QString()) + QStringLiteral("PROCEDURE ") + name
                          + QLatin1Char(' ') + oraParamText
                          + (createForm || headerForm ? QStringLiteral(" IS") : QStringLiteral(";"));
        FPGOutput << QStringLiteral("CREATE OR REPLACE FUNCTION ") + PGRoutineName(name)
                  << pgParamText + (hasOut ? QStringLiteral(" AS") : QStringLiteral(" RETURNS void AS"));
        if (!FPackageName.isEmpty())
            ListaFunctii << FPackageName + QLatin1Char('_') + name;
        RegisterRoutine(name, oraCount, pgCount, QStringLiteral("PROCEDURE"));

        bodyLine_ = static_cast<int>(FPGOutput.size());
        FPGOutput << QStringLiteral("$BODY$");
        if (const TXmlNode declarations = Child(procedure, QStringLiteral("declaration_section"))) {
            declareLine_ = static_cast<int>(FPGOutput.size());
            FPGOutput << QStringLiteral("DECLARE");
            ParcurgeStatements(declarations);
        }
        if (const TXmlNode body = Child(procedure, QStringLiteral("body_statement_list"))) {
            AddLine(QStringLiteral("BEGIN"), QStringLiteral("begin"));
            ParcurgeStatements(body);
            FOraOutput << QStringLiteral("END;") << QString() << QString();
        }
    }
    CompleteRoutine();
}

// Writes the view header, then the translated select terminated by ";" in both dialects. Without a
// select node, only the header is written.
void TOracleToPostGre::PerformCreateView(TXmlNode aNode) {
    const TXmlNode view = Child(aNode, QStringLiteral("create_view_statement"));
    if (!view)
        return;
    AddLine(QStringLiteral("CREATE OR REPLACE VIEW ") + FullName(Child(view, QStringLiteral("view_name"))) + QStringLiteral(" AS "));
    if (const TXmlNode select = Child(view, QStringLiteral("select_statement")))
        AddStatementEntry(AnalizaSelect(select));
}

// Writes only to the Oracle output. For a body named PKG, the header grows to "CREATE OR REPLACE
// PACKAGE  BODY PKG IS ". A specification gets the name without " IS ". When neither node is
// found, the bare header stays and FisPackageBody is false.
void TOracleToPostGre::PerformCreatePackage(TXmlNode aNode) {
    // The header line is extended in place as the package is read; Oracle list only.
    FOraOutput << QStringLiteral("CREATE OR REPLACE PACKAGE ");
    const qsizetype header = FOraOutput.size() - 1;
    TXmlNode package = Child(aNode, QStringLiteral("create_package_body_statement"));
    // FisPackageBody keeps its value after this method returns.
    FisPackageBody = package;
    if (FisPackageBody) {
        FOraOutput[header] += QStringLiteral(" BODY ");
    } else {
        package = Child(aNode, QStringLiteral("create_package_statement"));
        if (!package)
            return;
    }
    const QString name = FullName(Child(package, QStringLiteral("package_name")));
    if (!name.isEmpty()) {
        FOraOutput[header] += name;
        if (FisPackageBody)
            FOraOutput[header] += QStringLiteral(" IS ");
    }
    // Package members go through the same statement dispatch, so the functions and procedures
    // inside it are rendered by their own renderers.
    if (const TXmlNode declarations = Child(package, QStringLiteral("declare_section")))
        ParcurgeStatements(declarations);
    // Written even when the name is empty, which gives "END  ;".
    FOraOutput << QStringLiteral("END ") + name + QStringLiteral(" ;");
}
