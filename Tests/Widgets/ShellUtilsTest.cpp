// Running programs and opening documents through the shell helpers.
#include "Platform/Gui/ShellUtils.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class TShellUtilsTest : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void Open(const QUrl& Url) { FOpened.append(Url); }

private Q_SLOTS:
    void ProgramsGetTheirParametersAndFolder();
    void DocumentsNoProgramOpensAreReported();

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

// The desktop's opener is heard out: when it finds no program for the file (it ends with an
// error), or there is no opener at all, the caller is told; when it opens the file, not.
void TShellUtilsTest::DocumentsNoProgramOpensAreReported() {
    QTemporaryDir Dir;
    const QString Doc = Dir.filePath(QStringLiteral("Readme.txt"));
    QFile File(Doc);
    QVERIFY(File.open(QIODevice::WriteOnly));
    File.close();
    QVERIFY(QDir(Dir.path()).mkdir(QStringLiteral("bin")));
    const QString Opener = Dir.filePath(QStringLiteral("bin/xdg-open"));
    const QString Opened = Dir.filePath(QStringLiteral("opened"));
    const QByteArray OldPath = qgetenv("PATH");
    const auto RestorePath = qScopeGuard([&] { qputenv("PATH", OldPath); });
    qputenv("PATH", QFile::encodeName(Dir.filePath(QStringLiteral("bin"))));

    const auto Reported = [&](const QByteArray& Script) {
        QFile::remove(Opened);
        QFile::remove(Opener);
        if (!Script.isEmpty()) {
            QFile Program(Opener);
            if (!Program.open(QIODevice::WriteOnly))
                return false;
            Program.write("#!/bin/sh\necho \"$1\" > " + QFile::encodeName(Opened) + "\n" + Script +
                          "\n");
            Program.close();
            Program.setPermissions(Program.permissions() | QFile::ExeOwner);
        }
        bool Told = false;
        QObject Context;
        ShellOpenDocument(Doc, &Context, [&] { Told = true; });
        // Until the opener has run, then long enough for its end to be heard.
        for (int Wait = 0; Wait < 50 && !Told && !QFile::exists(Opened); ++Wait)
            QTest::qWait(100);
        QTest::qWait(300);
        return Told;
    };
    QVERIFY(Reported("exit 3"));
    QVERIFY(!Reported("exit 0"));
    QFile Args(Opened);
    QVERIFY(Args.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(Args.readAll()).trimmed(), Doc);
    QVERIFY(Reported(QByteArray()));
}

QTEST_MAIN(TShellUtilsTest)
#include "ShellUtilsTest.moc"
