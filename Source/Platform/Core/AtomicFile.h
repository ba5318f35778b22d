#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Replaces files so that each one holds either its old or its whole new content, also after a
// crash or a power failure: the new content goes to a temporary file beside the target
// (TARGET.XXXXXX, six random letters or digits, so never a name ending in ".txt"), is flushed
// to the disk, and is then renamed over the target.
//
// Files added together share the wait for the disk: their write-back starts as each is added
// and Commit waits for all of them before the first rename. Rewriting many files this way costs
// little more than rewriting them without any flush.
class TAtomicFileWriter {
public:
    TAtomicFileWriter() = default;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    // Removes the temporary files of what was not committed; the targets stay as they were.
    ~TAtomicFileWriter();

    // Whether the file a replacement took the place of (its whole content) is the one the
    // caller meant to replace.
    using TReplacedCheck = std::function<bool(const QByteArray& Replaced)>;

    // Writes Bytes to a new temporary file beside FileName, creating missing folders. A target
    // that is a symbolic link is replaced through the link. Throws EFileError naming FileName.
    //
    // With a Check, another program's file is never replaced unseen: the new file takes the
    // target's place in one exchange, and when the file it displaced fails the Check (or is no
    // regular file) that one is put back and the new content dropped. A target that does not
    // exist passes without a Check.
    void Add(const QString& FileName, const QByteArray& Bytes, TReplacedCheck Check = {});
    // Flushes the added files to the disk and renames each over its target, in the order they
    // were added. At the first failure the ones before it are in place, it and the ones after
    // it are discarded, and EFileError naming its file is thrown. Returns the files (as given)
    // left as they were because the file in their place failed its Check.
    QStringList Commit();
    // Files added and not committed yet.
    qsizetype Count() const { return static_cast<qsizetype>(FPending.size()); }

private:
    struct TPending {
        QString FileName;  // as given, for messages
        QByteArray Target; // where the content goes (symbolic links followed)
        QByteArray TempName;
        int Fd = -1;
        TReplacedCheck Check;
    };
    std::vector<TPending> FPending;

    void DiscardFrom(std::size_t First);
};

// True when Name (a file name without folder) has the form of the writer's temporary files:
// the target's name, a dot and six letters or digits. Target receives the target's name.
bool IsAtomicTempName(const QString& Name, QString* Target = nullptr);
