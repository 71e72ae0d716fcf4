// Text fields of the 8-bit data files (ANSI, or four hex digits per UTF-16 unit) and the text writer
// TTextWriter.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <initializer_list>

// A text for a data file: trimmed, line breaks as blanks, then in the ANSI code page or (unicode set) as
// four upper-case hex digits per UTF-16 code unit.
QByteArray EncodeDataStr(const QString &text, bool unicode);
// The text of a data-file field, trimmed; a malformed hex form decodes to whatever its groups give.
QString DecodeDataStr(const QByteArray &text, bool unicode);
// The same text decoded into out, in the room out holds when no other string shares it: a reader of thousands
// of fields fills the strings of the record it reads again without new room for each. False when the field is
// not sound (DataStrSound): the readers of files take that for damage.
bool DecodeDataStrInto(QByteArrayView text, bool unicode, QString &out);

// A control character no data string holds (all of them but the tab): a writer turns it into a blank, and a
// reader that meets one met a damaged field.
constexpr bool IsDataStrControl(char16_t ch)
{
    return ch < u' ' && ch != u'\t';
}
// True when the unit at k is a half of a surrogate pair without its other half beside it: a writer puts the
// replacement character in its place, and a reader that meets one met a damaged field.
inline bool LoneSurrogateAt(QStringView text, qsizetype k)
{
    const char16_t u = text[k].unicode();
    if (QChar::isHighSurrogate(u))
        return k + 1 == text.size() || !QChar::isLowSurrogate(text[k + 1].unicode());
    if (QChar::isLowSurrogate(u))
        return k == 0 || !QChar::isHighSurrogate(text[k - 1].unicode());
    return false;
}
// The text with every such control character a blank and every lone half of a surrogate pair the
// replacement character: what a field may hold, so that what is written reads back.
QString DataStrWritable(QString text);
// True when the bytes of a field, trimmed as the decoder trims them, are what the coding's writers write:
// with the flag whole groups of four digits "0".."9", "A".."F", giving no such control character and no half
// of a surrogate pair alone; without it no such control character. Anything else was damaged in its file.
bool DataStrSound(QByteArrayView text, bool unicode);

// out resized to n units, in its own room when no other string shares it, its first characters kept; the
// pointer is for writing the rest.
QChar *StringRoom(QString &out, qsizetype n);

// True when the text, coded without the Unicode flag, reads back whole: every character has a byte of its own
// in the ANSI code page. The one test of every writer that codes data strings.
bool DataStrFitsAnsi(QStringView text);
// The characters of the text that the ANSI code page lacks, each once in the order they stand (a character
// outside the basic plane as one).
QString CharsOutsideCodePage(const QString &text);
// The warning that names such characters of a box whose text is kept in the code page only, and says they
// were not taken.
void WarnCharsOutsideCodePage(const QString &chars);
// The same for all of a record's strings, for a writer that decides its flag before it writes them.
bool DataStrsFitAnsi(std::initializer_list<QStringView> texts);
// Told by every coding of a data string without the Unicode flag that lost characters (EncodeDataStr tells it
// itself; a writer that codes into its own bytes tells it too), for TDataStrLossCheck.
void NoteDataStrLoss();

// Whether a data string lost characters in the ANSI code page since the check was made: a writer asks after
// building its file, and builds it again with its Unicode flag when one did.
class TDataStrLossCheck
{
public:
    TDataStrLossCheck();
    bool Lost() const;
    // The losses since the check are mended (the file was built again with its flag): a check made around
    // this one no longer sees them.
    void Mended();

private:
    int64_t start_;
};

// The Unicode flag data files are written with: the Unicode setting ("common"/"unicode"), or set while a
// TUnicodeDataFile lives.
bool DataFileUnicode();

// Sets DataFileUnicode while it lives, for the second build of a file one of whose strings the ANSI code page
// could not hold.
class TUnicodeDataFile
{
public:
    TUnicodeDataFile();
    ~TUnicodeDataFile();
    TUnicodeDataFile(const TUnicodeDataFile &) = delete;
    TUnicodeDataFile &operator=(const TUnicodeDataFile &) = delete;

private:
    bool before_;
};

// Builds a data file with build(unicode), which builds it whole and afresh with that flag each time: with the
// Unicode setting first, so that a file whose strings all fit is the file it has always been, and once more
// with the flag set when a string lost characters, so that none is lost. Writers nested in build (a record
// with a flag of its own) take theirs from DataFileUnicode, which follows the build's.
template <typename Build> auto BuildDataFile(Build &&build) -> decltype(build(false))
{
    if (DataFileUnicode())
        return build(true);
    TDataStrLossCheck check;
    auto result = build(false);
    if (!check.Lost())
        return result;
    check.Mended();
    const TUnicodeDataFile unicode;
    return build(true);
}

QByteArray WideToHexCodes(const QString &text);
QString HexCodesToWide(const QByteArray &text, bool unicode);
// 0..15 for "0".."9" and "A".."F"; every other character, lower-case letters too, counts as 0.
int32_t HexCharValue(char ch);

// The fields of the lines (the parts between tabs) that the ANSI code page cannot hold whole, each once in
// the order they stand.
QStringList FieldsLosingLetters(const QStringList &lines);
// Before a file of a format without a Unicode form is written: a warning naming the file and the fields of
// its lines that will lose letters, when there are any.
void WarnLettersLost(const QString &file, const QStringList &lines);

// The encodings a TTextWriter saves in; the Unicode ones start with their byte-order mark. AnsiOrUtf8 is the
// ANSI code page while every character fits it, else UTF-8: a list the readers take in either form keeps
// every letter, and the file of one whose letters all fit stays as it always was.
enum class TTextEncoding { Ansi, Utf8, Unicode, AnsiOrUtf8 };

// The text of a plain text file of the suite: the ANSI code page, unless a byte-order mark says UTF-8 or
// UTF-16 (the mark itself is dropped). A file in the code page may begin with the bytes of a mark ("яю",
// "п»ї"): the mark counts only when what follows it reads whole in its coding, lines and all. False when the
// file is neither: a marked file damaged past reading (a lone half of a surrogate pair, a broken UTF-8
// sequence among sound ones, control characters) whose bytes are no text of the code page either.
bool DecodeTextFileBytes(const QByteArray &bytes, QString &text);
// The same text as its lines, without their line ends (CR LF or LF); the end of the last line starts no line.
bool DecodeTextFileLines(const QByteArray &bytes, QStringList &lines);
// The bytes of such a file: the ANSI code page while the text fits it and its bytes do not begin as a mark
// does, else UTF-8 with its mark; either reads back as it was, except that a marked file holds a blank for a
// control character other than the tab and the line ends, which its reader would take for damage.
QByteArray EncodeTextFileBytes(const QString &text);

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
