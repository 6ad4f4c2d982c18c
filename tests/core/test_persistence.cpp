#include "core/persistence.h"

#include "platform/data/fds_file.h"
#include "platform/data/memtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace {

using Store = TQuorPersistenceConfig;

class PersistenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch_.isValid());
        ConfigDir = scratch_.path() + "/";
        Store::SetReaderClass(&QuorReaderClass<TQuorXMLControlReader>);
        Store::SetWriterClass(&QuorWriterClass<TQuorXMLControlWriter>);
    }
    void TearDown() override {
        Store::Finalize();
        Store::SetReaderClass(&QuorReaderClass<TQuorXMLControlReader>);
        Store::SetWriterClass(&QuorWriterClass<TQuorXMLControlWriter>);
        ConfigDir.clear();
    }

    static void Write(const QString &key, const QString &prop, const QString &value) {
        Store::GetWriter()->WriteProperty(key, prop, value);
    }
    // Through a new reader, as the callers do.
    static QString Read(const QString &key, const QString &prop) {
        QString value = "unchanged";
        Store::GetReader()->ReadProperty(key, prop, value);
        Store::ReleaseReader();
        return value;
    }
    static void FlushAndRelease() {
        Store::GetWriter()->Flush();
        Store::ReleaseWriter();
    }
    QString File(const QString &name) const { return ConfigDir + name; }

    QTemporaryDir scratch_;
};

TEST_F(PersistenceTest, KeysAndPropertiesAreFoundInAnyCaseValuesKeepTheirs) {
    Store::SetPersistencePath(File("stiva"));
    EXPECT_EQ(Read("Form@stiva", "Panel4_Width"), "");  // no file yet: empty
    EXPECT_FALSE(QFileInfo::exists(File("stiva")));

    Write("Form@stiva", "Panel4_Width", "Lat 250");
    Write("Grid@G1@Cod", "Visible", "True");
    FlushAndRelease();
    EXPECT_EQ(Read("FORM@STIVA", "panel4_width"), "Lat 250");
    EXPECT_EQ(Read("grid@g1@cod", "VISIBLE"), "True");
    EXPECT_EQ(Read("Grid@G1@Cod", "Width"), "");

    const TTableData stored = Fds::Load(File("stiva"));
    ASSERT_EQ(stored.fields.size(), 3u);
    const std::pair<const char *, int> fields[] = {{"Key", 200}, {"Property", 50}, {"Value", 250}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(stored.fields[i].name, fields[i].first);
        EXPECT_EQ(stored.fields[i].size, fields[i].second);
    }
    ASSERT_EQ(stored.rows.size(), 2u);
    EXPECT_EQ(stored.rows[0][0].Get<QString>(), "FORM@STIVA");
    EXPECT_EQ(stored.rows[0][1].Get<QString>(), "PANEL4_WIDTH");
}

TEST_F(PersistenceTest, EmptyValueRemovesTheRowAndAddsNothing) {
    Store::SetPersistencePath(File("f"));
    Write("K", "A", "1");
    Write("K", "B", "2");
    FlushAndRelease();
    Write("k", "a", "");
    Write("K", "C", "");  // missing pair, empty value: nothing
    Write("K", "B", "3");  // replaced
    FlushAndRelease();
    EXPECT_EQ(Read("K", "A"), "");
    EXPECT_EQ(Read("K", "B"), "3");
    EXPECT_EQ(Fds::Load(File("f")).rows.size(), 1u);
}

TEST_F(PersistenceTest, LongKeysAreCutBeforeTheLookUpAndNeverDuplicated) {
    const QString key = "Grid@" + QString(300, 'x');
    const QString prop = QString(60, 'p');
    Store::SetPersistencePath(File("long"));
    Write(key, prop, "first");
    Write(key, prop, "second");
    Write(key, "P", QString(300, 'v'));
    FlushAndRelease();
    Write(key, prop, "third");  // after reloading the cut key
    FlushAndRelease();

    const TTableData stored = Fds::Load(File("long"));
    ASSERT_EQ(stored.rows.size(), 2u);
    EXPECT_EQ(stored.rows[0][0].Get<QString>().size(), 200);
    EXPECT_EQ(stored.rows[0][1].Get<QString>().size(), 50);
    EXPECT_EQ(Read(key, prop), "third");
    EXPECT_EQ(Read(key, "P"), QString(250, 'v'));  // values are cut to their field

    Write(key, prop, "");  // and removed by the long name as well
    FlushAndRelease();
    EXPECT_EQ(Read(key, prop), "");
}

