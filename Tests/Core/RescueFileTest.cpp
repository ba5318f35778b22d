#include "RescueFile.h"

#include "AppExceptions.h"
#include "AppUtils.h"
#include "TempProgramFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class RescueFile : public ::testing::Test {
protected:
    void SetUp() override {
        OldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(Folder.Root() + "/tmp"));
        QDir().mkpath(Folder.Root() + "/tmp");
    }
    void TearDown() override { qputenv("TMPDIR", OldTmp); }

    TTempProgramFolder Folder;
    QByteArray OldTmp;
    const TPageItems Unsaved{{0, "", QStringLiteral("购物"), QStringLiteral("牛奶\r\n鸡蛋\r\n")},
                             {3, "", "Second", "no line break"}};
};

TEST_F(RescueFile, TextsGoOutsideDataAndAreToldOnce) {
    const QString FileName = WriteRescueFile(Unsaved);
    EXPECT_EQ(QFileInfo(FileName).absolutePath(), Folder.DataHome() + "/notelark/rescue");
    EXPECT_EQ(ReadFileBytes(FileName), QStringLiteral("======== 购物 ========\n牛奶\r\n鸡蛋\r\n\n"
                                                      "======== Second ========\nno line break\n\n")
                                           .toUtf8());
    EXPECT_EQ(QFileInfo(FileName).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_FALSE(QFileInfo::exists(Folder.DataPath()));

    EXPECT_EQ(UntoldRescueFiles(), QStringList({FileName}));
    MarkRescueFilesTold({FileName});
    EXPECT_EQ(UntoldRescueFiles(), QStringList());
    const QString Next = WriteRescueFile(Unsaved);
    EXPECT_NE(Next, FileName); // never over an earlier one
    EXPECT_EQ(UntoldRescueFiles(), QStringList({Next}));
}

TEST_F(RescueFile, FallsBackToTheTemporaryFolder) {
    // The data home cannot hold folders: a file stands where the rescue folder's parent goes.
    WriteFileAtomic(Folder.DataHome() + "/notelark", "in the way");
    const QString FileName = WriteRescueFile(Unsaved);
    EXPECT_TRUE(FileName.startsWith(Folder.Root() + "/tmp/notelark-rescue-"))
        << FileName.toStdString();
    EXPECT_TRUE(ReadFileBytes(FileName).contains("no line break"));
    EXPECT_EQ(UntoldRescueFiles(), QStringList({FileName}));

    // And when nothing takes it, the caller hears so.
    WriteFileAtomic(Folder.Root() + "/blocker", "");
    qputenv("TMPDIR", QFile::encodeName(Folder.Root() + "/blocker"));
    EXPECT_THROW(WriteRescueFile(Unsaved), EFileError);
}

} // namespace
