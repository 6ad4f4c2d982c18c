#pragma once
// The configuration store: key/property/value texts that forms, grids, search forms and the
// trace window keep their layouts in, one ".FDS" table file per save name in ConfigDir.
//
// The file holds one table with three text fields: Key (200 characters, upper case),
// Property (50, upper case) and Value (250, case kept, never empty), at most one row per
// key and property. A key or property longer than its field is cut before it is looked up,
// so it is found again and never stored twice. A file that is not a store, or a damaged one,
// is moved aside (".damaged" added to its name), never deleted: the reader then answers empty
// texts and the writer starts from an empty store. A store that is only busy or unreadable is
// left as it is: the reader answers empty texts, and the writer reads it again at Flush,
// which fails, writing nothing, while it still cannot be read.
//
// Calling pattern: set the path, get the reader, read, release it; or set the path, get the
// writer, write, Flush, release it.

#include <QString>
#include <array>
#include <memory>
#include <vector>
#include <stdexcept>

class QObject;
class TFDMemTable;

// The folder of the configuration files, with a trailing "/"; set by the start-up.
extern QString ConfigDir;

// An operation that a reader or writer class does not provide.
class EAbstractError : public std::logic_error {
public:
    EAbstractError() : std::logic_error("Abstract Error") {}
};

// A configured reader or writer class that is not a file reader or writer.
class EPersistenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class IQuorReader {
public:
    virtual ~IQuorReader() = default;
    // The stored text of property number Prop of an object, or Value when there is none.
    virtual QString ReadValue(const QString &Key, int Prop, const QString &Value);
    // Sets the property named Prop of Obj from the store.
    virtual void ReadProperty(const QString &Key, QObject *Obj, const QString &Prop);
    // The stored value of a named property; empty when there is none.
    virtual void ReadProperty(const QString &Key, const QString &Prop, QString &Value);
};

class IQuorWriter {
public:
    virtual ~IQuorWriter() = default;
    virtual void WriteProperty(const QString &Key, int Prop, const QString &Value);
    // Stores the current value of the property named Prop of Obj.
    virtual void WriteProperty(const QString &Key, QObject *Obj, const QString &Prop);
    virtual void WriteProperty(const QString &Key, const QString &Prop, const QString &Value);
    // Writes everything to the file.
    virtual void Flush();
};

class TQuorFileReader : public IQuorReader {
public:
    virtual void SetFileName(const QString &FileName) { FFileName = FileName; }
    const QString &FileName() const { return FFileName; }

protected:
    QString FFileName;
};

class TQuorFileWriter : public IQuorWriter {
public:
    virtual void SetFileName(const QString &FileName) { FFileName = FileName; }
    const QString &FileName() const { return FFileName; }

protected:
    QString FFileName;
};

// Reads a store file. A missing or damaged file answers empty texts.
class TQuorXMLControlReader : public TQuorFileReader {
public:
    TQuorXMLControlReader();
    ~TQuorXMLControlReader() override;

    // Numbered properties are not kept here: answers Value.
    QString ReadValue(const QString &Key, int Prop, const QString &Value) override;
    // Does nothing.
    void ReadProperty(const QString &Key, QObject *Obj, const QString &Prop) override;
    void ReadProperty(const QString &Key, const QString &Prop, QString &Value) override;
    // Binds the reader to the file and reads it.
    void SetFileName(const QString &FileName) override;

private:
    std::unique_ptr<TFDMemTable> FInput;
};

// Edits a copy of a store file in memory; Flush replaces the file, and destroying the writer
// without Flush loses the changes.
class TQuorXMLControlWriter : public TQuorFileWriter {
public:
    TQuorXMLControlWriter();
    ~TQuorXMLControlWriter() override;

    // Does nothing.
    void WriteProperty(const QString &Key, int Prop, const QString &Value) override;
    void WriteProperty(const QString &Key, QObject *Obj, const QString &Prop) override;
    // A non-empty value replaces or adds the row; an empty one removes it.
    void WriteProperty(const QString &Key, const QString &Prop, const QString &Value) override;
    // Throws EFdsError; the old file is then unchanged.
    void Flush() override;
    void SetFileName(const QString &FileName) override;

private:
    std::unique_ptr<TFDMemTable> FOutput;
    // The file was there and could not be read (busy, unreadable): what was written since,
    // to be laid over its rows once it can be.
    bool FUnread = false;
    std::vector<std::array<QString, 3>> FPending;
};

// Class references: each makes a new object of its class.
using TQuorReaderClass = std::unique_ptr<IQuorReader> (*)();
using TQuorWriterClass = std::unique_ptr<IQuorWriter> (*)();
template <class T> std::unique_ptr<IQuorReader> QuorReaderClass() { return std::make_unique<T>(); }
template <class T> std::unique_ptr<IQuorWriter> QuorWriterClass() { return std::make_unique<T>(); }

// One reader and one writer of a store file, each made on first use from its class.
struct TPersistenceHolder {
    TPersistenceHolder(TQuorReaderClass reader, TQuorWriterClass writer) : readerClass(reader), writerClass(writer) {}
    // The existing object, or a new one of the class bound to `path`; EPersistenceError
    // ("Unknown persistence class!") for a class that is not a file reader or writer.
    IQuorReader *Reader();
    IQuorWriter *Writer();

    QString path;
    std::unique_ptr<IQuorReader> reader;
    std::unique_ptr<IQuorWriter> writer;
    TQuorReaderClass readerClass;
    TQuorWriterClass writerClass;
};

// Holder of the one reader and the one writer of the current store file.
class TQuorPersistenceConfig {
public:
    TQuorPersistenceConfig() = delete;

    // A path other than the current one (compared with case) releases the reader and the
    // writer, unflushed writes included; the same path keeps both.
    static void SetPersistencePath(const QString &Path);
    static QString GetPersistencePath();
    // The existing object, or a new one of the configured class bound to the current path.
    // Throws EPersistenceError ("Unknown persistence class!") for a class that is not a file
    // reader or writer.
    static IQuorReader *GetReader();
    static IQuorWriter *GetWriter();
    // Free the object (the writer without flushing).
    static void ReleaseReader();
    static void ReleaseWriter();
    // Another class releases the current object.
    static void SetReaderClass(TQuorReaderClass ReaderClass);
    static void SetWriterClass(TQuorWriterClass WriterClass);
    // Program end: frees both and clears the path.
    static void Finalize();
};

// Objects that keep themselves in the store.
class IQuorPersistent {
public:
    virtual ~IQuorPersistent() = default;
    virtual void WriteObj(IQuorWriter *Writer) = 0;
    virtual void ReadObj(IQuorReader *Reader) = 0;
    virtual void WriteChildObj(const QString &ParentKey, IQuorWriter *Writer) = 0;
    virtual void ReadChildObj(const QString &ParentKey, IQuorReader *Reader) = 0;
};
