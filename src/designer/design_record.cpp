/*
 * Defines the design record's 30 fields, the class name of each control kind, which fields each
 * kind carries, and the empty design and actions tables. Loading a stored file goes through
 * LoadReshaped. The file is read into a scratch table that keeps the structure it was saved with.
 * The target is then rebuilt with today's structure by MakeTblDesign or MakeTblDesignACT, and the
 * rows are copied across by field name. It also maps standard lookup connection names to their
 * numbers and builds a form's three design file names from its save name and company.
 */
#include "designer/design_record.h"

#include "platform/data/memtable.h"
#include "platform/os/paths.h"

namespace {

using enum TFieldType;

// Field names of the kind matrix's columns, as the record numbers them.
constexpr int F(TDesignField field) { return 1 << (field - dfCaption); }

// Which of fields 7..29 each kind carries.
constexpr std::array<int, DesignKindCount> KindMatrix = {
    F(dfWidth) | F(dfHeight),
    F(dfCaption) | F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) |
        F(dfHeight),
    F(dfCaption) | F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) |
        F(dfHeight) | F(dfTranslateValue),
    F(dfCaption) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfDataSource) |
        F(dfDataField) | F(dfLookupSource) | F(dfLookupField) | F(dfLookupDisplay),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfTranslateValue),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfDataSource) | F(dfDataField) | F(dfTranslateValue),
    F(dfCaption) | F(dfCaptionVisible) | F(dfCentered) | F(dfKind) | F(dfTipBulina) | F(dfVisible) | F(dfAlign) |
        F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfTranslateValue),
    F(dfCaption) | F(dfCaptionVisible) | F(dfCentered) | F(dfKind) | F(dfTipBulina) | F(dfVisible) | F(dfAlign) |
        F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfTranslateValue),
    F(dfCaption) | F(dfCaptionVisible) | F(dfKind) | F(dfColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) |
        F(dfWidth) | F(dfHeight) | F(dfTranslateValue),
    F(dfCaption) | F(dfCaptionVisible) | F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) |
        F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfTranslateValue),
    F(dfCaption) | F(dfCaptionVisible) | F(dfCentered) | F(dfKind) | F(dfTipBulina) | F(dfVisible) | F(dfAlign) |
        F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfTranslateValue) | F(dfInvertDSState),
    F(dfCaption) | F(dfCaptionVisible) | F(dfCentered) | F(dfKind) | F(dfTipBulina) | F(dfVisible) | F(dfAlign) |
        F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfDataSource) | F(dfDataField) | F(dfTranslateValue) |
        F(dfInvertDSState),
    F(dfCaption) | F(dfCaptionVisible) | F(dfKind) | F(dfColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) |
        F(dfWidth) | F(dfHeight) | F(dfDataSource) | F(dfDataField) | F(dfTranslateValue) | F(dfInvertDSState),
    F(dfCaption) | F(dfCaptionVisible) | F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) |
        F(dfTop) | F(dfWidth) | F(dfHeight) | F(dfDataSource) | F(dfDataField) | F(dfTranslateValue) |
        F(dfInvertDSState),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfTranslateValue) | F(dfItems),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfDataSource) | F(dfDataField) | F(dfTranslateValue) | F(dfItems) | F(dfValues),
    F(dfCaption) | F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfTranslateValue),
    F(dfCaption) | F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfDataSource) | F(dfDataField) | F(dfTranslateValue),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfTranslateValue) | F(dfItems),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfDataSource) | F(dfDataField) | F(dfTranslateValue) | F(dfItems),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfTranslateValue),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfDataSource) | F(dfDataField) | F(dfTranslateValue),
    F(dfCaption) | F(dfColorSec) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight),
    F(dfColor) | F(dfParentColor) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight),
    F(dfColor) | F(dfParentColor) | F(dfVisible) | F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight) |
        F(dfDataSource),
    F(dfCaption),
    F(dfAlign) | F(dfLeft) | F(dfTop) | F(dfWidth) | F(dfHeight),
};

// Copies every row of `from` into `to` by field name (fields `to` lacks are dropped).
void CopyRowsByName(TFDMemTable &from, TFDMemTable &to) {
    // Rows are appended in the source's own order. For each row only the fields of `to` are
    // visited, so a stored field that today's structure dropped is ignored, and a field added
    // since stays as Append left it.
    from.First();
    while (!from.Eof()) {
        to.Append();
        for (int i = 0; i < to.FieldCount(); ++i) {
            TField *target = to.Fields(i);
            // A null result means the file has no field of that name; the target field is left
            // untouched for this row.
            if (TField *source = from.FindField(target->FieldName()))
                to.SetFieldValue(target->FieldName(), from.FieldValue(source->FieldName()));
        }
        to.Post();
        from.Next();
    }
    // Leaves the target on its first row in the order of whatever index is current, which is
    // TreeTip or NAME after the make functions.
    to.First();
}

