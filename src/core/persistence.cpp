#include "core/persistence.h"

#include "core/trace.h"
#include "core/utilities.h"
#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QObject>

QString ConfigDir;

namespace {

const QString KeyField = QStringLiteral("Key");
const QString PropertyField = QStringLiteral("Property");
const QString ValueField = QStringLiteral("Value");
const QString UniqueIndex = QStringLiteral("Unic");
constexpr int KeySize = 200;
constexpr int PropertySize = 50;
constexpr int ValueSize = 250;

// The file as it is on disk (found without regard to case), or the name itself.
QString StoreFile(const QString &fileName) {
    const QString found = ResolveExistingFileNoCase(fileName);
    return found.isEmpty() ? NormalizePathDelimiters(fileName) : found;
}

void SelectUniqueIndex(TFDMemTable &table) {
    if (!table.IndexDefs().Find(UniqueIndex))
        table.AddIndex(UniqueIndex, KeyField + QLatin1Char(';') + PropertyField);
    table.SetIndexName(UniqueIndex);
}

std::unique_ptr<TFDMemTable> NewStore() {
    auto table = std::make_unique<TFDMemTable>();
    table->FieldDefs().Add(KeyField, TFieldType::ftString, KeySize);
    table->FieldDefs().Add(PropertyField, TFieldType::ftString, PropertySize);
    table->FieldDefs().Add(ValueField, TFieldType::ftString, ValueSize);
    SelectUniqueIndex(*table);
    table->CreateDataSet();
    return table;
}

// Reads a store file; throws when it is not one.
std::unique_ptr<TFDMemTable> LoadStore(const QString &file) {
    auto table = std::make_unique<TFDMemTable>();
    table->LoadFromFile(file);
    for (const QString &field : {KeyField, PropertyField, ValueField})
        table->FieldByName(field);
    SelectUniqueIndex(*table);
    return table;
}

// Kept for whoever wants to look at it: renamed to the first free "<name>.damaged[n]".
void MoveAside(const QString &file) {
    const QString target = MoveFileAside(file, QStringLiteral(".damaged"));
    if (!target.isEmpty())
        TraceAlways(QStringLiteral("Configuratie deteriorata, mutata in "), target);
}

// The store in the file; empty when the file was damaged (and is moved aside). A file that
// is only busy or unreadable is intact for all we know: the error goes to the caller.
std::unique_ptr<TFDMemTable> LoadOrSetAside(const QString &file) {
    try {
        return LoadStore(file);
    } catch (const EFdsError &error) {
        if (!error.FileDamaged())
            throw;
    } catch (const std::exception &) {
    }
    MoveAside(file);
    return nullptr;
}

// Upper case, cut to the field as the table would cut it, so that look-up and write agree.
QString StoredText(const TFDMemTable &table, const QString &field, const QString &text) {
    const int size = table.FieldByName(field)->Size();
    const QString upper = text.toUpper();
    return size > 0 ? upper.left(size) : upper;
}

bool FindPair(TFDMemTable &table, const QString &key, const QString &prop) {
    return table.FindKey({StoredText(table, KeyField, key), StoredText(table, PropertyField, prop)});
}

TPersistenceHolder &Holder() {
    static TPersistenceHolder holder(&QuorReaderClass<TQuorXMLControlReader>, &QuorWriterClass<TQuorXMLControlWriter>);
    return holder;
}

}  // namespace

// --- Abstract operations ------------------------------------------------------------------

QString IQuorReader::ReadValue(const QString &, int, const QString &) { throw EAbstractError(); }
void IQuorReader::ReadProperty(const QString &, QObject *, const QString &) { throw EAbstractError(); }
void IQuorReader::ReadProperty(const QString &, const QString &, QString &) { throw EAbstractError(); }
void IQuorWriter::WriteProperty(const QString &, int, const QString &) { throw EAbstractError(); }
void IQuorWriter::WriteProperty(const QString &, QObject *, const QString &) { throw EAbstractError(); }
void IQuorWriter::WriteProperty(const QString &, const QString &, const QString &) { throw EAbstractError(); }
void IQuorWriter::Flush() { throw EAbstractError(); }

// --- Reader -------------------------------------------------------------------------------

TQuorXMLControlReader::TQuorXMLControlReader() = default;
TQuorXMLControlReader::~TQuorXMLControlReader() = default;

QString TQuorXMLControlReader::ReadValue(const QString &, int, const QString &Value) { return Value; }

void TQuorXMLControlReader::ReadProperty(const QString &, QObject *, const QString &) {}

void TQuorXMLControlReader::ReadProperty(const QString &Key, const QString &Prop, QString &Value) {
    Value.clear();
    if (FInput && FInput->Active() && FindPair(*FInput, Key, Prop))
        Value = FInput->FieldByName(ValueField)->AsString();
}

