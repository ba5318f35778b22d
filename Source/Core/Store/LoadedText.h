#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text files the user opens as pages: written by other programs, often in the code page of the
// system they came from (a GBK note from a Chinese desktop, a Big5 or Shift-JIS file, a Western
// Windows file). The pages' own files never go through this: they keep the one reading the
// store gives them.

// The encoding a file is read in, by name as the decoders know it: "UTF-8", "UTF-16LE" or
// "UTF-16BE" for a file with a byte-order mark or that is UTF-8 throughout (plain ASCII
// included); otherwise the legacy encoding the bytes are most likely in ("GB18030", "Big5",
// "Shift_JIS", "EUC-KR", "windows-1252", ...). A guess the charset detector is sure of is taken;
// for a short text it cannot judge, the Chinese code page comes first when the bytes fit its
// common characters, as most such files of this program's users are, and a Western code page,
// which decodes every byte, comes last.
QByteArray LoadedTextEncoding(QByteArrayView Bytes);
// The text of a file in the encoding above, without its mark; line breaks as the file has them.
QString DecodeLoadedText(QByteArrayView Bytes);

// The text of the file FileName, read as above. Throws EFileError with a message for the user,
// in the program's language, saying what was wrong (missing, not readable, no regular file, too
// large) followed by the system's own words where there are any.
QString ReadLoadedTextFile(const QString& FileName);