// The file is read before `make` rebuilds the target, so if LoadFromFile raises, the target keeps
// its old structure and rows. `stored` takes the file's own field sizes, for example a
// 30-character Tree, and those values then fit into the wider fields of the rebuilt table.
void LoadReshaped(TFDMemTable &table, const QString &fileName, void (*make)(TFDMemTable &)) {
    TFDMemTable stored;
    stored.LoadFromFile(fileName);
    make(table);
    CopyRowsByName(stored, table);
}

}  // namespace

// The order must match TDesignField, because the tool reads fields by number (Fields(dfNull),
// Fields(dfWidth) and so on). Entry i is the field numbered i: entry 4 is the NULL mask and entry
// 19 is Width.
const std::array<TDesignFields, DesignFieldCount> &DesignFields() {
    // The tree and binding fields are wider than the first files had them (30): a path five
    // panels deep or a display list of three fields did not fit and was cut.
    static const std::array<TDesignFields, DesignFieldCount> fields = {{
        {"Custom", ftInteger, 0},        {"Tip", ftInteger, 0},           {"Tree", ftString, 255},
        {"Name", ftString, 100},         {"NULL", ftInteger, 0},          {"ParentName", ftString, 100},
        {"ParentOrig", ftString, 100},   {"Caption", ftString, 100},      {"CaptionVisible", ftBoolean, 0},
        {"Centered", ftBoolean, 0},      {"Kind", ftSmallint, 0},         {"TipBulina", ftByte, 0},
        {"Color", ftInteger, 0},         {"ColorSec", ftInteger, 0},      {"ParentColor", ftBoolean, 0},
        {"Visible", ftBoolean, 0},       {"Align", ftByte, 0},            {"Left", ftSmallint, 0},
        {"Top", ftSmallint, 0},          {"Width", ftSmallint, 0},        {"Height", ftSmallint, 0},
        {"DataSource", ftString, 255},   {"DataField", ftString, 255},    {"LookupSource", ftString, 255},
        {"LookupField", ftString, 255},  {"LookupDisplay", ftString, 255}, {"TranslateValue", ftBoolean, 0},
        {"Items", ftString, 4000},       {"Values", ftString, 4000},      {"InvertDSState", ftBoolean, 0},
    }};
    return fields;
}

// Entry i is the class of kind i, so index 24 "TQuorDBGrid" is dkDBGrid. The list holds 27 names,
// one per DesignKindCount.
const QStringList &DesignClassNames() {
    static const QStringList names = {
        "TQuorForm", "TQuorPaintedPanel", "TQuorActiveLabel", "TQuorDBLookup", "TQuorActiveEdit",
        "TQuorDBActiveEdit", "TQuorGlassButton", "TQuorTouchButton", "TQuorNiceButton", "TQuorButton",
        "TQuorDBGlassButton", "TQuorDBTouchButton", "TQuorDBNiceButton", "TQuorDBButton", "TQuorRadioGroup",
        "TQuorDBActiveRadioGroup", "TQuorActiveCheckBox", "TQuorDBActiveCheckBox", "TQuorActiveCombo",
        "TQuorDBActiveCombo", "TQuorActiveMemo", "TQuorDBActiveMemo", "TQuorTabCtrl32",
        "TQuorDBDefNavigatorToolbar", "TQuorDBGrid", "TQuorTabSheet", "TQuorNetscapeToolbar"};
    return names;
}

// The field is shifted by dfCaption just as F does, so field 7 tests bit 0 and Width (19) tests
// bit 12. Kinds outside 0..26 and fields below 7 or above 29 answer false instead of indexing
// outside the matrix. For example KindHasField(dkForm, dfWidth) is true and KindHasField(dkForm,
// dfCaption) is false.
bool KindHasField(int kind, int field) {
    if (kind < 0 || kind >= DesignKindCount || field < dfCaption || field >= DesignFieldCount)
        return false;
    return (KindMatrix[static_cast<std::size_t>(kind)] & (1 << (field - dfCaption))) != 0;
}