void TQuorXMLControlReader::SetFileName(const QString &FileName) {
    if (FileName == FFileName)
        return;
    FFileName = FileName;
    TraceCronoStart(QStringLiteral(" Reader: SetFilename ") + FileName);
    FInput.reset();
    const QString file = ResolveExistingFileNoCase(FileName);
    if (file.isEmpty())
        return;
    try {
        FInput = LoadOrSetAside(file);
    } catch (const EFdsError &error) {
        TraceAlways(QStringLiteral("Configuratie necitita: "), error.Message());
    }
}

// --- Writer -------------------------------------------------------------------------------

TQuorXMLControlWriter::TQuorXMLControlWriter() = default;
TQuorXMLControlWriter::~TQuorXMLControlWriter() = default;

void TQuorXMLControlWriter::WriteProperty(const QString &, int, const QString &) {}

void TQuorXMLControlWriter::WriteProperty(const QString &Key, QObject *Obj, const QString &Prop) {
    WriteProperty(Key, Prop, GetPropertyText(Obj, Prop));
}

void TQuorXMLControlWriter::WriteProperty(const QString &Key, const QString &Prop, const QString &Value) {
    if (!FOutput)
        return;
    TFDMemTable &table = *FOutput;
    if (FUnread)
        FPending.push_back({Key, Prop, Value});
    if (FindPair(table, Key, Prop)) {
        if (Value.isEmpty()) {
            table.Delete();
            return;
        }
        table.Edit();
        table.FieldByName(ValueField)->SetAsString(Value);
        table.Post();
        return;
    }
    if (!Value.isEmpty())
        table.AppendRecord({StoredText(table, KeyField, Key), StoredText(table, PropertyField, Prop), Value});
}

void TQuorXMLControlWriter::Flush() {
    if (!FOutput)
        return;
    if (FUnread) {
        // The other layouts kept in the file are read now, or the file is not replaced.
        const QString file = ResolveExistingFileNoCase(FFileName);
        std::unique_ptr<TFDMemTable> stored = file.isEmpty() ? nullptr : LoadOrSetAside(file);
        FUnread = false;
        if (stored) {
            FOutput = std::move(stored);
            for (const auto &[key, prop, value] : FPending)
                WriteProperty(key, prop, value);
        }
        FPending.clear();
    }
    FOutput->SaveToFile(StoreFile(FFileName));
}

void TQuorXMLControlWriter::SetFileName(const QString &FileName) {
    if (FileName == FFileName)
        return;
    FFileName = FileName;
    FOutput.reset();
    FUnread = false;
    FPending.clear();
    const QString file = ResolveExistingFileNoCase(FileName);
    if (!file.isEmpty()) {
        try {
            FOutput = LoadOrSetAside(file);
        } catch (const EFdsError &error) {
            TraceAlways(QStringLiteral("Configuratie necitita: "), error.Message());
            FUnread = true;
        }
        if (FOutput)
            return;
    }
    FOutput = NewStore();
}

// --- Holder -------------------------------------------------------------------------------

void TQuorPersistenceConfig::SetPersistencePath(const QString &Path) {
    TPersistenceHolder &holder = Holder();
    if (Path == holder.path)
        return;
    ReleaseReader();
    ReleaseWriter();
    holder.path = Path;
}

QString TQuorPersistenceConfig::GetPersistencePath() { return Holder().path; }

IQuorReader *TPersistenceHolder::Reader() {
    if (reader)
        return reader.get();
    std::unique_ptr<IQuorReader> made = readerClass();
    auto *fileReader = dynamic_cast<TQuorFileReader *>(made.get());
    if (!fileReader)
        throw EPersistenceError("Unknown persistence class!");
    fileReader->SetFileName(path);
    reader = std::move(made);
    return reader.get();
}

IQuorWriter *TPersistenceHolder::Writer() {
    if (writer)
        return writer.get();
    std::unique_ptr<IQuorWriter> made = writerClass();
    auto *fileWriter = dynamic_cast<TQuorFileWriter *>(made.get());
    if (!fileWriter)
        throw EPersistenceError("Unknown persistence class!");
    fileWriter->SetFileName(path);
    writer = std::move(made);
    return writer.get();
}

IQuorReader *TQuorPersistenceConfig::GetReader() { return Holder().Reader(); }
IQuorWriter *TQuorPersistenceConfig::GetWriter() { return Holder().Writer(); }

void TQuorPersistenceConfig::ReleaseReader() { Holder().reader.reset(); }
void TQuorPersistenceConfig::ReleaseWriter() { Holder().writer.reset(); }

void TQuorPersistenceConfig::SetReaderClass(TQuorReaderClass ReaderClass) {
    if (ReaderClass == Holder().readerClass)
        return;
    ReleaseReader();
    Holder().readerClass = ReaderClass;
}

void TQuorPersistenceConfig::SetWriterClass(TQuorWriterClass WriterClass) {
    if (WriterClass == Holder().writerClass)
        return;
    ReleaseWriter();
    Holder().writerClass = WriterClass;
}

void TQuorPersistenceConfig::Finalize() {
    ReleaseReader();
    ReleaseWriter();
    Holder().path.clear();
}
