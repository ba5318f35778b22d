/*
 * Exercises the helper layer for text, paths, rounding, encodings, file writing, trash and
 * autostart. The text tests run tables of input and expected result through one function each,
 * while the file tests build a TTempProgramFolder first and work on paths taken from it.
 * WriteFileAtomic does double duty: it is tested here and also lays down the starting files for
 * later tests, so a fault in it shows up in several places. TAtomicFileWriter is driven in two
 * steps, Add to queue contents and Commit to put them in place.
 */
#include "Core/AppUtils.h"
#include "Platform/Core/AppExceptions.h"
#include "Platform/Core/AtomicFile.h"
#include "Platform/Core/Autostart.h"
#include "TempProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A break ends a line rather than separating two, so "a\r\nb\r\n" gives two lines and "\r\n\r\n"
// gives two empty ones. CR LF counts as one break but LF CR as two, which is why "a\n\rb" has an
// empty line in the middle.
TEST(AppUtils, SplitLinesTreatsEveryBreakKindAlike) {
    struct Case {
        QString Text;
        QStringList Lines;
    } Cases[] = {
        {u""_s, {}},
        {u"a"_s, {u"a"_s}},
        {u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {u"a\rb\nc"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"\r\n\r\n"_s, {u""_s, u""_s}},
        {u"a\n\rb"_s, {u"a"_s, u""_s, u"b"_s}},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(SplitLines(C.Text), C.Lines) << C.Text.toStdString();
}

// Leading blanks, a sign and the hex prefixes $, x and 0x are accepted, and the sign comes before
// the prefix: "-$10" is -16. Hex is held to the signed range too, so "$80000000" is refused
// instead of wrapping to a negative number. Trailing blanks, a leading tab and a prefix without
// digits are refused.
TEST(AppUtils, IsIntStrAcceptsWholeInt32sOnly) {
    struct Case {
        const char* Text;
        bool Ok;
        int Value;
    } Cases[] = {
        {"12", true, 12},
        {"-3", true, -3},
        {"+7", true, 7},
        {"   3", true, 3},
        {"0", true, 0},
        {"$1F", true, 31},
        {"x1f", true, 31},
        {"X1F", true, 31},
        {"0x10", true, 16},
        {"0X10", true, 16},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"$7FFFFFFF", true, 2147483647},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"$80000000", false, 0},
        {"99999999999999999999999", false, 0},
        {"3 ", false, 0},
        {"abc", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"$", false, 0},
        {"0x", false, 0},
        {"00x1", false, 0},
        {"$G", false, 0},
        {"1.0", false, 0},
        {"\t3", false, 0},
        {"\xD9\xA3", false, 0}, // an Arabic-Indic digit three
    };
    for (const Case& C : Cases) {
        // Starts at 0, the value the refused rows expect, so a refused text must not leave a
        // half-parsed number such as the 3 of "3 " behind.
        int Value = 0;
        EXPECT_EQ(IsIntStr(QString::fromUtf8(C.Text), &Value), C.Ok) << C.Text;
        EXPECT_EQ(Value, C.Value) << C.Text;
    }
}

