#include "platform/zip/zip_archive.h"

#include "fakes/fake_anaf/fake_anaf_service.h"

#include "support/zero_zip_source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// A small XML file first, then `bombSize` zeros deflated, as "bomb.xml".
void WriteBomb(const QString &path, qint64 bombSize) {
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    static const char answer[] = "<?xml version=\"1.0\"?><header/>";
    zip_file_add(archive, "5001.xml", zip_source_buffer(archive, answer, sizeof answer - 1, 0), 0);
    ASSERT_TRUE(AddZeroEntry(archive, "bomb.xml", static_cast<zip_uint64_t>(bombSize)));
    ASSERT_EQ(zip_close(archive), 0);
}

// Writes `declared` as the uncompressed size of the entry `name` in both its local and its
// central header, as a forged archive would.
void Understate(const QString &path, const QByteArray &name, quint32 declared) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const auto patch = [&bytes, &name, declared](const QByteArray &signature, int sizeAt, int nameAt) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1)) {
            if (bytes.mid(at + nameAt, name.size()) != name)
                continue;
            for (int i = 0; i < 4; ++i)
                bytes[at + sizeAt + i] = static_cast<char>((declared >> (8 * i)) & 0xFF);
            return true;
        }
        return false;
    };
    ASSERT_TRUE(patch(QByteArray("PK\x03\x04", 4), 22, 30));
    ASSERT_TRUE(patch(QByteArray("PK\x01\x02", 4), 24, 46));
    file.seek(0);
    file.write(bytes);
}

class Zip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkdir(QStringLiteral("out"));
    }

    QString Archive(const QList<QPair<QByteArray, QByteArray>> &entries) const {
        const QString path = dir_.filePath(QStringLiteral("a.zip"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(TFakeAnafService::MakeZip(entries));
        return path;
    }

    QString Out() const { return dir_.filePath(QStringLiteral("out")); }
    QStringList Written() const { return QDir(Out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    // A file from before the extraction, which a refused archive must leave as it was.
    void KeepOld() const {
        QFile old(Out() + QStringLiteral("/5001.xml"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    void ExpectOnlyTheOldFile() const {
        EXPECT_EQ(Written(), QStringList({QStringLiteral("5001.xml")}));
        QFile old(Out() + QStringLiteral("/5001.xml"));
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old"));
    }

    QTemporaryDir dir_;
};

TEST_F(Zip, ExtractsPlainFilesAndReplacesOldOnes) {
    KeepOld();
    const TZipExtractResult result =
        ExtractZipArchive(Archive({{"5001.xml", "<Invoice/>"}, {"folder/", ""}, {"semnatura_5001.xml", "<S/>"}}), Out());

    ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Files, QStringList({Out() + QStringLiteral("/5001.xml"), Out() + QStringLiteral("/semnatura_5001.xml")}));
    EXPECT_EQ(Written(), QStringList({QStringLiteral("5001.xml"), QStringLiteral("semnatura_5001.xml")}));
    QFile invoice(Out() + QStringLiteral("/5001.xml"));
    ASSERT_TRUE(invoice.open(QIODevice::ReadOnly));
    EXPECT_EQ(invoice.readAll(), QByteArray("<Invoice/>"));
}

TEST_F(Zip, AReplacedFileKeepsItsPermissions) {
    KeepOld();
    const QString old = Out() + QStringLiteral("/5001.xml");
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(old, mode));
    ASSERT_TRUE(ExtractZipArchive(Archive({{"5001.xml", "<Invoice/>"}}), Out()).Ok);
    EXPECT_EQ(QFile::permissions(old) & 0x7077, mode);  // owner, group, others
}

// The third file cannot go in (a folder holds its name): the first, already in place,
// gives way to its old file again, the second, new, goes, and nothing else is left.
TEST_F(Zip, AFileThatCannotGoInPutsEveryOldFileBack) {
    const QByteArray oldInvoice("<Invoice>vechi</Invoice>\r\n\0\xff", 28);
    QFile old(Out() + QStringLiteral("/5001.xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(oldInvoice);
    old.close();
    ASSERT_TRUE(QDir(Out()).mkpath(QStringLiteral("semnatura_5001.xml/sub")));

    const TZipExtractResult result = ExtractZipArchive(
        Archive({{"5001.xml", "<Invoice>nou</Invoice>"}, {"nou.xml", "<n/>"}, {"semnatura_5001.xml", "<S/>"}}), Out());

    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(result.Files.isEmpty());
    EXPECT_TRUE(result.ErrorText.contains(QStringLiteral("semnatura_5001.xml"))) << result.ErrorText.toStdString();
    EXPECT_EQ(Written(), QStringList({QStringLiteral("5001.xml"), QStringLiteral("semnatura_5001.xml")}));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), oldInvoice);
    EXPECT_TRUE(QFileInfo(Out() + QStringLiteral("/semnatura_5001.xml/sub")).isDir());
}

// The caller's own files are not the archive's to replace, whatever the case of the entry's
// name; another file whose name differs from one there only by case replaces it.
TEST_F(Zip, KeptFilesAreRefusedAndANameInAnotherCaseReplacesTheFile) {
    KeepOld();
    const QStringList kept = {QStringLiteral("*.FDS"), QStringLiteral("F1.xml"), ZipNameLiteral(QStringLiteral("a?b.xml"))};
    for (const QByteArray name : {"STATUS.FDS", "ef_header.fds", "f1.XML"}) {
        SCOPED_TRACE(name.toStdString());
        const TZipExtractResult result =
            ExtractZipArchive(Archive({{"semnatura_5001.xml", "<S/>"}, {name, "bad"}}), Out(), kept);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.ErrorText, QStringLiteral("Nu pot dezarhiva %1: arhiva contine \"%2\", care ar inlocui un "
                                                   "fisier al declaratiei.")
                                        .arg(dir_.filePath(QStringLiteral("a.zip")), QString::fromLatin1(name)));
        ExpectOnlyTheOldFile();
    }

    const TZipExtractResult result =
        ExtractZipArchive(Archive({{"5001.XML", "<Invoice/>"}, {"axb.xml", "<x/>"}}), Out(), kept);
    ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Files, QStringList({Out() + QStringLiteral("/5001.xml"), Out() + QStringLiteral("/axb.xml")}));
    EXPECT_EQ(Written(), QStringList({QStringLiteral("5001.xml"), QStringLiteral("axb.xml")}));
    QFile invoice(Out() + QStringLiteral("/5001.xml"));
    ASSERT_TRUE(invoice.open(QIODevice::ReadOnly));
    EXPECT_EQ(invoice.readAll(), QByteArray("<Invoice/>"));
}

TEST_F(Zip, RefusesWholeArchiveForAnyNameLeavingTheFolderOrTwice) {
    KeepOld();
    const QByteArray names[] = {"../evil.xml", "/tmp/evil.xml", "sub/evil.xml", "sub\\evil.xml", "..", "C:evil.xml", " ",
                                "GOOD.XML"};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toStdString());
        const TZipExtractResult result = ExtractZipArchive(Archive({{"good.xml", "ok"}, {name, "bad"}}), Out());
        EXPECT_FALSE(result.Ok);
        EXPECT_TRUE(result.ErrorText.contains(QString::fromUtf8(name))) << result.ErrorText.toStdString();
        ExpectOnlyTheOldFile();
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("evil.xml"))));
}

