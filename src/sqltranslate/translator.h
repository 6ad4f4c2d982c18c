#pragma once
// TOracleToPostGre rewrites Oracle SQL and PL/SQL text into PostgreSQL text. It does not parse
// SQL itself: an outside parser process answers with an XML parse tree, which the translator
// walks, rendering every fragment in both dialects (TStringResult). The output lists receive
// whole lines in source order.
//
// The renderers are spread over files by what they render: statement dispatch, expressions,
// function calls, queries, PL/SQL statements, data-changing statements, routines and packages.
// A statement kind is added by one line in the dispatch table (statement_dispatch.cpp).

#include "sqltranslate/parser_exchange.h"
#include "sqltranslate/string_result.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>

class TFDMemTable;
class TOraTemplateSource;
class QObject;
class QProgressBar;

using TXmlNode = pugi::xml_node;

// A parse tree that cannot be read, or a missing part that a renderer cannot do without.
class ETranslateError : public std::runtime_error {
public:
    explicit ETranslateError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The deepest parse tree the translator walks (levels of nodes below the document element). A
// long "||" chain or deeply nested blocks of real source stay far below it; a deeper answer is
// refused as unreadable.
inline constexpr int MaxParseTreeDepth = 1000;

// A routine of the catalogue.
struct TCatalogRoutine {
    int PGParams = 0;
    QString TipObiect;  // "FUNCTION" or "PROCEDURE"
};

class TOracleToPostGre {
public:
    explicit TOracleToPostGre(QObject *AOwner = nullptr);
    ~TOracleToPostGre();
    TOracleToPostGre(const TOracleToPostGre &) = delete;
    TOracleToPostGre &operator=(const TOracleToPostGre &) = delete;

    // ---- state read and written by the renderers and the callers ----
    bool inAnalizaElementLeft = false;
    bool inGetInfoFunctiiQRX = false;
    bool inGetInfoVarGlobale = false;
    bool FisPackageBody = false;
    int FLastAlias = 0;
    QStringList FIntoVarGlobale;
    QStringList FCursoareLoop;
    QStringList FPGOutput_Analiza;
    QString FPackageName;
    QString FCurrentFunctionName;
    std::unique_ptr<TFDMemTable> FFunctiiSet;
    std::unique_ptr<TFDMemTable> FVarGlobale;
    QStringList ListaFunctii;
    QStringList FOraOutput;
    QStringList FPGOutput;
    // Constructs carried over untranslated that PostgreSQL refuses, one line each naming it.
    QStringList Mesaje;
    std::unique_ptr<TFDMemTable> FFunctii;
    QProgressBar *aGauge = nullptr;  // not owned
    QString SkemaOra;
    QString SkemaOraRiveda;
    QString DataBaseOra;

    // ---- object and exchange ----
    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    void FreeTabeleAnaliza();
    // The catalogue file beside the program.
    static QString CatalogFileName();

    // The exchange used by OracleToXmlByClipBoard; the socket exchange unless replaced.
    void SetParserExchange(std::unique_ptr<TParserExchange> exchange);
    TParserExchange &ParserExchange() { return *exchange_; }

    bool OracleToXmlByClipBoard(const QStringList &OraSql, bool isPGSyntax);
    // Renders the tree of the last exchange into the output lists. Throws ETranslateError
    // when the answer is not a readable document.
    bool XmlToPostgres();
    // The text of the last successful exchange (replaced by the next one).
    const QString &XmlText() const { return xmlText_; }
    void SetXmlText(const QString &text) { xmlText_ = text; }
    int GetIndexOf(const QString &Cuvant) const;

    // ---- parse tree reading (shared by every renderer) ----
    static QString GetAttributeText(TXmlNode node, const QString &name);
    static bool AttributeIsTrue(TXmlNode node, const QString &name);
    static int CountChildNodes(TXmlNode node, const QString &name);
    static TXmlNode Child(TXmlNode node, const QString &name);
    // The first child named `name` and every element sibling after it.
    static QList<TXmlNode> ListFrom(TXmlNode node, const QString &name);
    static QList<TXmlNode> ChildrenNamed(TXmlNode node, const QString &name);
    static QString NodeText(TXmlNode node);
    // The text of the node's "full_name" child.
    static QString FullName(TXmlNode node);
    static QString Name(TXmlNode node) { return QString::fromUtf8(node.name()); }
    static void SplitByChar(const QString &text, QChar ch, QStringList &list);
    static QString RemoveTrailingChar(const QString &text, QChar ch);

