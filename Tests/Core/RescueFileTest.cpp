#include "Core/Store/RescueFile.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"
#include "TempProgramFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

class RescueFile : public ::testing::Test {
protected:
    // The temporary and the home folder are tried too: the test's own, not the user's.
    void SetUp() override {
        OldTmp = qgetenv("TMPDIR");
        OldHome = qgetenv("HOME");
        qputenv("TMPDIR", QFile::encodeName(Folder.Root() + "/tmp"));
        qputenv("HOME", QFile::encodeName(Folder.Root() + "/home"));
        QDir().mkpath(Folder.Root() + "/tmp");
        QDir().mkpath(Folder.Root() + "/home");
    }
    void TearDown() override {
        qputenv("TMPDIR", OldTmp);
        qputenv("HOME", OldHome);
    }

    TTempProgramFolder Folder;
    QByteArray OldTmp, OldHome;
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

// The folders in turn, each when those before cannot be written: the program's own, the
// program folder, the temporary folder, home; and the caller hears when none takes the file.
TEST_F(RescueFile, FallsBackFolderByFolder) {
    const QString Blocker = Folder.Root() + "/blocker"; // a file: nothing can go below it
    WriteFileAtomic(Blocker, "");
    const QString Program = Folder.ProgramPath();
    const QString Tmp = Folder.Root() + "/tmp";
    const QString Home = Folder.Root() + "/home";
    const auto Block = [&](int Count) {
        // The data home cannot hold folders: a file stands where the rescue folder's parent goes.
        if (Count > 0)
            WriteFileAtomic(Folder.DataHome() + "/notelark", "in the way");
        SetAppPathOverride(Count > 1 ? Blocker + "/program" : Program);
        qputenv("TMPDIR", QFile::encodeName(Count > 2 ? Blocker : Tmp));
        qputenv("HOME", QFile::encodeName(Count > 3 ? Blocker + "/home" : Home));
    };
    const struct {
        int Blocked;
        QString Expected; // where the file goes; empty: nowhere
    } Cases[] = {
        {0, Folder.DataHome() + "/notelark/rescue"},
        {1, QDir(Program).absolutePath()},
        {2, Tmp + QStringLiteral("/notelark-rescue-%1").arg(::getuid())},
        {3, Home},
        {4, ""},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Blocked);
        QDir(Folder.DataHome() + "/notelark").removeRecursively();
        QFile::remove(Folder.DataHome() + "/notelark");
        Block(Case.Blocked);
        if (Case.Expected.isEmpty()) {
            EXPECT_THROW(WriteRescueFile(Unsaved), EFileError);
            continue;
        }
        const QString FileName = WriteRescueFile(Unsaved);
        EXPECT_EQ(QFileInfo(FileName).absolutePath(), Case.Expected);
        EXPECT_TRUE(ReadFileBytes(FileName).contains("no line break"));
        EXPECT_EQ(UntoldRescueFiles(), QStringList({FileName}));
        MarkRescueFilesTold({FileName});
        EXPECT_EQ(UntoldRescueFiles(), QStringList());
    }
    SetAppPathOverride(Program);
}

} // namespace
