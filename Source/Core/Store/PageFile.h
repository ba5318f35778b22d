#pragma once

#include "Platform/Core/AtomicFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

// The page file as the store writes it: UTF-16 little-endian with a byte-order mark, every line
// followed by CR LF; line 1 the page's position, line 2 its title, line 3 empty, then the text.
// Reading and writing one file; which files there are, and which of them is which page, is the
// store's business (TDataManager).

// The scan orders the pages by what the first bytes of each file say.
inline constexpr qint64 IndexHeadSize = 16;

// The content with the byte-order mark, as the file holds it.
QByteArray EncodePageText(const QString& Text);
// What tells one content of a page file from another: the files are compared by this before
// one is written over, whatever their sizes and times say.
size_t ContentHash(QStringView Content);
// What a write is told of the file it is about to replace, when that file holds the content
// the write expected: its content, decoded (a page's file can be tens of megabytes: it is
// read where it lies, not copied; valid during the call).
using TReplacing = std::function<void(QStringView Content)>;
// A check that the file a write replaces holds the content of that hash; Replacing, if any,
// is then given that content.
TAtomicFileWriter::TReplacedCheck ContentCheck(size_t Hash, TReplacing Replacing = {});

// The title of a page file that has none of its own: its name without the extension.
QString TitleOfName(const QString& FileName);
// A title is one line of the file: a line break in it would shift the text into the title.
QString TitleLine(QString Title);
// The store always writes index, title and an empty line. A file whose first line is no index,
// or that has fewer than three lines, was made by hand or by another program: all of it is the
// text of a page titled by the file's name, so renumbering never writes over its first line. A
// third line that is not empty is kept as the first line of the text.
QStringList InPageForm(QStringList Lines, int PageIndex, const QString& FileName);
// Title and text of a page file in the store's own form, taken from the decoded file without
// splitting it into lines; the text takes Content's place in memory. False, leaving Content as
// it is, for any other file.
bool SplitStoredPage(QString& Content, QString& Title, QString& Text);
// The same, as parts of Content, with the text as the file has it (ending in CR LF).
bool StoredPageParts(QStringView Content, QStringView& Title, QStringView& Text);
// Bytes exactly as the store writes a page: what it finds this way it wrote itself.
bool IsStoreForm(const QByteArray& Bytes, const QString& Content);
// The lines, each followed by CR LF: a page's text, or with the head lines its file's content
// as the store writes it (without the byte-order mark), which is what reading the file gives.
QString JoinText(const QStringList& Lines);

// The position stored in a file: its first line, read from the first 16 bytes only
// (UTF-16 little-endian after FF FE, otherwise the locale's encoding).
bool ReadFileIndex(const QString& FileName, int& Index);
// The same, from the first bytes of a file already read.
bool IndexFromHead(const QByteArray& Head, int& Index);
// The index in the first line of a file in UTF-8 or UTF-16 big-endian with its mark, which
// IndexFromHead takes for the locale's encoding: such a file is a page saved by another
// editor, not one without an index.
bool MarkedIndex(const QByteArray& Head, int& Index);
// The title of a page file in UTF-16 little-endian with its mark, from its first bytes:
// the title the whole file gives, where the head holds the first two lines, each ended by
// CR LF, and more after them. False where the head does not tell.
bool TitleFromHead(const QByteArray& Head, QString& Title);

// Replaces the page's file with its index, title and text, when it holds the content of
// hash Known (no file at all without one): the hash of what it holds now, or none when
// another program's version was in the way. Touches no store: it runs on a thread of its own
// for a long page. Raises EFileError when the file cannot be written. Replacing is given the
// content written over (on the same thread).
std::optional<size_t> WritePageFile(const QString& FileName, int PageIndex,
                                    const QString& PageTitle, const QString& PageText,
                                    std::optional<size_t> Known, TReplacing Replacing = {});