TEST_F(PersistenceTest, SamePathKeepsBothObjectsAnotherReleasesUnflushedWrites) {
    Store::SetPersistencePath(File("a"));
    IQuorReader *reader = Store::GetReader();
    IQuorWriter *writer = Store::GetWriter();
    Store::SetPersistencePath(File("a"));
    EXPECT_EQ(Store::GetReader(), reader);
    EXPECT_EQ(Store::GetWriter(), writer);

    Write("K", "P", "never flushed");
    Store::SetPersistencePath(File("b"));
    EXPECT_EQ(Store::GetPersistencePath(), File("b"));
    Store::SetPersistencePath(File("a"));
    EXPECT_FALSE(QFileInfo::exists(File("a")));
    EXPECT_EQ(Read("K", "P"), "");

    Write("K", "P", "released");
    Store::ReleaseWriter();  // no flush
    EXPECT_EQ(Read("K", "P"), "");
}

TEST_F(PersistenceTest, ReaderIsACopyUntilMadeAgain) {
    Store::SetPersistencePath(File("c"));
    Write("K", "P", "old");
    FlushAndRelease();
    QString value;
    IQuorReader *reader = Store::GetReader();
    Write("K", "P", "new");
    FlushAndRelease();
    reader->ReadProperty("K", "P", value);
    EXPECT_EQ(value, "old");
    Store::ReleaseReader();
    EXPECT_EQ(Read("K", "P"), "new");
}