    // ---- statement walk and dispatch ----
    void ParcurgeStatements(TXmlNode aNode);
    void PerformStmt(TXmlNode aNode, bool inCreatePackageBody);
    // Adds a rendered statement as one entry per list, followed by ";".
    void AddStatementEntry(const TStringResult &statement);
    void AddLine(const QString &ora, const QString &pg) {
        FOraOutput << ora;
        FPGOutput << pg;
    }
    void AddLine(const QString &both) { AddLine(both, both); }
    // The PostgreSQL condition of an Oracle exception of the same meaning, else the name.
    static QString PGConditionName(const QString &oraName);
    // Reads a package variable: '' (a setting rolled back) and a never-set one give `initial`.
    static QString PGSettingRead(const QString &package, const QString &variable, bool numeric,
                                 const QString &initial = QString());
    void PerformSelectStmt(TXmlNode aNode);
    void PerformInsertStmt(TXmlNode aNode);
    void PerformUpdateStmt(TXmlNode aNode);
    void PerformDeleteStmt(TXmlNode aNode);
    void PerformMergeStmt(TXmlNode aNode);

    // ---- PL/SQL statements and declarations ----
    void PerformAsignment(TXmlNode aNode);
    void PerformBasicStmt(TXmlNode aNode);
    void PerformIfStmt(TXmlNode aNode);
    void PerformCaseStmt(TXmlNode aNode);
    void PerformLoopStmt(TXmlNode aNode);
    void PerformExitStmt(TXmlNode aNode);
    void PerformReturnStmt(TXmlNode aNode);
    void PerformRaise(TXmlNode aNode);
    void PerformBlockWithLabelStmt(TXmlNode aNode);
    void PerformExecuteImmediateStmt(TXmlNode aNode);
    void PerformForAllStmt(TXmlNode aNode);
    void PerformCursorDeclaration(TXmlNode aNode);
    void PerformOpenCursorDeclaration(TXmlNode aNode);
    void PerformOpenForStmt(TXmlNode aNode);
    void PerformFetchStmt(TXmlNode aNode);
    void PerformCloseStmt(TXmlNode aNode);
    void PerformVarDecl(TXmlNode aNode);
    void PerformTableTypeDecl(TXmlNode aNode);
    // Gives `name`, declared NUMBER in the open DECLARE section of FPGOutput, the type `type`.
    void RetypeDeclaredVariable(const QString &name, const QString &type);

    // ---- INSERT, UPDATE, DELETE and MERGE ----
    TStringResult GetInsertExpression(TXmlNode aNode);
    TStringResult GetUpdateExpression(TXmlNode aNode);
    TStringResult GetDeleteExpression(TXmlNode aNode);
    // Writes the MERGE lines itself; returns the empty result.
    TStringResult AnalizaMerge(TXmlNode aNode);
    static QString AddAliasKeyword(const QString &table, const QString &alias);
    static QString StripSetAlias(const QString &assignment, const QString &alias);

    // ---- expressions ----
    TStringResult GetInfoDinExpresie(TXmlNode node, bool isUpdateSet = false);
    TStringResult GetCondition(TXmlNode node) { return GetInfoDinExpresie(node, false); }
    TStringResult GetInfoDinExpresieBinara(TXmlNode aNode, const QString &defaultOp, bool isUpdateSet);
    TStringResult GetInfoDinExpresieLogica(TXmlNode aNode);
    TStringResult GetInfoDinExpresieConcatenare(TXmlNode aNode) { return GetInfoDinExpresieLogica(aNode); }
    TStringResult GetInfoDinExpresieRefArrow(TXmlNode aNode);
    TStringResult GetInfoDinArithmeticOp(TXmlNode aNode) { return GetInfoDinExpresieRefArrow(aNode); }
    TStringResult GetInfoDinUnaryExpr(TXmlNode aNode, const QString &Expresie);
    TStringResult GetInfoDinExpresie_IN(TXmlNode aNode);
    TStringResult GetInfoDinExpresieLike(TXmlNode aNode);
    TStringResult GetInfoDinAssignment(TXmlNode aNode, bool isUpdateSet);
    TStringResult GetInfoDinExpresieNull(TXmlNode aNode);
    TStringResult GetInfoDinExpresieBetween(TXmlNode aNode);
    TStringResult GetInfoDinExpresieExists(TXmlNode aNode);
    TStringResult GetInfoDinExpresie_Lista(TXmlNode aNode);
    TStringResult GetInfoDinBoundClause(TXmlNode aNode);
    TStringResult GetInfoDinExpresieSimpleToken(TXmlNode aNode);
    TStringResult GetExpresieIntreparanteze(TXmlNode aNode, bool isUpdateSet);
    TStringResult GetInfoConstantaSimpla(TXmlNode aNode);
    TStringResult GetComparareSimpla(TXmlNode aNode);
    TStringResult GetInfoColoanaSimpla(TXmlNode aNode, QString &ObjType, bool isUpdateSet);
    TStringResult GetInfoDinFunctie(TXmlNode aNode);
    TStringResult GetInfoDinCase(TXmlNode aNode);

