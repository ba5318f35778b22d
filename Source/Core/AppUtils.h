#pragma once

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

// True when S converts completely to a 32-bit signed integer (decimal, or hex after $, x, X,
// 0x or 0X); Value receives it.
bool IsIntStr(const QString& S, int* Value = nullptr);
inline int MinOf(int A, int B) {
    return A < B ? A : B;
}
inline int MaxOf(int A, int B) {
    return A > B ? A : B;
}
inline void SwapInt(int& A, int& B) {
    const int T = A;
    A = B;
    B = T;
}
template <typename T> T ChooseValue(bool Flag, const T& TrueValue, const T& FalseValue) {
    return Flag ? TrueValue : FalseValue;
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

// The system's "ANSI" code page: the locale's encoding.
QString DecodeAnsi(const QByteArray& Bytes);
QByteArray EncodeAnsi(const QString& Text);

// Writes the whole file or nothing: a temporary file in the same folder, every byte written
// and flushed, then renamed over the target. Creates missing parent folders. Throws EFileError
// with a message naming the file when anything fails; the old file is then left untouched.
void WriteFileAtomic(const QString& FileName, const QByteArray& Bytes);
// Reads a whole file; throws EFileError when it cannot be opened or read.
QByteArray ReadFileBytes(const QString& FileName);

// Moves a file to the desktop's trash; false when that failed.
bool DeleteToRecycleBin(const QString& FileName);
// Writes (Enable) or removes the autostart entry Name whose command is the quoted executable
// path followed by a blank and Param. CurrentUser false is not supported on this desktop and
// reports false.
bool SetRunOnStartup(bool Enable, bool CurrentUser, const QString& Name, const QString& Param);
