// Kills a process that keeps changing pages with SIGKILL at random moments (fixed seed) and
// checks after each kill that every page file in Data is whole: a complete page, never cut
// short, never empty. Temporary files a kill leaves behind are allowed but must never be taken
// for pages.
//
// NotelarkCrashTest                     runs the test
// NotelarkCrashTest --worker DIR SEED   changes the pages of the program folder DIR until killed

#include "Core/AppUtils.h"
#include "Core/Store/DataManager.h"
#include "KillWorker.h"
#include "Platform/Core/AppExceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <random>

namespace {

constexpr int KillCount = 30;
constexpr qint64 TimeBudgetMs = 50'000;
constexpr unsigned Seed = 20240611;

// A page's text: numbered lines and a last line that counts them, so a cut is always seen.
QString PageText(unsigned Generation, int LineCount) {
    QString Text;
    for (int I = 0; I < LineCount; ++I)
        Text += QStringLiteral("line %1 of generation %2, some words to fill the line up\r\n")
                    .arg(I)
                    .arg(Generation);
    return Text + QStringLiteral("END %1\r\n").arg(LineCount);
}

int RunWorker(const QString& Folder, unsigned WorkerSeed) {
    SetAppPathOverride(Folder);
    std::mt19937 Rng(WorkerSeed);
    auto Below = [&](int N) {
        return int(Rng() % unsigned(N));
    };
    TDataManager Store;
    TPageItems Items;
    Store.GetPageList(Items);
    int Count = int(Items.size());
    std::puts("ready");
    std::fflush(stdout);
    for (unsigned Generation = WorkerSeed;; ++Generation) {
        const int Dice = Count < 4 ? 0 : Count > 20 ? 99 : Below(100);
        if (Dice < 15) {
            Store.AddPage(QStringLiteral("Page %1").arg(Generation));
            ++Count;
        } else if (Dice < 60) {
            Store.UpdatePage(Below(Count), QStringLiteral("Page %1").arg(Generation),
                             PageText(Generation, 10 + Below(300)));
        } else if (Dice < 70) {
            Store.RenamePage(Below(Count), QStringLiteral("Renamed %1").arg(Generation));
        } else if (Dice < 88) {
            Store.MovePage(Below(Count), Below(Count));
        } else {
            Store.RemovePage(Below(Count), Below(4) == 0);
            --Count;
        }
    }
}

// Why FileName is not a whole page, or an empty text when it is one.
QString PageFault(const QString& FileName) {
    QFile File(FileName);
    if (!File.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    const QByteArray Bytes = File.readAll();
    if (!Bytes.startsWith("\xFF\xFE") || Bytes.size() % 2 != 0)
        return QStringLiteral("is not UTF-16 with a mark (%1 bytes)").arg(Bytes.size());
    QStringDecoder Decoder(QStringConverter::Utf16LE);
    const QString Text = Decoder.decode(QByteArrayView(Bytes).sliced(2));
    if (!Text.endsWith(QStringLiteral("\r\n")))
        return QStringLiteral("does not end in a line break");
    const QStringList Lines = Text.chopped(2).split(QStringLiteral("\r\n"));
    static const QRegularExpression Title(QStringLiteral("^(Page|Renamed) \\d+$"));
    if (Lines.size() < 3 || !IsIntStr(Lines[0]) || !Title.match(Lines[1]).hasMatch() ||
        !Lines[2].isEmpty())
        return QStringLiteral("has no index, title and empty line");
    const QStringList Body = Lines.mid(3);
    if (!Body.isEmpty() && Body.last() != QStringLiteral("END %1").arg(Body.size() - 1))
        return QStringLiteral("has a text that is cut short");
    return {};
}

// Checks the folder after a kill; returns the number of faults and counts pages and leftovers.
int CheckFolder(const QString& Folder, int& Pages, int& Leftovers) {
    int Faults = 0;
    Pages = Leftovers = 0;
    static const QRegularExpression Temporary(QStringLiteral("\\.txt\\.[A-Za-z0-9]{6}$"));
    QDirIterator It(Folder + QStringLiteral("Data"), QDir::Files | QDir::Hidden);
    while (It.hasNext()) {
        const QString FileName = It.next();
        if (FileName.endsWith(QStringLiteral(".txt"))) {
            ++Pages;
            const QString Fault = PageFault(FileName);
            if (!Fault.isEmpty()) {
                std::fprintf(stderr, "FAIL: %s %s\n", qPrintable(FileName), qPrintable(Fault));
                ++Faults;
            }
        } else if (Temporary.match(FileName).hasMatch()) {
            ++Leftovers;
        } else {
            std::fprintf(stderr, "FAIL: unexpected file %s\n", qPrintable(FileName));
            ++Faults;
        }
    }
    // The store itself must take exactly the page files, and read every one of them.
    SetAppPathOverride(Folder);
    try {
        TDataManager Store;
        TPageItems Items;
        Store.GetPageList(Items);
        if (Items.size() != Pages) {
            std::fprintf(stderr, "FAIL: the store found %d pages, the folder holds %d\n",
                         int(Items.size()), Pages);
            ++Faults;
        }
    } catch (const EException& E) {
        std::fprintf(stderr, "FAIL: the store cannot load the pages: %s\n", E.what());
        ++Faults;
    }
    SetAppPathOverride(QString());
    return Faults;
}

int RunTest() {
    QTemporaryDir Root;
    if (!Root.isValid())
        return 2;
    const QString Folder = Root.path() + QStringLiteral("/program/");
    QDir().mkpath(Folder);
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // Pages removed to the trash go to a trash of the test's own.
    QDir().mkpath(Root.path() + QStringLiteral("/share"));
    Env.insert(QStringLiteral("XDG_DATA_HOME"), Root.path() + QStringLiteral("/share"));

    std::mt19937 Rng(Seed);
    QElapsedTimer Clock;
    Clock.start();
    int Kills = 0, Faults = 0, Pages = 0, Leftovers = 0;
    while (Kills < KillCount && Clock.elapsed() < TimeBudgetMs) {
        const QString Seed = QString::number(Rng());
        const unsigned SleepMs = 10 + Rng() % 400;
        if (!KillWorkerAfter({QStringLiteral("--worker"), Folder, Seed}, Env, SleepMs))
            return 1;
        ++Kills;
        Faults += CheckFolder(Folder, Pages, Leftovers);
    }
    std::printf("%d kills in %lld ms; %d pages, %d temporary files left by kills; %d faults\n",
                Kills, Clock.elapsed(), Pages, Leftovers, Faults);
    return Faults == 0 && Kills >= 10 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() == 4 && Args[1] == QStringLiteral("--worker"))
        return RunWorker(Args[2], Args[3].toUInt());
    return RunTest();
}
