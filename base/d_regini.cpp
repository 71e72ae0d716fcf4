/*
 * Keeps settings as text values in named sections, in a TRegistry or, when the caller passes one,
 * in a TIniFile. The typed reads and writes convert to and from that text, mostly on top of
 * ReadString and WriteString. Changes to the registry end in Written, whose failing_ flag links
 * one call to the next, and calls that write many values go through a RegistryBatch. Export and
 * import move sections to and from an INI file under escaped names. The font functions and the
 * damage message at the end reach the settings through the global RegIni and leave them alone
 * while it is null.
 */
#include "d_regini.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_dialogs.h"
#include "p_inifile.h"

#include <QFileInfo>

TRegIni *RegIni = nullptr;
TFont *ProgFont = nullptr;

namespace
{

// Batches of registry writes go to the file once, under one lock.
class RegistryBatch
{
public:
    explicit RegistryBatch(TRegistry &reg) : reg_(reg) { reg_.BeginUpdate(); }
    // Closes the batch when a function leaves without calling End, so BeginUpdate always gets its
    // EndUpdate. The result is lost on this path, so a caller that must report a failure calls
    // End.
    ~RegistryBatch()
    {
        if (!ended_)
            reg_.EndUpdate();
    }
    bool End()
    {
        // Set first so that the destructor does not call EndUpdate a second time.
        ended_ = true;
        return reg_.EndUpdate();
    }

private:
    TRegistry &reg_;
    bool ended_ = false;
};

// A settings file from another computer or user must not change who may use the program or unlock it.
bool ImportAllowed(const QString &section, const QString &ident)
{
    // "USERS" must match as a whole, "USER #" only as a beginning, so "user #3" is refused as
    // well. In "SETUP" just the idents named below are held back and its other values are
    // imported.
    if (section.compare(QStringLiteral("USERS"), Qt::CaseInsensitive) == 0 ||
        section.startsWith(QStringLiteral("USER #"), Qt::CaseInsensitive))
        return false;
    // The installation's password salt goes with the users' hashes: another one would lock every user out.
    return section.compare(QStringLiteral("SETUP"), Qt::CaseInsensitive) != 0 ||
           (ident.compare(QStringLiteral("LOCKPASS"), Qt::CaseInsensitive) != 0 &&
            ident.compare(QStringLiteral("DefaultLockPass"), Qt::CaseInsensitive) != 0 &&
            ident.compare(QStringLiteral("PassSalt"), Qt::CaseInsensitive) != 0);
}

// Request for both setup dialogs. Opening demands an existing file; saving asks before
// overwriting, which SaveToFile relies on because it clears the old contents.
TFileDialogRequest SetupFileRequest(bool save)
{
    TFileDialogRequest request;
    request.save = save;
    request.title = QStringLiteral("KORVANTI setup");
    request.defaultExt = QStringLiteral("krv");
    request.filter = AdminMsg(QStringLiteral("am74"), QStringLiteral("KORVANTI settings")) + u'|' +
                     AdminMsg(QStringLiteral("am75"), QStringLiteral("*.krv"));
    request.mustExist = !save;
    request.confirmOverwrite = save;
    return request;
}

} // namespace

TRegIni::TRegIni(const QString &registryFile) : reg_(registryFile) {}

TRegIni::~TRegIni() = default;

// Passes the result of a registry change through and shows the box only when a success turns into
// a failure. A success ends the run: fail, fail, success, fail shows a box for the first and the
// fourth.
bool TRegIni::Written(bool ok) const
{
    // One report for a run of failures: a settings dialog writing fifty values shows one box, not fifty.
    if (!ok && !failing_)
        ShowWriteError(reg_.FileName());
    failing_ = !ok;
    return ok;
}

QString TRegIni::ReadString(const QString &Section, const QString &Ident, const QString &Deflt,
                            TIniFile *ini) const
{
    if (ini)
        return ini->ReadString(Section, Ident, Deflt);
    QString value;
    return reg_.ReadValue(Section, Ident, value) ? value : Deflt;
}

bool TRegIni::WriteString(const QString &Section, const QString &Ident, const QString &Value, TIniFile *ini)
{
    // A failure in a given INI file is only returned: Written speaks for the settings file, so
    // neither its box nor failing_ is involved.
    if (ini)
        return ini->WriteString(Section, Ident, Value);
    return Written(reg_.WriteValue(Section, Ident, Value));
}

