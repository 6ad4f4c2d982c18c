// The walk of a statement list and the choice of a renderer by the statement's "type".

#include "sqltranslate/translator.h"

#include <QHash>

namespace {

using TStatementRenderer = void (TOracleToPostGre::*)(TXmlNode);

// Statement kinds with a renderer; any other "type" becomes a comment line. A new kind is one
// line here.
const QHash<QString, TStatementRenderer> &StatementRenderers() {
    // The table is built on the first call and shared afterwards. The initialization of a
    // function-local static is thread-safe in C++11. The keys are the values of the parser's type
    // attribute, and each value is a member taking the statement node.
    static const QHash<QString, TStatementRenderer> renderers {
        {QStringLiteral("sstselect"), &TOracleToPostGre::PerformSelectStmt},
        {QStringLiteral("sstplsql_createfunction"), &TOracleToPostGre::PerformCreateFunction},
        {QStringLiteral("sstplsql_createprocedure"), &TOracleToPostGre::PerformCreateProcedure},
        {QStringLiteral("sstcreateview"), &TOracleToPostGre::PerformCreateView},
        {QStringLiteral("sstplsql_createpackage"), &TOracleToPostGre::PerformCreatePackage},
        {QStringLiteral("sstinsert"), &TOracleToPostGre::PerformInsertStmt},
        {QStringLiteral("sstupdate"), &TOracleToPostGre::PerformUpdateStmt},
        {QStringLiteral("sstdelete"), &TOracleToPostGre::PerformDeleteStmt},
        {QStringLiteral("sstmerge"), &TOracleToPostGre::PerformMergeStmt},
        {QStringLiteral("sstplsql_vardecl"), &TOracleToPostGre::PerformVarDecl},
        {QStringLiteral("sstplsql_tabletypedef"), &TOracleToPostGre::PerformTableTypeDecl},
        {QStringLiteral("sst_assignstmt"), &TOracleToPostGre::PerformAsignment},
        {QStringLiteral("sstplsql_procbasicstmt"), &TOracleToPostGre::PerformBasicStmt},
        {QStringLiteral("sst_ifstmt"), &TOracleToPostGre::PerformIfStmt},
        {QStringLiteral("sst_casestmt"), &TOracleToPostGre::PerformCaseStmt},
        {QStringLiteral("sst_loopstmt"), &TOracleToPostGre::PerformLoopStmt},
        {QStringLiteral("sst_exitstmt"), &TOracleToPostGre::PerformExitStmt},
        {QStringLiteral("sst_returnstmt"), &TOracleToPostGre::PerformReturnStmt},
        {QStringLiteral("sstl_raisestmt"), &TOracleToPostGre::PerformRaise},
        {QStringLiteral("sst_block_with_label"), &TOracleToPostGre::PerformBlockWithLabelStmt},
        {QStringLiteral("sstplsql_execimmestmt"), &TOracleToPostGre::PerformExecuteImmediateStmt},
        {QStringLiteral("sstplsql_forallstmt"), &TOracleToPostGre::PerformForAllStmt},
        {QStringLiteral("sst_cursordecl"), &TOracleToPostGre::PerformCursorDeclaration},
        {QStringLiteral("sst_openstmt"), &TOracleToPostGre::PerformOpenCursorDeclaration},
        {QStringLiteral("sst_openforstmt"), &TOracleToPostGre::PerformOpenForStmt},
        {QStringLiteral("sst_fetchstmt"), &TOracleToPostGre::PerformFetchStmt},
        {QStringLiteral("sst_closestmt"), &TOracleToPostGre::PerformCloseStmt},
    };
    return renderers;
}

}  // namespace

// Visits each statement child in document order. Routine and package renderers call back into this
// walk for their declaration and body sections, so nested statements are handled recursively.
void TOracleToPostGre::ParcurgeStatements(TXmlNode aNode) {
    for (TXmlNode statement : ListFrom(aNode, QStringLiteral("statement")))
        PerformStmt(statement, true);
}

// Chooses a renderer by the node's type attribute. The flag is passed on to no renderer from here.
void TOracleToPostGre::PerformStmt(TXmlNode aNode, bool inCreatePackageBody) {
    Q_UNUSED(inCreatePackageBody)  // only the variable declarations read it
    const QString type = GetAttributeText(aNode, QStringLiteral("type"));
    // The table is searched once, and the iterator is compared with the end iterator of the same
    // static table.
    const auto found = StatementRenderers().constFind(type);
    if (found == StatementRenderers().constEnd()) {
        // An unmatched type t leaves the line --<t>, so the unsupported statement stays visible in
        // the output.
        AddLine(QStringLiteral("--<") + type + QStringLiteral(">"));
        return;
    }
    (this->*found.value())(aNode);
}

// Each dialect gets its own ";" terminator, and one entry is added to each output list.
void TOracleToPostGre::AddStatementEntry(const TStringResult &statement) {
    FOraOutput << statement.Ora + QLatin1Char(';');
    FPGOutput << statement.PG + QLatin1Char(';');
}

void TOracleToPostGre::PerformSelectStmt(TXmlNode aNode) {
    const TXmlNode select = Child(aNode, QStringLiteral("select_statement"));
    // A statement without a select_statement child produces no output.
    if (!select)
        return;
    AddStatementEntry(AnalizaSelect(select));
}
