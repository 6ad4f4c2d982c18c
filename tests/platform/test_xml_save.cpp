#include "platform/os/paths.h"
#include "platform/xml/xml_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

const TXmlEngine AllEngines[] = {TXmlEngine::NativeXml, TXmlEngine::VerySimpleXml, TXmlEngine::MsXml};

QByteArray ReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Large enough that the save hands data to the file several times before it ends.
std::unique_ptr<TXmlWriterDocument> LargeDocument(TXmlEngine engine) {
    auto document = CreateXmlWriterDocument(engine);
    TXmlNode root = document->CreateRoot("Lines");
    for (int i = 0; i < 20000; ++i) {
        TXmlNode line = document->AddElement(root, "Line");
        document->SetAttribute(line, "nr", std::to_string(i));
        document->AddText(document->AddElement(line, "Descriere"), "Marfă livrată conform contract");
    }
    return document;
}

class XmlSave : public ::testing::Test {
protected:
    QString In(const QString &name) const { return dir_.filePath(name); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir_;
};

TEST_F(XmlSave, FileHoldsTheSavedBytesAndReplacesTheOldFile) {
    for (TXmlEngine engine : AllEngines) {
        const QString path = In("D406.XML");
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000000, 'x'));  // longer than the new file
        old.close();

        auto document = LargeDocument(engine);
        document->SaveToFile(path);
        EXPECT_EQ(ReadAll(path), document->SaveToBytes());
        EXPECT_EQ(Files(), QStringList{"D406.XML"});
    }
}

TEST_F(XmlSave, MissingFolderThrowsNamingTheFile) {
    for (TXmlEngine engine : AllEngines) {
        auto document = CreateXmlWriterDocument(engine);
        document->CreateRoot("r");
        const QString path = In("missing/D406.XML");
        try {
            document->SaveToFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EFileError &error) {
            EXPECT_EQ(error.FileName(), path);
        }
        EXPECT_TRUE(Files().isEmpty());
    }
}

// A file-size limit makes writing fail half-way, even for root; the old file must stay as
// it was and no temporary file may be left behind. The libxml2 engine fails inside its
// own save, which must carry our error out.
TEST_F(XmlSave, FailedWriteLeavesTheOldFile) {
    const QString path = In("EF_Factura.XML");
    const QByteArray oldBytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<old></old>\n";
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(oldBytes);
    old.close();

    for (TXmlEngine engine : AllEngines) {
        auto document = LargeDocument(engine);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 300000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        try {
            document->SaveToFile(path);
            ADD_FAILURE() << "no error";
        } catch (const EFileError &error) {
            EXPECT_EQ(error.FileName(), path);
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        EXPECT_EQ(ReadAll(path), oldBytes);
        EXPECT_EQ(Files(), QStringList{"EF_Factura.XML"});
    }
}

}  // namespace
