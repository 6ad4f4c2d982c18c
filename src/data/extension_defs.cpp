/*
 * Keeps one process-wide provider of extension-field definitions, which SetExtensionDefsProvider
 * swaps and GetExtensionDefs asks. It also offers TMemExtensionDefs, an in-memory provider: Add
 * fills its memory table, and that table is handed out as the definitions data set whatever the
 * reason asked.
 */
#include "data/extension_defs.h"

#include "platform/data/memtable.h"

namespace {
// Returning a reference to a function-local static lets SetExtensionDefsProvider assign through
// it, and the pointer is nullptr before anyone installs a provider.
IQuorExtensionDefsProvider *&Provider() {
    static IQuorExtensionDefsProvider *provider = nullptr;
    return provider;
}
}  // namespace

IQuorExtensionDefsProvider *SetExtensionDefsProvider(IQuorExtensionDefsProvider *provider) {
    IQuorExtensionDefsProvider *old = Provider();
    Provider() = provider;
    return old;
}

TDataSet *GetExtensionDefs(int n) { return Provider() ? Provider()->ExtensionDefs(n) : nullptr; }

// The columns must be defined before CreateDataSet. The index over table and field name is added
// and made current afterwards, which keeps rows ordered by table, then field.
TMemExtensionDefs::TMemExtensionDefs() : defs_(new TFDMemTable(nullptr)) {
    using namespace ExtensionDefColumns;
    TFieldDefs &defs = defs_->FieldDefs();
    defs.Add(QString::fromLatin1(TableName), TFieldType::ftString, 60);
    defs.Add(QString::fromLatin1(FieldName), TFieldType::ftString, 60);
    defs.Add(QString::fromLatin1(Caption), TFieldType::ftString, 100);
    defs.Add(QString::fromLatin1(Tip), TFieldType::ftString, 1);
    defs.Add(QString::fromLatin1(Obligatoriu), TFieldType::ftInteger);
    defs.Add(QString::fromLatin1(Used), TFieldType::ftInteger);
    defs.Add(QString::fromLatin1(Zecimale), TFieldType::ftInteger);
    defs.Add(QString::fromLatin1(IsCalc), TFieldType::ftInteger);
    defs_->CreateDataSet();
    defs_->AddIndex(QStringLiteral("IDX_TABLE_FIELD"), QString::fromLatin1(TableName) + u';' + QString::fromLatin1(FieldName));
    defs_->SetIndexName(QStringLiteral("IDX_TABLE_FIELD"));
}

TMemExtensionDefs::~TMemExtensionDefs() { delete defs_; }

void TMemExtensionDefs::Add(const QString &tableName, const QString &fieldName, const QString &caption,
                            const QString &tip, bool mandatory, bool used, int decimals, bool calculated) {
    // Table and field names are stored upper-cased, so "doc"/"Total" and "DOC"/"TOTAL" give the
    // same index key. The flags and decimals are stored as integers, with true stored as 1.
    defs_->AppendRecord({TValue(tableName.toUpper()), TValue(fieldName.toUpper()), TValue(caption), TValue(tip),
                         TValue(static_cast<long long>(mandatory)), TValue(static_cast<long long>(used)),
                         TValue(static_cast<long long>(decimals)), TValue(static_cast<long long>(calculated))});
}

TDataSet *TMemExtensionDefs::ExtensionDefs(int) { return defs_; }