void MakeTblDesign(TFDMemTable &table) {
    // Closing first lets an already open table be rebuilt. The current index is cleared before the
    // field and index definitions are, so no selected index refers to definitions being removed.
    if (table.Active())
        table.Close();
    table.SetIndexName(QString());
    table.FieldDefs().Clear();
    for (const TDesignFields &field : DesignFields())
        table.FieldDefs().Add(QString::fromLatin1(field.Name), field.Type, field.Size);
    table.IndexDefs().Clear();
    // Two indexes are built. TreeTip is made current at the end, so a walk over the rows runs by
    // parent path, then by kind.
    table.AddIndex(QStringLiteral("NameTip"), QStringLiteral("Name;Tip"), 0, QString(), QStringLiteral("Name"));
    table.AddIndex(QStringLiteral("TreeTip"), QStringLiteral("Tree;Tip"));
    table.CreateDataSet();
    table.SetIndexName(QStringLiteral("TreeTip"));
}

// Uses the same rebuild sequence as MakeTblDesign for the actions rows, which are ordered by NAME.
void MakeTblDesignACT(TFDMemTable &table) {
    if (table.Active())
        table.Close();
    table.SetIndexName(QString());
    table.FieldDefs().Clear();
    table.FieldDefs().Add(QStringLiteral("NAME"), ftString, 100);
    table.FieldDefs().Add(QStringLiteral("TIPDOC"), ftInteger);
    table.FieldDefs().Add(QStringLiteral("Mesaj"), ftString, 150);
    table.FieldDefs().Add(QStringLiteral("SQL"), ftString, 10000);
    table.IndexDefs().Clear();
    table.AddIndex(QStringLiteral("NAME"), QStringLiteral("NAME"), 0, QString(), QStringLiteral("NAME"));
    table.CreateDataSet();
    table.SetIndexName(QStringLiteral("NAME"));
}

void LoadDesignFile(TFDMemTable &table, const QString &fileName) { LoadReshaped(table, fileName, MakeTblDesign); }

// The two loaders differ only in the table builder they hand to LoadReshaped.
void LoadDesignActionsFile(TFDMemTable &table, const QString &fileName) {
    LoadReshaped(table, fileName, MakeTblDesignACT);
}

// Rows 13 and 14 repeat the DcPers and DcAgenda rows. StandardLookupIndex stops at the first
// match, so those names resolve to positions 2 and 4, which are numbers 3 and 5. A Display holding
// several fields separates them with ';'.
const std::array<TStandardLookup, 15> &StandardLookups() {
    static const std::array<TStandardLookup, 15> rows = {{
        {"DcNArtObj", "CodObiect", "DenObiect"},
        {"DcPart", "CodPart", "Den_Part"},
        {"DcPers", "CodPers", "Nume;Prenume"},
        {"DcContractF", "CodContract", "NrDoc;Datadoc"},
        {"DcAgenda", "CodAgenda", "DenSediu;IDSediu"},
        {"DcParcAuto", "CodNParcAut", "NrInreg"},
        {"DcGest", "CodGest", "Den_Gest"},
        {"DcLocalit", "CodLocalit", "Den_Localit"},
        {"DcJudete", "CodJudet", "Den_Judet"},
        {"DcTari", "CodTara", "Den_Tara"},
        {"DcMonede", "CodMoneda", "Simbol"},
        {"DcUtilaje", "CodUtilaj", "NrInventar"},
        {"DcPers", "CodPers", "Nume;Prenume"},
        {"DcAgenda", "CodAgenda", "DenSediu;IDSediu"},
        {"DcSubunit", "CodSubunit", "Den_Subunit"},
    }};
    return rows;
}

// Searches linearly and ignores case: "dcpart" gives 1 and an unlisted name gives -1.
int StandardLookupIndex(const QString &name) {
    const auto &rows = StandardLookups();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Connection.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// Example: configDir "D:/Cfg/", save name "FrmA" and company "C1" give "D:/Cfg/FrmA_C1.fds",
// "D:/Cfg/FrmA_All.fds" and "D:/Cfg/FrmA_ACT.fds". configDir is prepended as it is, so it has to
// end with a separator.
TDesignFileNames DesignFileNames(const QString &configDir, const QString &saveName, const QString &company) {
    const QString base = configDir + saveName;
    QString companyFile;
    if (!company.isEmpty()) {
        // ".." is refused here, before CheckedPathComponent sees the name. A throw returns no
        // names at all, not even the All and Actions ones.
        if (company.contains(QLatin1String("..")))
            throw EUnsafePathComponent(company);
        companyFile = base + u'_' + CheckedPathComponent(company) + QStringLiteral(".fds");
    }
    return {companyFile, base + QStringLiteral("_All.fds"), base + QStringLiteral("_ACT.fds")};
}

void SaveDesignFile(TFDMemTable &table, const QString &fileName) {
    // The folder is created first, so the first save into a fresh configuration folder finds its
    // directory.
    ForceDirectories(ExtractFilePath(fileName));
    table.SaveToFile(fileName);  // the table file is written through a temporary and renamed
}
