// The ANSI and OEM code pages of the original's data files (platform stand-in over Qt's codecs).
#pragma once

#include <QByteArray>
#include <QString>

// The ANSI code page: 1251 unless the settings store says otherwise ("common"/"ansicodepage"); the base
// services set it at start. The OEM code page is always 866.
int AnsiCodePage();
void SetAnsiCodePage(int codePage);

QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);
QByteArray ToOem(const QString &text);
QString FromOem(const QByteArray &bytes);
// True when every character of the text has a byte of its own in the ANSI code page.
bool FitsAnsi(const QString &text);
