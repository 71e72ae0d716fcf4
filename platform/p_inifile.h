// INI files with Windows profile semantics (platform stand-in for the original's INI class).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// Sections and idents compare without regard to case and keep the case they were written with; the first
// match wins (a repeated section or ident is never seen); values are trimmed, and a value in matching single
// or double quotes loses them. Lines without "=" and lines starting with ";" are no entries. Every write
// reaches the file at once (through the safe save), as with the Windows profile functions, and every call
// first picks up a change another writer made to the file. A file that does not exist reads as empty. Files
// are read as UTF-16 (with byte-order mark), UTF-8, or else in the ANSI code page, and written back in the
// encoding they were read in, with CR LF line ends; a new file, a plain-ASCII one, and an ANSI file that gets
// a character the code page lacks are written as UTF-8. A written value with blanks at its ends or in quotes
// is put in double quotes, so that it reads back the same; a line break inside it becomes a blank, since the
// format has no way to hold it.
class TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const;

    QString ReadString(const QString &section, const QString &ident, const QString &deflt) const;
    // The write operations answer false when the file could not be written; it then keeps what it held.
    bool WriteString(const QString &section, const QString &ident, const QString &value);
    // A decimal or "$"/"0x" hexadecimal integer; deflt when missing or not an integer.
    int32_t ReadInteger(const QString &section, const QString &ident, int32_t deflt) const;
    bool WriteInteger(const QString &section, const QString &ident, int32_t value);
    bool ReadBool(const QString &section, const QString &ident, bool deflt) const;
    bool WriteBool(const QString &section, const QString &ident, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // Section names in file order.
    void ReadSections(QStringList &sections) const;
    // Idents of a section in file order.
    void ReadSection(const QString &section, QStringList &idents) const;
    // Lines "ident=value" of a section in file order.
    void ReadSectionValues(const QString &section, QStringList &lines) const;
    bool EraseSection(const QString &section);
    bool DeleteKey(const QString &section, const QString &ident);
    // Removes every line: an export that replaces a file starts with it inside BeginUpdate.
    bool Clear();

    // Many writes in a row (an export of the whole settings tree) can be gathered and written once. Nested
    // pairs count; the outermost EndUpdate writes and tells whether that worked.
    void BeginUpdate();
    bool EndUpdate();

private:
    struct Data;
    std::unique_ptr<Data> d;
};
