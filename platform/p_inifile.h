// INI files with Windows profile semantics (platform stand-in for the original's INI class).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Sections and idents compare without regard to case, the first match wins, values are trimmed. Every write
// reaches the file at once (through the safe save), as with the Windows profile functions. A file that does
// not exist reads as empty. Files are read as UTF-16 (with byte-order mark), UTF-8, or else in the ANSI code
// page, and written back in the encoding they were read in (UTF-8 for a new file).
class TIniFile {
public:
    explicit TIniFile(const QString &fileName);
    ~TIniFile();
    TIniFile(const TIniFile &) = delete;
    TIniFile &operator=(const TIniFile &) = delete;

    QString FileName() const;

    QString ReadString(const QString &section, const QString &ident, const QString &deflt) const;
    bool WriteString(const QString &section, const QString &ident, const QString &value);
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

    // Many writes in a row (an export of the whole settings tree) can be gathered and written once.
    void BeginUpdate();
    bool EndUpdate();

private:
    struct Data;
    Data *d;
};
