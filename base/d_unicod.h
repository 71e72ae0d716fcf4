// Text fields of the 8-bit data files (ANSI, or four hex digits per UTF-16 unit) and the text writer
// TTextWriter.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

// A text for a data file: trimmed, line breaks as blanks, then in the ANSI code page or (unicode set) as
// four upper-case hex digits per UTF-16 code unit.
QByteArray EncodeDataStr(const QString &text, bool unicode);
// The text of a data-file field, trimmed; a malformed hex form decodes to whatever its groups give.
QString DecodeDataStr(const QByteArray &text, bool unicode);
// The same text decoded into out, in the room out holds when no other string shares it: a reader of thousands
// of fields fills the strings of the record it reads again without new room for each.
void DecodeDataStrInto(QByteArrayView text, bool unicode, QString &out);
// out resized to n units, in its own room when no other string shares it, its first characters kept; the
// pointer is for writing the rest.
QChar *StringRoom(QString &out, qsizetype n);

QByteArray WideToHexCodes(const QString &text);
QString HexCodesToWide(const QByteArray &text, bool unicode);
// 0..15 for "0".."9" and "A".."F"; every other character, lower-case letters too, counts as 0.
int32_t HexCharValue(char ch);

// The encodings a TTextWriter saves in; the Unicode ones start with their byte-order mark.
enum class TTextEncoding { Ansi, Utf8, Unicode };

// A list of lines filled the way a text file is written, and saved at the end in a chosen encoding.
class TTextWriter : public QStringList
{
public:
    // Close gives this in iores when no file name was set, and this when the file could not be written.
    static constexpr int32_t NoFileName = -1;
    static constexpr int32_t WriteFailed = -2;

    TTextWriter() = default;
    // The writer of a file, saved there by Close.
    explicit TTextWriter(const QString &s) : filename(s) {}

    QString filename;
    int32_t iores = 0;
    QString blank = QStringLiteral(" ");
    QString item;
    TTextEncoding encoding = TTextEncoding::Ansi;

    // Stands where a text file was rewritten; the list starts empty anyway.
    void rewrite() {}
    void Str(const QString &val);
    void Int(int32_t val);
    void Float(float val);
    void Int2(int32_t val1, int32_t val2);
    void Int3(int32_t val1, int32_t val2, int32_t val3);
    void Int4(int32_t val1, int32_t val2, int32_t val3, int32_t val4);
    void Float2(float val1, float val2);
    void Ln();
    void IntLn(int32_t val);
    void FloatLn(float val);
    void StrLn(const QString &val);
    static QString I(int32_t val, int32_t n);
    static QString F(float val, int32_t n, int32_t m);
    // Finishes an unfinished line, then writes every line (each ending in CR LF) to s, whole or not at all.
    bool Save(const QString &s);
    void Close();
    int32_t ioresult();
};
