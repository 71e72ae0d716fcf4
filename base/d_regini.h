// The settings store TRegIni over the per-user settings key, with export and import (application base).
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>

class TIniFile;

// A section is a subkey of HKEY_CURRENT_USER\KORVANTI, an ident a value in it, every value stored as text.
// When an INI object is given, the call goes to that file instead and the settings key is not touched.
class TRegIni {
public:
    TRegIni();
    ~TRegIni();

    QString filename; // the file last chosen in GetOpenFileName or GetSaveFileName

    QString ReadString(const QString &Section, const QString &Ident, const QString &Deflt,
                       TIniFile *ini = nullptr) const;
    void WriteString(const QString &Section, const QString &Ident, const QString &Value, TIniFile *ini = nullptr);
    int32_t ReadInteger(const QString &Section, const QString &Ident, int32_t Deflt, TIniFile *ini = nullptr) const;
    void WriteInteger(const QString &Section, const QString &Ident, int32_t Value, TIniFile *ini = nullptr);
    bool ReadBool(const QString &Section, const QString &Ident, bool Deflt, TIniFile *ini = nullptr) const;
    void WriteBool(const QString &Section, const QString &Ident, bool Value, TIniFile *ini = nullptr);
    float ReadFloat(const QString &Section, const QString &Ident, float Deflt, TIniFile *ini = nullptr) const;
    void WriteFloat(const QString &Section, const QString &Ident, float Value, TIniFile *Ini = nullptr);

    void WriteSection(const QString &Section, const QStringList &Str);
    void CopySection(const QString &st, const QString &sf);
    void SaveSecTOFile(TIniFile &inif, const QString &secname) const;
    void SaveValueToFile(TIniFile &Inif, const QString &secname, const QString &id, const QString &val) const;
    bool SaveToFile(const QString &filename);
    void LoadFromFile(const QString &filename);
    bool GetOpenFileName();
    bool GetSaveFileName();

    // The registry class's own operations that the rest of the program uses.
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    void ReadSections(QStringList &Sections) const;
    void ReadSection(const QString &Section, QStringList &Idents) const;
    void EraseSection(const QString &Section);
    void DeleteKey(const QString &Section, const QString &Ident);
};

// The one settings object of the program, live from the base services' start to their end.
extern TRegIni *RegIni;
// The program font, read from section "FONT" at start.
extern QFont *ProgFont;

void ReadFontSettings(const QString &section, QFont &font);
void WriteFontSettings(const QString &section, const QFont &font);
