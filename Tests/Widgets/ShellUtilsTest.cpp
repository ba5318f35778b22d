// Running programs and opening documents through the shell helpers.
#include "ShellUtils.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TShellUtilsTest : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void Open(const QUrl& Url) { FOpened.append(Url); }

private Q_SLOTS:
    void ProgramsGetTheirParametersAndFolder();

private:
    QList<QUrl> FOpened;
};

// A program is started with its parameters, in the given folder; without parameters the same
// file is opened as a document.
void TShellUtilsTest::ProgramsGetTheirParametersAndFolder() {
    QTemporaryDir Dir;
    const QString Script = Dir.filePath(QStringLiteral("args.sh"));
    const QString Out = Dir.filePath(QStringLiteral("out.txt"));
    QFile File(Script);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.write("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > out.tmp\n"
               "mv out.tmp out.txt\n");
    File.close();
    File.setPermissions(File.permissions() | QFile::ExeOwner);

    QVERIFY(ShellRun(QStringLiteral("args.sh"), QStringLiteral("one \"two three\""), Dir.path()));
    QTRY_VERIFY(QFile::exists(Out));
    QFile Result(Out);
    QVERIFY(Result.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(Result.readAll()),
             QDir(Dir.path()).canonicalPath() + QStringLiteral("\n[one]\n[two three]\n"));

    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open");
    QVERIFY(ShellRun(Script));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(FOpened, QList<QUrl>{QUrl::fromLocalFile(Script)});
}

QTEST_MAIN(TShellUtilsTest)
#include "ShellUtilsTest.moc"
