#include "decl/config_tables.h"

#include "core/utilities.h"
#include "decl/filing_object.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

using enum TFieldType;

TFieldDefs &ClearedDefs(TFDMemTable &table) {
    table.Close();
    table.IndexDefs().Clear();
    table.FieldDefs().Clear();
    return table.FieldDefs();
}

void SetText(TDataSet &table, const char *field, const QString &value) {
    table.FieldByName(QString::fromLatin1(field))->SetAsString(value);
}

void SetInt(TDataSet &table, const char *field, int value) {
    table.FieldByName(QString::fromLatin1(field))->SetAsInteger(value);
}

}  // namespace

TFieldType FtTipOf(const QString &TipFD) {
    static const std::pair<const char16_t *, TFieldType> kTypes[] = {
        {u"ftBcd", ftBCD},           {u"ftFmtBcd", ftFMTBcd}, {u"ftFloat", ftFloat},
        {u"ftString", ftString},     {u"ftMemo", ftMemo},     {u"ftDateTime", ftDateTime},
        {u"ftTimeStamp", ftTimeStamp}};
    for (const auto &[name, type] : kTypes)
        if (TipFD == QStringView(name))
            return type;
    return ftUnknown;
}

std::vector<TTypeLine> ParseTypesText(const QString &text) {
    static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\r|\n"));
    std::vector<TTypeLine> lines;
    for (QString line : text.split(kLineEnd)) {
        if (TrimBoth(line).isEmpty())
            continue;
        // Each field is cut out between the first two "/" left in the line.
        auto next = [&line] { return TrimBoth(ExtractBetween(line, QStringLiteral("/"), QStringLiteral("/"))); };
        TTypeLine type;
        type.TipDECL = next().toUpper();
        type.Size = ToInteger(next());
        type.TipFD = next();
        type.TipORA = next();
        type.Format = next();
        lines.push_back(std::move(type));
    }
    return lines;
}

void DefineTreeTable(TFDMemTable &table) {
    TFieldDefs &defs = ClearedDefs(table);
    defs.Add(QStringLiteral("Tag"), ftInteger);
    defs.Add(QStringLiteral("TagParinte"), ftInteger);
    defs.Add(QStringLiteral("Nume"), ftString, 100);
    defs.Add(QStringLiteral("Alias"), ftString, 100);
    defs.Add(QStringLiteral("Element"), ftString, 100);
    defs.Add(QStringLiteral("Nod"), ftString, 100);
    table.CreateDataSet();
}

void DefineTypesTable(TFDMemTable &table) {
    TFieldDefs &defs = ClearedDefs(table);
    defs.Add(QStringLiteral("TipDECL"), ftString, 20);
    defs.Add(QStringLiteral("Size"), ftInteger);
    defs.Add(QStringLiteral("TipFD"), ftString, 20);
    defs.Add(QStringLiteral("TipORA"), ftString, 15);
    defs.Add(QStringLiteral("Format"), ftString, 20);
    defs.Add(QStringLiteral("ftTip"), ftInteger);
    table.CreateDataSet();
    table.AddIndex(QStringLiteral("TipDECL"), QStringLiteral("TipDECL"));
    table.SetIndexName(QStringLiteral("TipDECL"));
}

void DefineFieldsTable(TFDMemTable &table) {
    TFieldDefs &defs = ClearedDefs(table);
    defs.Add(QStringLiteral("Fld"), ftString, 100);
    defs.Add(QStringLiteral("Tip"), ftString, 100);
    defs.Add(QStringLiteral("Nume"), ftString, 100);
    defs.Add(QStringLiteral("Oblig"), ftInteger);
    defs.Add(QStringLiteral("Vizibil"), ftInteger);
    table.CreateDataSet();
    table.AddIndex(QStringLiteral("FLD"), QStringLiteral("Fld"));
    table.SetIndexName(QStringLiteral("FLD"));
}

void DefineCommentsTable(TFDMemTable &table) {
    TFieldDefs &defs = ClearedDefs(table);
    defs.Add(QStringLiteral("Tbl"), ftString, 100);
    defs.Add(QStringLiteral("Fld"), ftString, 100);
    defs.Add(QStringLiteral("Activ"), ftInteger);
    defs.Add(QStringLiteral("Coment"), ftString, 15);
    defs.Add(QStringLiteral("Special"), ftInteger);
    defs.Add(QStringLiteral("Linii"), ftInteger);
    table.CreateDataSet();
    table.AddIndex(QStringLiteral("ActivTBLFLD"), QStringLiteral("Activ;TBL;FLD"));
    table.AddIndex(QStringLiteral("FLD"), QStringLiteral("TBL;FLD;Special"));
    table.AddIndex(QStringLiteral("COMENT"), QStringLiteral("COMENT"));
    table.SetIndexName(QStringLiteral("FLD"));
}

