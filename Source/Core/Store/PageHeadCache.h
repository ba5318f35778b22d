#pragma once

#include "Platform/Core/FileRead.h"

#include <QHash>
#include <QString>

// What the start learnt from the first bytes of the page files (position and title), kept for
// the next start: a thousand pages then cost a thousand looks at the files' sizes and times
// instead of a thousand openings and reads.
//
// A file counts only as the very file it was: same size, same time of last change, same file
// (inode). Any change, by this program or another, and its head is read again. Only files
// whose last change lies some seconds back are kept: a file system's clock is coarse (up to
// two seconds), so a file changed again within the same tick would look unchanged.
//
// It is a cache and nothing more: the texts, titles included, are read from the files anyway
// once the window is up, and whatever is wrong with the cache file (missing, damaged, of
// another version, unwritable, a link, pipe or device) only makes the start read the heads. A
// hash of its contents tells damage; heads that put two files at one position are no cache.
class TPageHeadCache {
public:
    struct THead {
        qint64 Size = 0;
        qint64 ModifiedNs = 0;
        quint64 Inode = 0;
        int Index = 0;
        QString Title;
        bool Seen = false; // found unchanged by this start
    };

    // Reads what the last start kept in FileName.
    explicit TPageHeadCache(QString FileName);

    // The number of files kept, a guess at the number of pages; with none, looking at the files
    // for them would be in vain.
    qsizetype Count() const { return FKept.size(); }
    // How many files Find found unchanged.
    qsizetype Used() const { return FSeen; }
    // The head kept for the file named Name (no folder), if File is still the same one.
    const THead* Find(const QString& Name, const TFileHead& File);
    // Drops what the last start kept, when the positions it gave do not fit the files: the
    // start reads every head then. Save keeps what Note was told.
    void Forget();
    // What this start found at the head of File, named Name, for which Find found nothing.
    void Note(const QString& Name, const TFileHead& File, int Index, const QString& Title);
    // Keeps the heads of the files this start found for the next one, replacing the file whole;
    // not written when nothing changed. Failures are ignored: the next start reads the heads.
    void Save() const;

private:
    QString FFileName;
    QHash<QString, THead> FKept;  // as the last start left it
    QHash<QString, THead> FNoted; // read by this start
    qsizetype FSeen = 0;
    bool FForgotten = false; // what was kept is to be replaced, even by nothing
    qint64 FStartNs;         // when this start looked

    void Load();
    static QByteArray Checksum(QByteArrayView Bytes);
    static bool HasDistinctIndexes(const QHash<QString, THead>& Heads);
};