// Surrounding blanks, tabs and line breaks are trimmed before the slash is added. A blank path
// stays empty, because adding a slash to it would turn "no path" into the root folder.
TEST(AppUtils, PathsEndInOneSeparator) {
    struct Case {
        QString Path, Result;
    } Cases[] = {
        {u" /a/b \t"_s, u"/a/b/"_s}, {u"/a/"_s, u"/a/"_s}, {u"   "_s, u""_s}, {u""_s, u""_s},
        {u"\n/x\r\n"_s, u"/x/"_s},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(PathWithDelimiter(C.Path), C.Result) << C.Path.toStdString();

    // Checked before the temporary folder is created, since from then on paths of the program are
    // expected under Folder.ProgramPath().
    EXPECT_EQ(GetAppPath(), QCoreApplication::applicationDirPath() + u'/');
    TTempProgramFolder Folder;
    EXPECT_EQ(GetAppSubPath(u"Data"_s), Folder.ProgramPath() + u"Data/"_s);
}

TEST(AppUtils, MulDivRoundsHalfAwayFromZero) {
    // 10 * 3 / 4 is 7.5 and becomes 8; the negative case below becomes -8, not -7, so the rounding
    // is symmetric around zero.
    EXPECT_EQ(MulDiv(10, 3, 4), 8);
    EXPECT_EQ(MulDiv(-10, 3, 4), -8);
    EXPECT_EQ(MulDiv(96, 144, 96), 144);
    // -1 is the error result, for a zero divisor here and for a quotient beyond 32 bits in the
    // next line. A caller can't tell it from a true result of -1.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(INT32_MAX, 2, 1), -1);
}

// Valid text is decoded; each byte that is not part of valid text becomes one character of its
// own number, and only that byte: one stray byte never garbles the text around it.
TEST(AppUtils, DecoderKeepsValidTextAndOnlyStrayBytesAsCharacters) {
    // Literals are split where a hex digit follows an escape, as in "\xBF" "12", because C++ would
    // otherwise read the digits as part of the escape. Bytes holding a nul need an explicit
    // length, or QByteArray would stop at the nul.
    struct Case {
        const char* Name;
        QByteArray Bytes;
        QString Text;
    } Cases[] = {
        {"valid", "\xE4\xB8\xAD\xE6\x96\x87 ok", QStringLiteral("中文 ok")},
        {"one stray byte", "\xE4\xB8\xAD\xFF\xE6\x96\x87", QStringLiteral("中\u00FF文")},
        {"a latin-1 note", "Caf\xE9 na\xEFve", QStringLiteral("Café naïve")},
        {"sequence cut at the end", "ab\xE4\xB8", QStringLiteral("ab\u00E4\u00B8")},
        {"sequence cut by ascii", "\xE4\xB8x", QStringLiteral("\u00E4\u00B8x")},
        {"overlong slash", "\xC0\xAF", QStringLiteral("\u00C0\u00AF")},
        {"encoded surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u0080")},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", QStringLiteral("\u00F4\u0090\u0080\u0080")},
        {"four bytes beside a stray one", "\xF0\x9F\x98\x80\x80",
         QString::fromUcs4(U"\U0001F600\u0080")},
        {"a mark is text",
         "\xEF\xBB\xBF"
         "12",
         QStringLiteral("\uFEFF12")},
        {"nul and controls", QByteArray("a\0\x01\x7F", 4), QString::fromLatin1("a\0\x01\x7F", 4)},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(DecodeAnsi(C.Bytes), C.Text) << C.Name;
        // The bytes that were text come back as they were.
        if (IsLosslessText(C.Bytes)) {
            // Only lossless input can make the round trip: a stray FF is decoded to U+00FF, the
            // same character that valid UTF-8 text can hold, so the decoded string no longer tells
            // which bytes it came from.
            EXPECT_EQ(EncodeAnsi(DecodeAnsi(C.Bytes)), C.Bytes) << C.Name;
        }
    }
    EXPECT_FALSE(IsLosslessText("\xE4\xB8\xAD\xFF"));
    EXPECT_TRUE(IsLosslessText("\xE4\xB8\xAD"));
}

// The mark selects the decoder and is then dropped from the text, but just once: in FF FE FF FE
// the second pair stays as U+FEFF. UTF-8 with a mark still gets the stray byte treatment, and an
// odd last byte in UTF-16 becomes the character of its own number, E9 giving é.
TEST(AppUtils, TextFilesAreDecodedByTheirMark) {
    struct Case {
        const char* Name;
        QByteArray Bytes;
        TTextEncoding Encoding;
        QString Text;
    } Cases[] = {
        {"none",
         "a\xFF"
         "b",
         TTextEncoding::Ansi, QStringLiteral("a\u00FFb")},
        {"utf-8", "\xEF\xBB\xBF\xE4\xB8\xAD\xFF", TTextEncoding::Utf8, QStringLiteral("中\u00FF")},
        {"utf-16 le", QByteArray("\xFF\xFE\x2D\x4E", 4), TTextEncoding::Utf16LE,
         QStringLiteral("中")},
        {"utf-16 be", QByteArray("\xFE\xFF\x4E\x2D", 4), TTextEncoding::Utf16BE,
         QStringLiteral("中")},
        {"utf-16 odd last byte", QByteArray("\xFF\xFE\x61\x00\xE9", 5), TTextEncoding::Utf16LE,
         QStringLiteral("a\u00E9")},
        {"second mark is text", QByteArray("\xFF\xFE\xFF\xFE", 4), TTextEncoding::Utf16LE,
         QStringLiteral("\uFEFF")},
    };
    for (const Case& C : Cases) {
        EXPECT_EQ(DetectTextEncoding(C.Bytes), C.Encoding) << C.Name;
        EXPECT_EQ(DecodeTextFile(C.Bytes), C.Text) << C.Name;
    }
}

