#pragma once

#include "Platform/Core/ShellTarget.h" // TrimBlanks, and the addresses the shell opens

#include <QByteArray>
#include <QString>
#include <QStringList>

// Paths, numbers and text conversions used all over the program. No state but the optional
// program-folder override that tests use.

// The folder of the running executable (symbolic links resolved), ending in '/'.
QString GetAppPath();
// Tests point the program folder elsewhere; an empty path restores the real one.
void SetAppPathOverride(const QString& Path);
// Path with blanks and control characters trimmed and a '/' appended when not empty.
QString PathWithDelimiter(const QString& Path);
// PathWithDelimiter(GetAppPath() + Name): for "Data" the page folder.
QString GetAppSubPath(const QString& Name);

// True when S converts completely to a 32-bit signed integer: leading blanks, an optional sign,
// then decimal digits, or hex digits after $, x, X, 0x or 0X, and nothing after them. Value
// receives it.
bool IsIntStr(const QString& S, int* Value = nullptr);
inline void SwapInt(int& A, int& B) {
    const int T = A;
    A = B;
    B = T;
}
// A * B / C rounded to the nearest integer, as the desktop's geometry scaling does;
// -1 when C is 0.
int MulDiv(int A, int B, int C);

// Splits at CR LF, lone CR and lone LF; a line break at the very end adds no line.
QStringList SplitLines(const QString& Text);
// Storage form of a multi-line text: its lines as comma text, and back (lines joined by CR LF,
// trailing line breaks removed).
QString LinesToCommaText(const QString& Text);
QString CommaTextToLines(const QString& S);
QString BytesToHex(const QByteArray& Bytes);
// Each pair of hex digits is one byte. Returns false (and what it could read) when the text
// has an odd length or a character that is not a hex digit.
bool HexToBytes(const QString& Text, QByteArray& Bytes);

// The one decoder of the program's text files (pages, Config.ini, files loaded into a page).
// Every sequence that is valid text is decoded; each byte that is not part of one becomes the
// character of the same number (U+0080 to U+00FF), so a stray byte garbles nothing around it,
// no byte is lost, and a Latin-1 note still reads right.

// The system's "ANSI" code page: the locale's encoding, UTF-8 here, decoded as above. A leading
// UTF-8 byte-order mark is kept as U+FEFF (a code page knows no mark).
QString DecodeAnsi(QByteArrayView Bytes);
QByteArray EncodeAnsi(const QString& Text);

// How a text file is stored, told by its byte-order mark.
enum class TTextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
// EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF UTF-16 big-endian (tested in that order),
// otherwise the locale's encoding.
TTextEncoding DetectTextEncoding(QByteArrayView Bytes);
// The byte-order mark of an encoding (none for Ansi).
QByteArray ByteOrderMark(TTextEncoding Encoding);
// The text of a whole file without its mark; line breaks stay as the file has them. A lone last
// byte of a UTF-16 file is kept as its own character like any other byte that is no text.
QString DecodeTextFile(QByteArrayView Bytes);
// Text in an encoding, with the mark in front (none for Ansi).
QByteArray EncodeTextFile(const QString& Text, TTextEncoding Encoding);

// Writes the whole file or nothing: a temporary file in the same folder (its name never ends in
// ".txt"), every byte written and flushed to the disk, then renamed over the target. Creates
// missing parent folders. Throws EFileError with a message naming the file when anything fails;
// the old file is then left untouched. TAtomicFileWriter does the same for many files at once.
void WriteFileAtomic(const QString& FileName, const QByteArray& Bytes);
// True when the bytes are text throughout: decoded (DecodeTextFile) and encoded again in the
// same encoding they come back unchanged.
bool IsLosslessText(const QByteArray& Bytes);
// Keeps the bytes of a file the program did not write itself before it first rewrites it: a
// copy in the hidden folder ".originals" beside the file, under the file's name, so that any
// conversion can be undone by hand. An identical copy there is enough; a different one is kept
// and this copy gets a number ("name (2).txt"). Returns the copy's name. Throws EFileError when
// the copy cannot be written: the file must then not be rewritten either.
QString KeepOriginalCopy(const QString& FileName, const QByteArray& Bytes);
// Reads a whole regular file of at most 256 MB; throws EFileError (saying why) for a file that
// cannot be opened or read, one that is no regular file (a pipe, a device) and a larger one.
QByteArray ReadFileBytes(const QString& FileName);

// Moves a file to the desktop's trash, silently; false when that failed.
bool DeleteToRecycleBin(const QString& FileName);
// Writes (Enable) or removes the user's autostart entry Name (the application name when empty):
// $XDG_CONFIG_HOME/autostart/Name.desktop, whose Exec is the quoted executable path followed by
// a blank and Param. Removing reports true when no entry is left. CurrentUser false (an entry
// for every user) is not ours to write and reports false.
bool SetRunOnStartup(bool Enable, bool CurrentUser, const QString& Name, const QString& Param);
