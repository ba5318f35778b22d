#include "Core/Store/RescueFile.h"

#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"
#include "TempProgramFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

class RescueFile : public ::testing::Test {
protected:
    // The temporary and the home folder are tried too: the test's own, not the user's.
    void SetUp() override {
        OldTmp = qgetenv("TMPDIR");
        OldHome = qgetenv("HOME");
        qputenv("TMPDIR", QFile::encodeName(Folder.Root() + u"/tmp"_s));
        qputenv("HOME", QFile::encodeName(Folder.Root() + u"/home"_s));
        QDir().mkpath(Folder.Root() + u"/tmp"_s);
        QDir().mkpath(Folder.Root() + u"/home"_s);
    }
    void TearDown() override {
        qputenv("TMPDIR", OldTmp);
        qputenv("HOME", OldHome);
    }

    TTempProgramFolder Folder;
    QByteArray OldTmp, OldHome;
    const TPageItems Unsaved{{0, u""_s, QStringLiteral("购物"), QStringLiteral("牛奶\r\n鸡蛋\r\n")},
                             {3, u""_s, u"Second"_s, u"no line break"_s}};
};

TEST_F(RescueFile, TextsGoOutsideDataAndAreToldOnce) {
    const QString FileName = WriteRescueFile(Unsaved);
    EXPECT_EQ(QFileInfo(FileName).absolutePath(), Folder.DataHome() + u"/notelark/rescue"_s);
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
    const QString Blocker = Folder.Root() + u"/blocker"_s; // a file: nothing can go below it
    WriteFileAtomic(Blocker, "");
    const QString Program = Folder.ProgramPath();
    const QString Tmp = Folder.Root() + u"/tmp"_s;
    const QString Home = Folder.Root() + u"/home"_s;
    const auto Block = [&](int Count) {
        // The data home cannot hold folders: a file stands where the rescue folder's parent goes.
        if (Count > 0)
            WriteFileAtomic(Folder.DataHome() + u"/notelark"_s, "in the way");
        SetAppPathOverride(Count > 1 ? Blocker + u"/program"_s : Program);
        qputenv("TMPDIR", QFile::encodeName(Count > 2 ? Blocker : Tmp));
        qputenv("HOME", QFile::encodeName(Count > 3 ? Blocker + u"/home"_s : Home));
    };
    const struct {
        int Blocked;
        QString Expected; // where the file goes; empty: nowhere
    } Cases[] = {
        {0, Folder.DataHome() + u"/notelark/rescue"_s},
        {1, QDir(Program).absolutePath()},
        {2, Tmp + QStringLiteral("/notelark-rescue-%1").arg(::getuid())},
        {3, Home},
        {4, u""_s},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Blocked);
        QDir(Folder.DataHome() + u"/notelark"_s).removeRecursively();
        QFile::remove(Folder.DataHome() + u"/notelark"_s);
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
