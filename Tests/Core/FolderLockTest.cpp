#include "Platform/Core/FolderLock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Two holders of one program folder: the second finds it busy until the first lets go.
TEST(FolderLock, OneHolderAtATime) {
    QTemporaryDir Folder;
    auto First = std::make_unique<TFolderLock>(Folder.path());
    EXPECT_EQ(First->TryLock(), TFolderLock::Locked);
    EXPECT_EQ(First->TryLock(), TFolderLock::Locked);
    TFolderLock Second(Folder.path());
    EXPECT_EQ(Second.TryLock(), TFolderLock::Busy);
    First.reset();
    EXPECT_EQ(Second.TryLock(), TFolderLock::Locked);
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList()); // nothing written into the folder

    TFolderLock Missing(Folder.path() + u"/missing"_s);
    EXPECT_EQ(Missing.TryLock(), TFolderLock::Unavailable);
}

} // namespace