void AppendFieldRecord(TFDMemTable &fields, const QString &Fld, const QString &Tip, const QString &Nume,
                       int Oblig, int Vizibil) {
    fields.Append();
    SetText(fields, "Fld", Fld);
    SetText(fields, "Tip", Tip);
    SetText(fields, "Nume", Nume);
    SetInt(fields, "Oblig", Oblig);
    SetInt(fields, "Vizibil", Vizibil);
    fields.Post();
}

void AppendCommentRecord(TFDMemTable &comments, const QString &Tbl, const QString &Fld, int Activ,
                         const QString &Coment, int Special, int Linii) {
    comments.Append();
    SetText(comments, "Tbl", Tbl);
    SetText(comments, "Fld", Fld);
    SetInt(comments, "Activ", Activ);
    SetText(comments, "Coment", Coment);
    SetInt(comments, "Special", Special);
    SetInt(comments, "Linii", Linii);
    comments.Post();
}

QString ConfigTableFileName(const QString &dataDir, const QString &kind, const QString &what) {
    return IncludeTrailingPathDelimiter(NormalizePathDelimiters(dataDir)) + kind + u'_' + what + QStringLiteral(".FDS");
}

// ---- the filing object's configuration operations ----

std::unique_ptr<TFDMemTable> TDECL_FDSObj::LoadTree() {
    auto tree = std::make_unique<TFDMemTable>();
    DefineTreeTable(*tree);
    for (int i = 1; i <= std::min(CateDECL, DECLNivelMax); ++i) {
        const TDECLRec &node = DECLNivel[i];
        tree->Append();
        SetInt(*tree, "Tag", node.Tag);
        SetInt(*tree, "TagParinte", node.TagParinte);
        SetText(*tree, "Nume", node.Nume);
        SetText(*tree, "Alias", node.Alias);
        SetText(*tree, "Element", node.Element);
        SetText(*tree, "Nod", node.Nod);
        tree->Post();
    }
    tree->SaveToFile(ConfigTableFileName(DECL_Dir, DECL_Alias, QStringLiteral("Tree")));
    return tree;
}

std::unique_ptr<TFDMemTable> TDECL_FDSObj::DoMakeTypes() {
    auto types = std::make_unique<TFDMemTable>();
    DefineTypesTable(*types);
    for (const TTypeLine &line : ParseTypesText(TypesString())) {
        types->Append();
        SetText(*types, "TipDECL", line.TipDECL);
        SetInt(*types, "Size", line.Size);
        SetText(*types, "TipFD", line.TipFD);
        SetText(*types, "TipORA", line.TipORA);
        SetText(*types, "Format", line.Format);
        SetInt(*types, "ftTip", static_cast<int>(FtTipOf(line.TipFD)));
        types->Post();
    }
    types->SaveToFile(ConfigTableFileName(DECL_Dir, DECL_Alias, QStringLiteral("Types")));
    return types;
}

std::unique_ptr<TFDMemTable> TDECL_FDSObj::DoMakeFields(bool DoSave) {
    auto fields = std::make_unique<TFDMemTable>();
    DefineFieldsTable(*fields);
    AppendFieldsRecords(fields.get());
    if (DoSave)
        fields->SaveToFile(ConfigTableFileName(DECL_Dir, DECL_Alias, QStringLiteral("Fields")));
    return fields;
}

std::unique_ptr<TFDMemTable> TDECL_FDSObj::DoMakeComments(bool DoSave) {
    auto comments = std::make_unique<TFDMemTable>();
    DefineCommentsTable(*comments);
    AppendBTRecords(comments.get());
    if (DoSave)
        comments->SaveToFile(ConfigTableFileName(DECL_Dir, DECL_Alias, QStringLiteral("Comments")));
    return comments;
}

void TDECL_FDSObj::ReloadConfig() {
    TblTree = LoadTree();
    TblTypes = DoMakeTypes();
    TblFields = DoMakeFields(true);
}
