#include "platform/zip/zip_archive.h"

#include "fakes/fake_anaf/fake_anaf_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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

    QTemporaryDir dir_;
};

TEST_F(Zip, ExtractsPlainFilesAndReplacesOldOnes) {
    QFile old(Out() + QStringLiteral("/5001.xml"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    const TZipExtractResult result =
        ExtractZipArchive(Archive({{"5001.xml", "<Invoice/>"}, {"folder/", ""}, {"semnatura_5001.xml", "<S/>"}}), Out());

    ASSERT_TRUE(result.Ok) << result.ErrorText.toStdString();
    EXPECT_EQ(result.Files, QStringList({Out() + QStringLiteral("/5001.xml"), Out() + QStringLiteral("/semnatura_5001.xml")}));
    QFile invoice(Out() + QStringLiteral("/5001.xml"));
    ASSERT_TRUE(invoice.open(QIODevice::ReadOnly));
    EXPECT_EQ(invoice.readAll(), QByteArray("<Invoice/>"));
}

TEST_F(Zip, RefusesWholeArchiveForAnyNameLeavingTheFolder) {
    const QByteArray names[] = {"../evil.xml", "/tmp/evil.xml", "sub/evil.xml", "sub\\evil.xml", "..", "C:evil.xml", " "};
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toStdString());
        const TZipExtractResult result = ExtractZipArchive(Archive({{"good.xml", "ok"}, {name, "bad"}}), Out());
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.ErrorText.isEmpty());
        EXPECT_TRUE(Written().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(dir_.filePath(QStringLiteral("evil.xml"))));
}

TEST_F(Zip, CapsTotalSizeAndRefusesNonArchives) {
    TZipLimits limits;
    limits.MaxTotalBytes = 1000;
    const TZipExtractResult big = ExtractZipArchive(Archive({{"a.xml", QByteArray(600, 'a')}, {"b.xml", QByteArray(600, 'b')}}),
                                                    Out(), limits);
    EXPECT_FALSE(big.Ok);
    EXPECT_TRUE(Written().isEmpty());

    QFile notZip(dir_.filePath(QStringLiteral("n.zip")));
    ASSERT_TRUE(notZip.open(QIODevice::WriteOnly));
    notZip.write("PK but not really an archive");
    notZip.close();
    const TZipExtractResult broken = ExtractZipArchive(notZip.fileName(), Out());
    EXPECT_FALSE(broken.Ok);
    EXPECT_FALSE(broken.ErrorText.isEmpty());
}

}  // namespace