TEST_F(Zip, CapsStopTheExtractionAndLeaveNothingBehind) {
    struct Case {
        const char *what;
        std::function<void(TZipLimits &)> limit;
        QList<QPair<QByteArray, QByteArray>> entries;
        QString message;
    };
    const QByteArray text(600, 'a');
    const Case cases[] = {
        {"entries", [](TZipLimits &l) { l.MaxEntries = 2; }, {{"a.xml", "a"}, {"b.xml", "b"}, {"c.xml", "c"}},
         QStringLiteral("arhiva are 3 fisiere, mai mult de 2.")},
        {"one entry", [](TZipLimits &l) { l.MaxEntryBytes = 500; }, {{"a.xml", "a"}, {"b.xml", text}},
         QStringLiteral("fisierul \"b.xml\" din arhiva are mai mult de 500 octeti.")},
        {"all entries", [](TZipLimits &l) { l.MaxTotalBytes = 1000; }, {{"a.xml", text}, {"b.xml", text}},
         QStringLiteral("fisierele din arhiva au impreuna mai mult de 1000 octeti.")},
        {"ratio", [](TZipLimits &l) { l.RatioFloorBytes = 1000; l.MaxRatio = 10; }, {{"a.xml", QByteArray(100000, 'a')}},
         QStringLiteral("fisierul \"a.xml\" din arhiva se extinde de peste 10 ori la dezarhivare.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        KeepOld();
        TZipLimits limits;
        c.limit(limits);
        const QString archive = Archive(c.entries);
        const TZipExtractResult result = ExtractZipArchive(archive, Out(), {}, limits);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.ErrorText, QStringLiteral("Nu pot dezarhiva %1: %2").arg(archive, c.message));
        ExpectOnlyTheOldFile();
    }

    QFile notZip(dir_.filePath(QStringLiteral("n.zip")));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("PK but not really an archive");
    notZip.close();
    const TZipExtractResult broken = ExtractZipArchive(notZip.fileName(), Out());
    EXPECT_FALSE(broken.Ok);
    EXPECT_TRUE(broken.ErrorText.startsWith(QStringLiteral("Nu pot dezarhiva ") + notZip.fileName()));
}

// 64 MiB of zeros in an archive of about 66 KB, after a good first entry: refused by what
// it declares, and, with its header forged to declare 1000 bytes, by what it really gives.
TEST_F(Zip, BombIsStoppedByTheDefaultCaps) {
    const QString path = dir_.filePath(QStringLiteral("bomb.zip"));
    WriteBomb(path, 64 * 1024 * 1024);
    EXPECT_LT(QFileInfo(path).size(), 100 * 1024);

    KeepOld();
    TZipExtractResult result = ExtractZipArchive(path, Out());
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ErrorText,
              QStringLiteral("Nu pot dezarhiva %1: fisierul \"bomb.xml\" din arhiva are mai mult de 16777216 octeti.").arg(path));
    ExpectOnlyTheOldFile();

    Understate(path, "bomb.xml", 1000);
    result = ExtractZipArchive(path, Out());
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ(result.ErrorText,
              QStringLiteral("Nu pot dezarhiva %1: fisierul \"bomb.xml\" din arhiva se extinde de peste 200 ori la "
                             "dezarhivare.")
                  .arg(path));
    ExpectOnlyTheOldFile();

    // Without the ratio cap the size cap stops it.
    TZipLimits noRatio;
    noRatio.MaxRatio = 1 << 30;
    result = ExtractZipArchive(path, Out(), {}, noRatio);
    EXPECT_EQ(result.ErrorText,
              QStringLiteral("Nu pot dezarhiva %1: fisierul \"bomb.xml\" din arhiva are mai mult de 16777216 octeti.").arg(path));
    ExpectOnlyTheOldFile();
}

}  // namespace