int32_t TRegIni::ReadInteger(const QString &Section, const QString &Ident, int32_t Deflt, TIniFile *ini) const
{
    if (ini)
        return ini->ReadInteger(Section, Ident, Deflt);
    QString text;
    int32_t n = 0;
    // A missing value and a text that is no integer both give the default, so the caller cannot
    // tell them apart.
    if (!reg_.ReadValue(Section, Ident, text) || !TextToInt(text, n))
        return Deflt;
    return n;
}

bool TRegIni::WriteInteger(const QString &Section, const QString &Ident, int32_t Value, TIniFile *ini)
{
    return WriteString(Section, Ident, QString::number(Value), ini);
}

bool TRegIni::ReadBool(const QString &Section, const QString &Ident, bool Deflt, TIniFile *ini) const
{
    return ReadInteger(Section, Ident, Deflt ? 1 : 0, ini) != 0;
}

bool TRegIni::WriteBool(const QString &Section, const QString &Ident, bool Value, TIniFile *ini)
{
    return WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"), ini);
}

float TRegIni::ReadFloat(const QString &Section, const QString &Ident, float Deflt, TIniFile *ini) const
{
    // The default is turned into text and parsed back like a stored value, so it comes back only
    // as exactly as FloatToShortText writes it.
    return ParseFloat(ReadString(Section, Ident, FloatToShortText(Deflt), ini));
}

bool TRegIni::WriteFloat(const QString &Section, const QString &Ident, float Value, TIniFile *Ini)
{
    return WriteString(Section, Ident, FloatToShortText(Value), Ini);
}

bool TRegIni::WriteSection(const QString &Section, const QStringList &Str)
{
    RegistryBatch batch(reg_);
    for (const QString &line : Str) {
        // Splits at the first "=", so "a=b=c" stores "b=c" under "a".
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0)
            reg_.WriteValue(Section, line.left(eq), line.mid(eq + 1));
    }
    // The results of the single writes are ignored; the end of the batch gives one result and so
    // at most one box.
    return Written(batch.End());
}

bool TRegIni::CopySection(const QString &st, const QString &sf)
{
    // The values are copied out before writing starts, so the loop does not depend on what the
    // writes change, even when st and sf are the same section. Idents that only st has stay.
    const auto values = reg_.SectionValues(sf);
    RegistryBatch batch(reg_);
    for (const auto &[ident, value] : values)
        reg_.WriteValue(st, ident, value);
    return Written(batch.End());
}

bool TRegIni::SaveSecTOFile(TIniFile &inif, const QString &secname) const
{
    // Names go escaped: an INI line would cut a name at "=", drop its end blanks, or take it for a section
    // or a comment.
    const QString section = EscapeSettingName(secname);
    inif.BeginUpdate();
    for (const auto &[ident, value] : reg_.SectionValues(secname))
        inif.WriteString(section, EscapeSettingName(ident), value);
    return inif.EndUpdate();
}

bool TRegIni::SaveValueToFile(TIniFile &Inif, const QString &secname, const QString &id,
                              const QString &val) const
{
    // When the settings lack the value, val is written in its place, so the file gets a line
    // either way.
    return Inif.WriteString(EscapeSettingName(secname), EscapeSettingName(id), ReadString(secname, id, val));
}

bool TRegIni::SaveToFile(const QString &filename)
{
    TIniFile ini(filename);
    ini.BeginUpdate();
    // The user agreed to replace the file: sections of an older export must not come back on import.
    ini.Clear();
    // Each section's own result is dropped; the EndUpdate that closes the outer update answers for
    // the whole export.
    for (const QString &section : reg_.SectionNames())
        SaveSecTOFile(ini, section);
    return ini.EndUpdate();
}

bool TRegIni::LoadFromFile(const QString &filename)
{
    if (!QFileInfo(filename).isFile())
        return true;
    TIniFile ini(filename);
    QStringList sections, idents;
    ini.ReadSections(sections);
    RegistryBatch batch(reg_);
    for (const QString &section : sections) {
        ini.ReadSection(section, idents);
        for (const QString &ident : idents) {
            // ImportAllowed has to see the unescaped names, since those are what gets written. The
            // INI file is still asked with the escaped ones, under which it holds the value.
            const QString name = UnescapeSettingName(ident), group = UnescapeSettingName(section);
            if (ImportAllowed(group, name))
                reg_.WriteValue(group, name, ini.ReadString(section, ident, QString()));
        }
    }
    return Written(batch.End());
}

bool TRegIni::GetOpenFileName()
{
    QString chosen;
    // On cancel, filename keeps the earlier choice.
    if (!DialogService().FileDialog(SetupFileRequest(false), chosen))
        return false;
    filename = chosen;
    return true;
}