TEST_F(PersistenceTest, DamagedFileIsMovedAsideNotDeleted) {
    const QByteArray garbage = "not a table file";
    for (const QString &name : {QString("stiva"), QString("stiva.damaged")}) {
        QFile file(File(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    Store::SetPersistencePath(File("stiva"));
    EXPECT_EQ(Read("K", "P"), "");
    EXPECT_FALSE(QFileInfo::exists(File("stiva")));
    QFile aside(File("stiva.damaged2"));  // the older copy is kept too
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage);

    // A table file without the store's fields is no store either; the writer starts empty.
    TTableData other;
    other.fields.push_back({"X", TFieldType::ftInteger});
    Fds::Save(File("stiva"), other);
    Write("K", "P", "v");
    FlushAndRelease();
    EXPECT_TRUE(QFileInfo::exists(File("stiva.damaged3")));
    EXPECT_EQ(Read("K", "P"), "v");
}

// A store that another program holds locked, or that cannot be read, is intact for all we
// know: it stays where it is, a save does not replace it with the one form's values, and the
// same writer saves everything once the file can be read again.
TEST_F(PersistenceTest, ABusyOrUnreadableStoreIsNeitherMovedNorOverwritten) {
    const int busyTimeout = Fds::SetBusyTimeoutMs(0);
    Store::SetPersistencePath(File("forme"));
    Write("Form@A", "Width", "300");
    FlushAndRelease();
    auto bytes = [&] {
        QFile file(File("forme"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    struct TBlock {
        const char *name;
        std::function<bool()> block;  // false: cannot be made here
        std::function<void()> free;
        TFdsProblem problem;
        const char *words;
    };
    sqlite3 *db = nullptr;
    const TBlock blocks[] = {
        {"locked by another program",
         [&] {
             return sqlite3_open(QFile::encodeName(File("forme")).constData(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
         },
         [&] {
             sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         TFdsProblem::Busy, "este folosit de alt program"},
        // Root reads whatever the permissions say: there the case cannot be made.
        {"without read permission",
         [&] { return geteuid() != 0 && QFile::setPermissions(File("forme"), QFileDevice::WriteOwner); },
         [&] { QFile::setPermissions(File("forme"), QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         TFdsProblem::Unreadable, "acces interzis"},
    };
    int form = 0;
    for (const TBlock &test : blocks) {
        SCOPED_TRACE(test.name);
        if (!test.block()) {
            test.free();
            continue;
        }
        const QString key = QStringLiteral("Form@B%1").arg(++form);
        EXPECT_EQ(Read("Form@A", "Width"), "");
        Write(key, "Width", "500");
        try {
            Store::GetWriter()->Flush();
            ADD_FAILURE() << "saved over a store it could not read";
        } catch (const EFdsError &e) {
            EXPECT_EQ(e.Problem(), test.problem);
            EXPECT_TRUE(e.Message().contains(test.words)) << e.what();
        }
        test.free();
        EXPECT_EQ(QDir(ConfigDir).entryList(QDir::Files), QStringList{"forme"});
        EXPECT_EQ(bytes(), before);
        FlushAndRelease();
        EXPECT_EQ(Read("Form@A", "Width"), "300");
        EXPECT_EQ(Read(key, "Width"), "500");
    }
    Fds::SetBusyTimeoutMs(busyTimeout);
}

TEST_F(PersistenceTest, FlushLeavesNoTemporaryFiles) {
    Store::SetPersistencePath(File("t"));
    Write("K", "P", "v");
    Store::GetWriter()->Flush();
    Write("K", "P", "w");
    Store::GetWriter()->Flush();
    EXPECT_EQ(QDir(ConfigDir).entryList(QDir::Files), QStringList{"t"});
}

// A property is stored as its text: Booleans "True"/"False", enumerations by name.
TEST_F(PersistenceTest, ObjectPropertiesAreStoredAsText) {
    QWidget widget;
    widget.setObjectName("Panel3");
    widget.resize(120, 45);
    widget.setEnabled(false);
    widget.setFocusPolicy(Qt::StrongFocus);
    Store::SetPersistencePath(File("o"));
    IQuorWriter *writer = Store::GetWriter();
    const std::pair<const char *, const char *> cases[] = {
        {"objectName", "Panel3"}, {"width", "120"},          {"enabled", "False"},
        {"visible", "False"},     {"focusPolicy", "StrongFocus"},
    };
    for (const auto &[prop, text] : cases)
        writer->WriteProperty("Form@x", &widget, prop);
    writer->WriteProperty("Form@x", &widget, "NoSuchProperty");  // empty: nothing stored
    writer->WriteProperty("Form@x", 7, "ignored");
    FlushAndRelease();
    for (const auto &[prop, text] : cases)
        EXPECT_EQ(Read("Form@x", prop), text) << prop;
    EXPECT_EQ(Read("Form@x", "NoSuchProperty"), "");
    EXPECT_EQ(Store::GetReader()->ReadValue("Form@x", 7, "dflt"), "dflt");
}

class TNotAFileReader : public IQuorReader {};
class TBareFileReader : public TQuorFileReader {};
class TNotAFileWriter : public IQuorWriter {};

TEST_F(PersistenceTest, ClassesMustBeFileReadersAndWriters) {
    Store::SetPersistencePath(File("x"));
    IQuorReader *reader = Store::GetReader();
    Store::SetReaderClass(&QuorReaderClass<TQuorXMLControlReader>);  // same class: kept
    EXPECT_EQ(Store::GetReader(), reader);

    Store::SetReaderClass(&QuorReaderClass<TNotAFileReader>);
    try {
        Store::GetReader();
        FAIL() << "accepted";
    } catch (const EPersistenceError &error) {
        EXPECT_STREQ(error.what(), "Unknown persistence class!");
    }
    Store::SetWriterClass(&QuorWriterClass<TNotAFileWriter>);
    EXPECT_THROW(Store::GetWriter(), EPersistenceError);

    Store::SetReaderClass(&QuorReaderClass<TBareFileReader>);
    QString value;
    EXPECT_THROW(Store::GetReader()->ReadProperty("K", "P", value), EAbstractError);
}

}  // namespace