// Copies go to a .originals folder beside the page. A name already taken by other bytes gets a
// number, so "second" lands in "notes (2).txt", while bytes that are already kept add no file:
// three calls leave two copies.
TEST(AppUtils, OriginalCopiesNeverReplaceOneAnother) {
    TTempProgramFolder Folder;
    const QString Page = Folder.DataPath() + u"notes.txt"_s;
    const QString Copies = Folder.DataPath() + u".originals/"_s;
    KeepOriginalCopy(Page, "first");
    KeepOriginalCopy(Page, "first"); // the same bytes again: one copy is enough
    KeepOriginalCopy(Page, "second");
    EXPECT_EQ(ReadFileBytes(Copies + u"notes.txt"_s), "first");
    EXPECT_EQ(ReadFileBytes(Copies + u"notes (2).txt"_s), "second");
    EXPECT_EQ(QDir(Copies).entryList(QDir::Files).size(), 2);
}

TEST(AppUtils, WriteFileAtomicReplacesWholeAndKeepsPermissions) {
    TTempProgramFolder Folder;
    // Neither sub nor dir exists yet, so the first write also has to create the folders on the
    // way.
    const QString FileName = Folder.ProgramPath() + u"sub/dir/file.txt"_s;
    WriteFileAtomic(FileName, "old");
    // Narrows the file to its owner between the writes. A replacement is a new file with default
    // permissions unless the old ones are carried over, which could open a private file to other
    // users.
    ASSERT_TRUE(QFile::setPermissions(FileName, QFile::ReadOwner | QFile::WriteOwner));
    WriteFileAtomic(FileName, "new content");

    QFile File(FileName);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "new content");
    // The mask takes the owner (0x7000), group (0x0070) and other (0x0007) bits. It leaves out
    // Qt's 0x0700 bits, which describe the current user and would repeat the owner's rights here.
    EXPECT_EQ(File.permissions() & 0x7077,
              QFile::ReadOwner | QFile::WriteOwner); // owner, group, other
    // Hidden files are listed as well, so a temporary left under a dot name would be noticed.
    EXPECT_EQ(QDir(Folder.ProgramPath() + u"sub/dir"_s).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"file.txt"_s});
}

// A plain rename onto the link would replace the link itself with a regular file and leave the
// target old. The write therefore has to resolve the link first, and both halves are checked: the
// link is still a link, and the target has the new bytes.
TEST(AppUtils, WriteFileAtomicWritesThroughASymbolicLink) {
    TTempProgramFolder Folder;
    const QString Target = Folder.Root() + u"/elsewhere.txt"_s;
    const QString Link = Folder.ProgramPath() + u"link.txt"_s;
    WriteFileAtomic(Target, "old");
    ASSERT_TRUE(QFile::link(Target, Link));
    WriteFileAtomic(Link, "new");
    EXPECT_TRUE(QFileInfo(Link).isSymLink());
    QFile File(Target);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "new");
}