    // ---- function calls ----
    TStringResult GetFunctionCallExpression(TXmlNode node, bool statementForm);
    // Fills call.PG with the PostgreSQL name when the catalogue knows call.Ora.
    bool FindCatalogFunction(TStringResult &call, TCatalogRoutine &routine);
    // The PostgreSQL call with the result placeholder and the missing arguments as NULL;
    // `argumentCount` is the number of arguments the tree gave.
    static QString PadCallArguments(const QString &callText, int argumentCount, int PGParams,
                                    const QString &TipObiect);
    static QString MapBuiltInName(const QString &name);
    bool InlineGlobalGetter(const QString &resolvedName, QString &text);

    // ---- queries ----
    TStringResult AnalizaSelect(TXmlNode aNode);
    TStringResult GetQueryExpression(TXmlNode QueryExpr);
    TStringResult GetWithExpression(TXmlNode aNode);
    TStringResult GetTableReference(TXmlNode node, QString &alias);
    TStringResult GetAliasClause(TXmlNode node);

    // ---- types and package globals ----
    static QString OraTypeToPG(const QString &oraType);
    static bool IsNumericType(const QString &oraType, bool *hasScale = nullptr);
    bool FindGlobalVariable(const QString &name, QString &oraType, QString &package);

    // ---- routines, views and package headers ----
    void PerformCreateFunction(TXmlNode aNode);
    void PerformCreateProcedure(TXmlNode aNode);
    void PerformCreateView(TXmlNode aNode);
    void PerformCreatePackage(TXmlNode aNode);
    // The PostgreSQL name of a routine: the package prefix, quoted when it is not a plain name.
    QString PGRoutineName(const QString &name) const;

    // ---- package conversion and template-schema import ----
    // Takes both lists over (they are empty afterwards, except the body when the
    // package header fails).
    bool OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaRivedaOracle,
                                 QStringList &PackageBlock, QStringList &PackageBody);
    bool GetInfoFunctiiQRX(const QString &SkemaRiveda, const QString &ParolaRiveda);
    // Where GetInfoFunctiiQRX reads the template schema; none until a caller sets one.
    void SetTemplateSource(std::unique_ptr<TOraTemplateSource> source);

private:
    // Routine rendering: the opening "$BODY$" line and the "DECLARE" line of the routine
    // being rendered, -1 when none.
    int bodyLine_ = -1;
    int declareLine_ = -1;
    void BeginRoutine();
    void CompleteRoutine();
    void EnsureDeclareLine();
    void RegisterRoutine(const QString &name, int oraParams, int pgParams, const QString &kind);
    void GenerateSetter(const QString &variable, const QString &oraType, bool addToCatalogue);
    void GenerateGetter(const QString &getter, const QString &variable, const QString &oraType,
                        const QString &initialValue, bool addToCatalogue);
    std::unique_ptr<TOraTemplateSource> templateSource_;

    struct TQueryLines {
        QStringList ora;
        QStringList pg;
    };
    void GetQueryBlock(TXmlNode block, bool parenthesised, TQueryLines &lines);
    void GetSetOperation(TXmlNode binary, TQueryLines &lines);
    TStringResult GetSelectList(TXmlNode block);
    TStringResult GetFromList(TXmlNode block);
    TStringResult GetFromSubquery(TXmlNode reference);
    TStringResult GetJoinedTable(TXmlNode joined);
    TStringResult GetJoinedSide(TXmlNode side);
    TStringResult GetOrderByItems(TXmlNode orderBy);
    // Appends the argument list of an ordinary call to `text`; false when it has none.
    bool FunctionArguments(TXmlNode call, const QString &upperName, QStringList &pgArguments, TStringResult &text);

    std::unique_ptr<TParserExchange> exchange_;
    QString xmlText_;
    pugi::xml_document document_;
};

// The one-shot conversion of an Oracle SQL text: the PostgreSQL text, or the text unchanged
// when the parser gives no tree.
QString OracleSqlToPostgres(const QString &SQL);
