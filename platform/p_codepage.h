// The ANSI and OEM code pages of the original's data files (platform stand-in over Qt's codecs).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringView>

// The ANSI code page: 1251 unless the settings store says otherwise ("common"/"ansicodepage"); the base
// services set it at start. The OEM code page is always 866.
int AnsiCodePage();
// Takes the single-byte Windows code pages 874 and 1250..1258; any other number is refused (false) and the
// code page stays as it was.
bool SetAnsiCodePage(int codePage);

// A character the code page has no byte for becomes "?", as Windows writes it; every byte reads as some
// character (the few bytes a code page leaves undefined read as the control character of the same number), so
// bytes survive a read and a write unchanged.
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
// ToAnsi into out, which has room for text.size() bytes, for a writer that builds a whole file in one buffer;
// the number of bytes written.
qsizetype ToAnsiInto(QStringView text, char *out);
// FromAnsi into out, which has room for bytes.size() characters, for a reader that fills strings it already
// holds.
void FromAnsiInto(QByteArrayView bytes, QChar *out);
// The same, and whether the bytes held no control character but the tab (every code page reads their bytes
// as the characters of the same numbers): false when one was there, decoded all the same.
bool FromAnsiIntoControlFree(QByteArrayView bytes, QChar *out);
QByteArray ToOem(const QString &text);
QString FromOem(const QByteArray &bytes);
// True when every character of the text has a byte of its own in the ANSI code page.
bool FitsAnsi(QStringView text);

// The text of bytes in UTF-8 or UTF-16 that follow the byte-order mark naming their coding. Qt's decoders
// drop a mark at the start as well, but there it is the text's own first letter (U+FEFF), which is kept.
QString DecodeAfterMark(QStringConverter::Encoding encoding, QByteArrayView bytes);
