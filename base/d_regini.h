// The settings store TRegIni over the per-user settings key, with export and import (application base).
#pragma once

#include "p_registry.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>

class TIniFile;

// A section is a subkey of HKEY_CURRENT_USER\KORVANTI, an ident a value in it, every value stored as text:
// integers in decimal, Booleans "1"/"0", floating-point numbers as FloatToShortText makes them.
// When an INI object is given, the call goes to that file instead and the settings key is not touched.
// Writes answer false when the settings could not be written; the first failure of a run of failures is also
// shown in the write-error box with the settings file's name.
class TRegIni
{
public:
    explicit TRegIni(const QString &registryFile = RegistryFileName());
    ~TRegIni();
    TRegIni(const TRegIni &) = delete;
    TRegIni &operator=(const TRegIni &) = delete;

    QString filename; // the file last chosen in GetOpenFileName or GetSaveFileName

    QString ReadString(const QString &Section, const QString &Ident, const QString &Deflt,
                       TIniFile *ini = nullptr) const;
    bool WriteString(const QString &Section, const QString &Ident, const QString &Value,
                     TIniFile *ini = nullptr);
    int32_t ReadInteger(const QString &Section, const QString &Ident, int32_t Deflt,
                        TIniFile *ini = nullptr) const;
    bool WriteInteger(const QString &Section, const QString &Ident, int32_t Value, TIniFile *ini = nullptr);
    bool ReadBool(const QString &Section, const QString &Ident, bool Deflt, TIniFile *ini = nullptr) const;
    bool WriteBool(const QString &Section, const QString &Ident, bool Value, TIniFile *ini = nullptr);
    // A stored text that is not a number gives 0 and leaves ConvError at -2.
    float ReadFloat(const QString &Section, const QString &Ident, float Deflt, TIniFile *ini = nullptr) const;
    bool WriteFloat(const QString &Section, const QString &Ident, float Value, TIniFile *Ini = nullptr);

    // Lines "ident=value"; lines without "=" are skipped, nothing is deleted.
    bool WriteSection(const QString &Section, const QStringList &Str);
    bool CopySection(const QString &st, const QString &sf);
    bool SaveSecTOFile(TIniFile &inif, const QString &secname) const;
    bool SaveValueToFile(TIniFile &Inif, const QString &secname, const QString &id, const QString &val) const;
    // Export: the file is replaced by every section of the settings key. An INI line cannot hold a line break
    // (it is exported as a blank).
    bool SaveToFile(const QString &filename);
    // Import: every value of the file is written into the settings; others stay. Program users, their
    // passwords and the lock password ("USERS", "USER #"n, "SETUP"/"LOCKPASS" and "DefaultLockPass") are
    // never imported. A missing file imports nothing.
    bool LoadFromFile(const QString &filename);
    bool GetOpenFileName();
    bool GetSaveFileName();

    // The registry class's own operations that the rest of the program uses.
    bool SectionExists(const QString &Section) const;
    bool ValueExists(const QString &Section, const QString &Ident) const;
    void ReadSections(QStringList &Sections) const;
    void ReadSection(const QString &Section, QStringList &Idents) const;
    bool EraseSection(const QString &Section);
    bool DeleteKey(const QString &Section, const QString &Ident);

    // The settings key itself (recheck interval, explicit reload, batches of writes).
    TRegistry &Registry() { return reg_; }

private:
    bool Written(bool ok) const;

    TRegistry reg_;
    mutable bool failing_ = false;
};

// ---- fonts ---------------------------------------------------------------------------------------------

// The font properties the settings keep. A QFont has no colour or character set, so the program keeps this
// record and makes a QFont of it where text is drawn.
constexpr uint8_t fsBold = 1;
constexpr uint8_t fsItalic = 2;
constexpr uint8_t fsUnderline = 4;
constexpr uint8_t fsStrikeOut = 8;

struct TFont {
    QString Name;
    int32_t Size = 8;    // points
    uint8_t Charset = 1; // DEFAULT_CHARSET
    int32_t Color = 0;   // Windows colour value, red in the low byte
    uint8_t Style = 0;   // fsBold | fsItalic | fsUnderline | fsStrikeOut

    // The platform's font (name, size, style); character set and colour keep their defaults.
    static TFont FromQFont(const QFont &font);
    QFont ToQFont() const;
    bool operator==(const TFont &) const = default;
};

// The one settings object of the program, live from the base services' start to their end.
extern TRegIni *RegIni;
// The read error naming RegIni's file with why, when the start found it no sound settings file
// (TRegistryDamage); the program shows it once, at its start.
void NameDamagedSettings();
// The program font, read from section "FONT" at start.
extern TFont *ProgFont;

// Keys "name", "size", "charset", "color" (each defaulting to the font's own) and "style" (default -1: a
// negative style keeps the font's style, 0 or more replaces it by exactly those bits).
void ReadFontSettings(const QString &section, TFont &font);
// Writes the five keys; writing section "FONT" first makes the font the program font.
void WriteFontSettings(const QString &section, const TFont &font);
