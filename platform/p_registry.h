// The per-user settings key HKEY_CURRENT_USER\KORVANTI as a text file shared by the suite's programs
// (platform stand-in for the registry).
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

// $KORVANTI_REGISTRY when set, otherwise $XDG_CONFIG_HOME/KORVANTI/registry.ini (~/.config when unset).
QString RegistryFileName();

// A section or value name as an INI line can hold it, escaped as the settings file escapes names, but with
// "=", "]" and a leading "[" or ";" as "\xHH" so that INI readers do not split at them; exports of the
// settings write names so, and imports read them back with UnescapeSettingName.
QString EscapeSettingName(const QString &name);
QString UnescapeSettingName(const QString &text);

// What makes a settings file no sound one, as a read found it: a file that cannot be opened (the system's
// error number), or the first line (1-based) that holds bytes that are no UTF-8 text or a carriage return
// that ends no line. The lines around it are read as they stand; a value that is no number where a number
// is wanted is no damage of the file.
struct TRegistryDamage {
    enum Kind { None, Unreadable, NotText, StrayReturn } kind = None;
    int line = 0;
    int error = 0;
};

// A section stands for a subkey of the settings key, a value for a named value in it; the section "" is the
// key itself. Names compare without regard to case and keep the case they were created with; sections and
// values keep their creation order. Every value is text, and any text survives the file.
//
// Reads come from memory. The file is checked for another writer's change at most once per recheck interval,
// so that a read costs a hash lookup. A write takes the advisory lock beside the file, re-reads it, changes
// only what it was asked to and renames a new file into place: programs sharing the file lose none of each
// other's values, and for one value the last writer wins; every line a write does not change keeps its bytes
// (a comment, a line damaged by hand), so a write that changes no value leaves the file as it is. Writes
// answer false when the file could not be written (or the existing one could not be read); memory then holds
// what the file holds. All calls come from one thread.
class TRegistry
{
public:
    explicit TRegistry(const QString &fileName = RegistryFileName());
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    QString FileName() const;
    // What the last read of the file found wrong with it.
    TRegistryDamage Damage() const;

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &name) const;
    // True and the value's text when the value exists; value is left alone otherwise.
    bool ReadValue(const QString &section, const QString &name, QString &value) const;
    // The subkeys of the settings key, in creation order.
    QStringList SectionNames() const;
    QStringList ValueNames(const QString &section) const;
    // Names and texts of a section's values, in creation order.
    std::vector<std::pair<QString, QString>> SectionValues(const QString &section) const;

    // Creates the section when missing (an empty subkey).
    bool CreateSection(const QString &section);
    // Creates the section when missing and writes the value.
    bool WriteValue(const QString &section, const QString &name, const QString &value);
    bool DeleteValue(const QString &section, const QString &name);
    bool EraseSection(const QString &section);

    // Writes between these two go to the file together, under one lock, at the outermost EndUpdate; reads in
    // between see them at once.
    void BeginUpdate();
    bool EndUpdate();

    // Picks up another writer's change now instead of at the next recheck.
    void Reload();
    // Milliseconds between two looks at the file's stamp on reads (150 at first; 0 looks on every read).
    void SetRecheckInterval(int milliseconds);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