TEST(AppUtils, FailedWritesLeaveTheOldFileAndNoTemporary) {
    TTempProgramFolder Folder;
    const QString Blocked = Folder.ProgramPath() + u"Data"_s; // a file where a folder is needed
    WriteFileAtomic(Blocked, "a file");
    try {
        WriteFileAtomic(Blocked + u"/page.txt"_s, "x");
        FAIL() << "no error";
    } catch (const EFileError& E) {
        // The message must name the file that was asked for, not a temporary or the folder that
        // could not be made.
        EXPECT_TRUE(E.Message().contains(Blocked + u"/page.txt"_s)) << E.what();
    }

    const QString Locked = Folder.ProgramPath() + u"locked/"_s;
    WriteFileAtomic(Locked + u"page.txt"_s, "old");
    {
        // The inner scope limits the guard's life to the one write that must fail; the checks
        // after it run once the guard is gone.
        TReadOnlyFolder ReadOnly(Locked);
        if (!ReadOnly.Ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        // The old file exists and could be opened, but replacing it by rename needs write access
        // to the folder, which is what fails here.
        EXPECT_THROW(WriteFileAtomic(Locked + u"page.txt"_s, "new"), EFileError);
    }
    EXPECT_EQ(QDir(Locked).entryList(QDir::Files | QDir::Hidden), QStringList{u"page.txt"_s});
    QFile File(Locked + u"page.txt"_s);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_EQ(File.readAll(), "old");
}

// Commit replaces files one by one in the order they were added and stops at the first failure. It
// is not all or nothing: "a" is already new when the folder entry fails, and "b" behind it stays
// old.
TEST(AppUtils, AtomicWriterCommitsInOrderAndDiscardsTheRest) {
    TTempProgramFolder Folder;
    const QString Dir = Folder.ProgramPath();
    for (const char* Name : {"a", "b", "c"})
        WriteFileAtomic(Dir + QLatin1StringView(Name), "old");
    QDir().mkpath(Dir + u"folder"_s); // a rename over a folder fails
    {
        TAtomicFileWriter Writer;
        Writer.Add(Dir + u"a"_s, "new");
        // Gone out of scope without Commit: nothing replaced.
    }
    TAtomicFileWriter Writer;
    Writer.Add(Dir + u"a"_s, "new");
    Writer.Add(Dir + u"folder"_s, "new");
    Writer.Add(Dir + u"b"_s, "new");
    EXPECT_THROW(Writer.Commit(), EFileError);
    // The queue is empty even after a failed Commit, so calling it again would not retry the
    // remaining files.
    EXPECT_EQ(Writer.Count(), 0);

    auto Read = [&](const char* Name) {
        QFile File(Dir + QLatin1StringView(Name));
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    };
    EXPECT_EQ(Read("a"), "new");
    EXPECT_EQ(Read("b"), "old");
    // Covers the abandoned writer as well as the failed one: neither may leave a temporary. The
    // folder is missing from the list because only files are asked for.
    EXPECT_EQ(QDir(Dir).entryList(QDir::Files | QDir::Hidden),
              QStringList({u"a"_s, u"b"_s, u"c"_s}));
}

TEST(AppUtils, DeleteToRecycleBinMovesToTheUsersTrash) {
    TTempProgramFolder Folder;
    const QString FileName = Folder.ProgramPath() + u"note.txt"_s;
    WriteFileAtomic(FileName, "keep me");
    EXPECT_TRUE(DeleteToRecycleBin(FileName));
    EXPECT_FALSE(QFile::exists(FileName));
    // The trash layout of the freedesktop.org standard: the file itself goes under files, and a
    // .trashinfo record of the same name under info.
    QFile Trashed(Folder.DataHome() + u"/Trash/files/note.txt"_s);
    ASSERT_TRUE(Trashed.open(QIODevice::ReadOnly));
    EXPECT_EQ(Trashed.readAll(), "keep me");
    EXPECT_TRUE(QFile::exists(Folder.DataHome() + u"/Trash/info/note.txt.trashinfo"_s));

    // The file has gone by now, so a missing file is reported as false.
    EXPECT_FALSE(DeleteToRecycleBin(FileName));
}

TEST(AppUtils, RunOnStartupWritesAndRemovesTheAutostartEntry) {
    TTempProgramFolder Folder;
    const QString Entry = Folder.ConfigHome() + u"/autostart/Notelark.desktop"_s;
    auto Read = [&] {
        QFile File(Entry);
        return File.open(QIODevice::ReadOnly) ? QString::fromUtf8(File.readAll()) : QString();
    };

    EXPECT_TRUE(SetRunOnStartup(true, true, u"Notelark"_s, u"/min"_s));
    // Canonical, so the entry is expected to name the real program file even when the tests were
    // started through a link.
    const QString Exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    EXPECT_TRUE(Read().contains(u"\nExec=\""_s + Exe + u"\" /min\n"_s)) << Read().toStdString();
    EXPECT_TRUE(Read().startsWith(u"[Desktop Entry]\n"_s));
    EXPECT_TRUE(Read().contains(u"\nType=Application\n"_s));

    EXPECT_TRUE(SetRunOnStartup(false, true, u"Notelark"_s, u"/min"_s));
    EXPECT_FALSE(QFile::exists(Entry));
    // Removing an entry that is already gone counts as success, so switching off twice is
    // harmless.
    EXPECT_TRUE(SetRunOnStartup(false, true, u"Notelark"_s, u"/min"_s));

    // With the second argument false the call returns false and must not create the entry.
    EXPECT_FALSE(SetRunOnStartup(true, false, u"Notelark"_s, u"/min"_s));
    EXPECT_FALSE(QFile::exists(Entry));
    // The name becomes a file name in the autostart folder, so one that climbs out of that folder
    // with ".." is refused.
    EXPECT_FALSE(SetRunOnStartup(true, true, u"../escape"_s, u"/min"_s));
}

TEST(AppUtils, AutostartExecQuotesWhatAShellWouldTakeApart) {
    // Lines as the desktop entry format wants them: quoting first (\ " ` $ escaped inside
    // double quotes, % doubled), then the value's own escapes (\ doubled, newline as \n).
    struct Case {
        // Exec is the line as it stands in the file, after both rounds of escaping. For a"b,
        // quoting gives a\"b and the value escape then doubles the backslash to a\\"b; a single
        // backslash ends up as four. The program is quoted in each row, a parameter only where it
        // needs it: /min stays bare, "a b" does not.
        QString Program, Param, Exec;
    } Cases[] = {
        {u"/opt/notelark/notelark"_s, u"/min"_s, uR"(Exec="/opt/notelark/notelark" /min)"_s},
        {u"/opt/my notes/notelark"_s, u"/min"_s, uR"(Exec="/opt/my notes/notelark" /min)"_s},
        {uR"(/opt/a"b)"_s, u"/min"_s, uR"(Exec="/opt/a\\"b" /min)"_s},
        {uR"(/opt/a\b)"_s, u"/min"_s, uR"(Exec="/opt/a\\\\b" /min)"_s},
        {u"/opt/$HOME/x"_s, u"/min"_s, uR"(Exec="/opt/\\$HOME/x" /min)"_s},
        {u"/opt/`id`/x"_s, u"/min"_s, uR"(Exec="/opt/\\`id\\`/x" /min)"_s},
        {u"/opt/100%/x"_s, u"/min"_s, uR"(Exec="/opt/100%%/x" /min)"_s},
        {u"/opt/a;b&c|d"_s, u"/min"_s, uR"(Exec="/opt/a;b&c|d" /min)"_s},
        {u"/opt/a\nb"_s, u"/min"_s, uR"(Exec="/opt/a\nb" /min)"_s},
        {u"/opt/x"_s, u"a b"_s, uR"(Exec="/opt/x" "a b")"_s},
        {u"/opt/x"_s, u""_s, uR"(Exec="/opt/x")"_s},
    };
    for (const Case& C : Cases) {
        // An empty parameter means no argument at all; passing it on as a list item would ask for
        // an empty argument.
        const QStringList Args = C.Param.isEmpty() ? QStringList() : QStringList{C.Param};
        const QString Content =
            QString::fromUtf8(AutostartEntryContent(u"Notelark"_s, C.Program, Args));
        // The newlines on both sides make the match cover the whole line, so extra text before or
        // after the expected Exec value fails.
        EXPECT_TRUE(Content.contains(u'\n' + C.Exec + u'\n')) << C.Program.toStdString() << "\n"
                                                              << Content.toStdString();
    }
    // A control character such as 0x01 yields no entry at all, shown by empty content, rather than
    // a damaged Exec line.
    EXPECT_TRUE(
        AutostartEntryContent(u"Notelark"_s, QString::fromUtf8("/opt/a\x01"), {}).isEmpty());
}

// A checked write replaces only the file the caller expects there, judged on what was replaced;
// another file is put back whole and nothing else is left beside it.
TEST(AppUtils, ACheckedWriteKeepsAFileThatFailsItsCheck) {
    TTempProgramFolder Folder;
    const QString FileName = Folder.ProgramPath() + u"page.txt"_s;
    const auto ReadBack = [&FileName] {
        QFile File(FileName);
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray("(none)");
    };
    const struct {
        const char* Name;
        QByteArray Old; // "(none)": no file there
        bool Expected;
    } Cases[] = {
        {"the expected file", "mine", true},
        {"another file", "theirs", false},
        {"no file", "(none)", false},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Clears what the previous row left, so that the "no file" row really starts without one.
        QFile::remove(FileName);
        if (C.Old != "(none)")
            WriteFileAtomic(FileName, C.Old);
        // A marker that no row uses as file content, so a check that was never called can be told
        // from one that was given empty bytes.
        QByteArray Seen = "(not asked)";
        TAtomicFileWriter Writer;
        Writer.Add(FileName, "new", [&Seen](const QByteArray& Replaced) {
            Seen = Replaced;
            return Replaced == "mine";
        });
        const QStringList Kept = Writer.Commit();
        // With no old file there is nothing to protect: the check is not called and the write goes
        // ahead, although Expected is false in that row.
        const bool Replaced = C.Old == "(none)" || C.Expected;
        EXPECT_EQ(ReadBack(), Replaced ? QByteArray("new") : C.Old);
        // Commit reports a failed check through its result, the names of the files it kept, and
        // not by an exception as it does for a failed rename.
        EXPECT_EQ(Kept, Replaced ? QStringList() : QStringList{FileName});
        EXPECT_EQ(Seen, C.Old == "(none)" ? QByteArray("(not asked)") : C.Old);
        EXPECT_EQ(QDir(Folder.ProgramPath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{u"page.txt"_s});
    }
}
