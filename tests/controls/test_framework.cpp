// The framework's end: what the start made goes, and the layout store and the translation store
// let go of their reader, writer and path without writing anything.

#include "controls/framework.h"
#include "core/persistence.h"
#include "core/translation.h"
#include "platform/os/paths.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Framework, StopFreesTheStoresUnflushed) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    SetProgramDirOverride(scratch.path());
    const QString layout = QDir(scratch.path()).filePath(QStringLiteral("Grila"));
    TQuorPersistenceConfig::SetPersistencePath(layout);
    TQuorPersistenceConfig::GetWriter()->WriteProperty(QStringLiteral("Grid@G"), QStringLiteral("Width"),
                                                       QStringLiteral("80"));
    TQuorPersistenceConfig::GetReader();
    TQuorPersistenceTrad::SetPersistencePath(QStringLiteral("TFrmTest"));
    TQuorPersistenceTrad::GetWriter()->WriteProperty(QStringLiteral("BOk"), 1, QStringLiteral("Ok"));
    ASSERT_FALSE(TQuorPersistenceTrad::GetPersistencePath().isEmpty());

    StopFramework();
    EXPECT_EQ(TQuorPersistenceConfig::GetPersistencePath(), QString());
    EXPECT_EQ(TQuorPersistenceTrad::GetPersistencePath(), QString());
    StartFramework(1);

    // Nothing was flushed on the way out, and a new writer starts from the file on disk.
    EXPECT_FALSE(QFileInfo::exists(layout));
    TQuorPersistenceConfig::SetPersistencePath(layout);
    QString width = QStringLiteral("unchanged");
    TQuorPersistenceConfig::GetReader()->ReadProperty(QStringLiteral("Grid@G"), QStringLiteral("Width"), width);
    EXPECT_EQ(width, QString());
    TQuorPersistenceConfig::Finalize();
    ClearProgramDirOverride();
}

}  // namespace
