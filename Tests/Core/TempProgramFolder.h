#pragma once

#include "Core/AppUtils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

// A program folder of its own for one test (GetAppPath points there), with the user's config
// and data folders (autostart entries, the trash) beside it, so that nothing a test does
// reaches the real ones.
class TTempProgramFolder {
public:
    TTempProgramFolder()
        : FOldConfig(qgetenv("XDG_CONFIG_HOME")), FOldData(qgetenv("XDG_DATA_HOME")),
          FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")),
          FHadData(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        for (const QString& Path : {ProgramPath(), ConfigHome(), DataHome()})
            QDir().mkpath(Path);
        SetAppPathOverride(ProgramPath());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(ConfigHome()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(DataHome()));
    }
    ~TTempProgramFolder() {
        SetAppPathOverride(QString());
        Restore("XDG_CONFIG_HOME", FHadConfig, FOldConfig);
        Restore("XDG_DATA_HOME", FHadData, FOldData);
    }
    TTempProgramFolder(const TTempProgramFolder&) = delete;
    TTempProgramFolder& operator=(const TTempProgramFolder&) = delete;

    QString Root() const { return FDir.path(); }
    QString ProgramPath() const { return Root() + QStringLiteral("/program/"); }
    QString DataPath() const { return ProgramPath() + QStringLiteral("Data/"); }
    QString ConfigHome() const { return Root() + QStringLiteral("/config"); }
    QString DataHome() const { return Root() + QStringLiteral("/share"); }

private:
    QTemporaryDir FDir;
    QByteArray FOldConfig, FOldData;
    bool FHadConfig, FHadData;

    static void Restore(const char* Name, bool Had, const QByteArray& Value) {
        if (Had)
            qputenv(Name, Value);
        else
            qunsetenv(Name);
    }
};

// Makes a folder read-only for as long as it lives: permissions for a normal user, the immutable
// attribute for root (who ignores permissions). Ok() is false where neither works; skip then.
class TReadOnlyFolder {
public:
    explicit TReadOnlyFolder(const QString& Path) : FPath(Path), FRoot(::geteuid() == 0) {
        FOk =
            FRoot ? Chattr("+i") : QFile::setPermissions(FPath, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~TReadOnlyFolder() {
        if (FOk && FRoot)
            Chattr("-i");
        else if (FOk)
            QFile::setPermissions(FPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TReadOnlyFolder(const TReadOnlyFolder&) = delete;
    TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
    bool Ok() const { return FOk; }

private:
    QString FPath;
    bool FRoot;
    bool FOk = false;

    bool Chattr(const char* Flag) const {
        QProcess P;
        P.start(QStringLiteral("chattr"), {QString::fromLatin1(Flag), FPath});
        return P.waitForFinished() && P.exitStatus() == QProcess::NormalExit && P.exitCode() == 0;
    }
};