bool TRegIni::GetSaveFileName()
{
    QString chosen;
    if (!DialogService().FileDialog(SetupFileRequest(true), chosen))
        return false;
    filename = chosen;
    return true;
}

bool TRegIni::SectionExists(const QString &Section) const
{
    return reg_.SectionExists(Section);
}

bool TRegIni::ValueExists(const QString &Section, const QString &Ident) const
{
    return reg_.ValueExists(Section, Ident);
}

void TRegIni::ReadSections(QStringList &Sections) const
{
    Sections = reg_.SectionNames();
}

void TRegIni::ReadSection(const QString &Section, QStringList &Idents) const
{
    Idents = reg_.ValueNames(Section);
}

bool TRegIni::EraseSection(const QString &Section)
{
    return Written(reg_.EraseSection(Section));
}

bool TRegIni::DeleteKey(const QString &Section, const QString &Ident)
{
    return Written(reg_.DeleteValue(Section, Ident));
}

void NameDamagedSettings()
{
    if (!RegIni)
        return;
    const TRegistryDamage damage = RegIni->Registry().Damage();
    if (damage.kind == TRegistryDamage::None)
        return;
    const QString text = SubstStr(SysMsg(QStringLiteral("cm011")), RegIni->Registry().FileName()) + u'\n';
    if (damage.kind == TRegistryDamage::Unreadable) {
        ShowError(text + FileErrorReason(damage.error, QString()));
        return;
    }
    const QString line = damage.kind == TRegistryDamage::NotText
                             ? SysMsg(QStringLiteral("cmerrnottext"),
                                      QStringLiteral("line %s holds bytes that are no UTF-8 text"))
                             : SysMsg(QStringLiteral("cmerrstraycr"),
                                      QStringLiteral("line %s holds a carriage return that ends no line"));
    ShowError(
        text +
        SubstStr(SysMsg(QStringLiteral("cmerrreason"), QStringLiteral("Reason: %s")),
                 SubstStr(line, QString::number(damage.line))) +
        u'\n' +
        SysMsg(QStringLiteral("cmsettingskept"),
               QStringLiteral("The other lines are read. The damaged lines stay in the file as they are, "
                              "also when a setting is changed.")));
}

// ---- fonts ---------------------------------------------------------------------------------------------

TFont TFont::FromQFont(const QFont &font)
{
    TFont f;
    f.Name = font.family();
    // Qt answers -1 for a font sized in pixels; the record then keeps its default of 8 points.
    if (font.pointSize() > 0)
        f.Size = font.pointSize();
    f.Style = (font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
              (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0);
    return f;
}

QFont TFont::ToQFont() const
{
    QFont font;
    if (!Name.isEmpty())
        font.setFamily(Name);
    // Qt rejects point sizes of 0 or less, so such a record keeps the size of the application's
    // default font, as an empty name keeps its family.
    if (Size > 0)
        font.setPointSize(Size);
    font.setBold(Style & fsBold);
    font.setItalic(Style & fsItalic);
    font.setUnderline(Style & fsUnderline);
    font.setStrikeOut(Style & fsStrikeOut);
    return font;
}

void ReadFontSettings(const QString &section, TFont &font)
{
    if (!RegIni)
        return;
    font.Name = RegIni->ReadString(section, QStringLiteral("name"), font.Name);
    font.Size = RegIni->ReadInteger(section, QStringLiteral("size"), font.Size);
    // Only the low 8 bits are kept: a stored 257 becomes 1.
    font.Charset = uint8_t(RegIni->ReadInteger(section, QStringLiteral("charset"), font.Charset));
    font.Color = RegIni->ReadInteger(section, QStringLiteral("color"), font.Color);
    const int32_t style = RegIni->ReadInteger(section, QStringLiteral("style"), -1);
    // Unknown bits are dropped: 21 becomes 5, bold and underlined. A style text that is no number
    // reads as -1 and changes nothing.
    if (style >= 0)
        font.Style = uint8_t(style & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
}

void WriteFontSettings(const QString &section, const TFont &font)
{
    // Sections compare without regard to case, so "font" is the program font's section too.
    if (ProgFont && section.compare(QStringLiteral("FONT"), Qt::CaseInsensitive) == 0)
        *ProgFont = font;
    if (!RegIni)
        return;
    RegIni->WriteString(section, QStringLiteral("name"), font.Name);
    RegIni->WriteInteger(section, QStringLiteral("size"), font.Size);
    RegIni->WriteInteger(section, QStringLiteral("charset"), font.Charset);
    RegIni->WriteInteger(section, QStringLiteral("style"), font.Style);
    RegIni->WriteInteger(section, QStringLiteral("color"), font.Color);
}
