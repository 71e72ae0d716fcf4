/*
 * Holds the settings of the technology module in globals and moves them between memory, text data
 * files and the key store behind RegIni. A loader reads the whole file into bytes, parses these
 * into local copies and assigns the globals only when the parse has succeeded, marking the file
 * sound or damaged; a saver builds its bytes in memory and hands them to SaveBytes, which will not
 * overwrite a damaged file unasked. Where a setting stands in both places the key is read after
 * the file and wins, so both must be written with the same value. The files are read by position,
 * so reader and writer must change together. The last part works out the columns of the text view
 * from key lists and MemoColOrder.
 */
#include "dt_techset.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "d_unicod.h"
#include "dt_datafile.h"
#include "dt_dopelem.h"
#include "dt_folders.h"
#include "dt_norm.h"
#include "dt_time.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <vector>

int32_t StitchUnit = 0;
int32_t StitchBasis = 5;
bool InitTimeOfNewOp = false;
bool UniqueOpNames = true;
bool PlaceTimeShown = true;
bool PlacePriceShown = true;
bool TotalInShift = false;
bool WordExportEnabled = false;
QString DefaultReportForm;
bool SeamLenSymmetry = true;
bool SeamLenPieceCount = true;
bool SeamLenBySeam = false;
int32_t OperCodeType = 0;
bool OperDivisionNew = false;
bool OperWordWrap = false;
bool AutoSaveOn = false;
float AutoSaveMinutes = 3.0f;

// May stay empty; LoadTechSettings tests it and calls it after the new font has been put into
// TechFont.
std::function<void(const QFont &)> TechViewFontHook;

namespace
{
// Serves both the initialisers of the four fonts below and InitWordFonts, so the state at start
// and the state after a reset agree.
TFont DefaultWordFont()
{
    TFont font;
    font.Charset = 1;
    font.Size = 8;
    font.Name = QStringLiteral("Courier New");
    font.Style = 0;
    return font;
}
} // namespace

TFont WordAddTxtFont = DefaultWordFont();
TFont WordMainTxtFont = DefaultWordFont();
TFont WordHeadTxtFont = DefaultWordFont();
TFont WordHeadTableFont = DefaultWordFont();
// 1 is landscape and 0 portrait, as the heading written above this value in the file says.
int32_t WordPageOrient = 1;
int32_t WordPaperWidth = 700;

namespace
{
const QString Sec = QStringLiteral("Technolog");

// The readers pass over these headings without comparing them. A block is found by its place in
// the file alone, so the text may vary but the number and order of the lines may not.
const QByteArray Set1Heading = "----------- Set1 ---------------";
const QByteArray Set2Heading = "----------- Set2 ---------------";
const QByteArray AddTxtHeading = "----------- AddTxtFont ---------------";
const QByteArray OrientHeading = "-----------PageOrient : 0-Portrait, 1-LandScape ---------------";
const QByteArray MainTxtHeading = "----------- MainTxtFont ---------------";
const QByteArray HeadTxtHeading = "----------- HeadTxtFont ---------------";
const QByteArray PaperWidthHeading = "----------- PaperWidth in point ---------------";
const QByteArray HeadTableHeading = "----------- HeadTableFont ---------------";

// SaveWorkInfo stores this number in the file next to the lines it counts; ParseWorkInfo uses the
// constant itself only for formats up to 217 and otherwise trusts the stored count.
constexpr int32_t WorkInfoReserveLines = 74;
// The number of elements taken when the first line of a template file holds no number.
constexpr int32_t DefaultTemplateCount = 80;

// Lines that a reader only passes over may be missing at the end of a file written by hand.
void SkipLines(TDataReader &in, int32_t n)
{
    for (int32_t i = 0; i < n && !in.Failed() && !in.Eof(); ++i)
        in.Line();
}

// The number 3330 stands for format 333. Left as it is, it would pass tests such as v >= 338 in
// LoadPriceTable, and numbers would be read that the format does not have.
int32_t ReadVersion(TDataReader &in)
{
    const int32_t v = in.Int();
    return v == 3330 ? 333 : v;
}

// A file found damaged when it was read is written over only when the user says so; kept so, it is no
// failure. Every other failure is told here, once, with the file and the system's reason.
bool SaveBytes(const QString &name, const QByteArray &bytes)
{
    // A refusal gives false without an error box, yet callers still skip what follows the write,
    // such as the keys in SaveTechSettings.
    if (!name.isEmpty() && !MayWriteOver(name))
        return false;
    // An empty name passes over both tests and ends at the error box. The case of the name is
    // resolved here, so callers pass it as they build it.
    if (!name.isEmpty() && SafeSave(ResolveCase(name), bytes))
        return true;
    ShowWriteError(TrimStr(name));
    return false;
}

// Without a key store the default comes back, so the loaders also work when RegIni is null. A
// caller that passes the current value keeps the setting when the key is absent; one that passes a
// constant resets it.
int32_t KeyInt(const QString &key, int32_t deflt)
{
    return RegIni ? RegIni->ReadInteger(Sec, key, deflt) : deflt;
}
bool KeyBool(const QString &key, bool deflt)
{
    return RegIni ? RegIni->ReadBool(Sec, key, deflt) : deflt;
}
QString KeyStr(const QString &key, const QString &deflt)
{
    return RegIni ? RegIni->ReadString(Sec, key, deflt) : deflt;
}
float KeyFloat(const QString &key, float deflt)
{
    return RegIni ? RegIni->ReadFloat(Sec, key, deflt) : deflt;
}
// The clamp comes before the narrowing: a stored 256 becomes 255 and a stored -1 becomes 0, where
// a bare cast would give 0 and 255.
uint8_t KeyUnit(const QString &key, int32_t deflt)
{
    return uint8_t(ClampI(KeyInt(key, deflt), 0, 255));
}

// A folder key holds a Windows or a local path; a blank value would make every file name relative, so it
// leaves the folder as it is.
void ReadFolderKey(const QString &key, QString &folder)
{
    // The present folder is the default, so an absent key changes nothing but the form of the
    // path. The separator added below is needed because file names are joined to the folder by
    // plain concatenation.
    const QString value = LocalPath(TrimStr(KeyStr(key, folder)));
    if (!value.isEmpty())
        folder = AddBackslash(value);
}

// Fifty switches as ten lines of five. Switch n stands on line n / 5 at place n % 5, both from
// zero: switch 15 opens the fourth line.
void WriteTechSetBlock(TDataWriter &out, const QByteArray &heading, const TSet1 &set)
{
    out.Text(QString::fromLatin1(heading)).Ln();
    for (int32_t line = 0; line < 10; ++line) {
        for (int32_t k = 0; k < 5; ++k)
            out.I(set[std::size_t(line * 5 + k)] ? 1 : 0, 8);
        out.Ln();
    }
}

// Overwrites the set as it goes, so on damage it is left half changed. Callers pass a copy and
// test in.Failed() before they use it.
void ReadTechSetBlock(TDataReader &in, TSet1 &set)
{
    in.Line();
    for (int32_t line = 0; line < 10; ++line) {
        in.NumLine();
        for (int32_t k = 0; k < 5; ++k)
            set[std::size_t(line * 5 + k)] = in.Int() != 0;
    }
}

// Without a TechFont this still gives a usable font, so that SaveTechSettings can write its font
// records and keys.
TFont CurrentTechFont()
{
    if (TechFont)
        return TFont::FromQFont(*TechFont);
    TFont font;
    font.Name = QStringLiteral("Courier New");
    return font;
}

// Runs parallel to WordFonts: the section at index i belongs to the font at index i, and both save
// and load walk the two arrays together.
const QString WordFontSections[4] = {QStringLiteral("TechAddTxtFont"), QStringLiteral("TechMainTxtFont"),
                                     QStringLiteral("TechHeadTxtFont"), QStringLiteral("TechHeadTableFont")};
TFont *const WordFonts[4] = {&WordAddTxtFont, &WordMainTxtFont, &WordHeadTxtFont, &WordHeadTableFont};

// Gives word n, counted from 1, of the stored list. Without the key the defaults are formatted and
// split again, which yields default n; a list with fewer than n words gives an empty string.
// Callers turn to the built-in default when the word does not convert.
QString ColumnListWord(const QString &key, const TMemoColValues &defaults, int32_t n)
{
    const QString list = KeyStr(key, FormatColumnList(defaults));
    const QStringList words = list.split(u',');
    return n <= words.size() ? words[n - 1] : QString();
}

} // namespace

// The orientation and width repeat the initialisers of the globals, so a changed default has to be
// changed in both places.
void InitWordFonts()
{
    for (TFont *font : WordFonts)
        *font = DefaultWordFont();
    WordPageOrient = 1;
    WordPaperWidth = 700;
}

// ---- names ----------------------------------------------------------------------------------------------

QString GetTechSetFileName()
{
    // Plain concatenation: WorkDir has to end with a separator here and in the names below.
    return WorkDir + QStringLiteral("dTechSet.dat");
}

QString GetWordFontsFileName()
{
    return WorkDir + QStringLiteral("dTWFonts.dat");
}

QString GetWorkInfoFileName()
{
    return WorkDir + QStringLiteral("dWrkInf.dat");
}

// Lies in TechDBFolder, as the price table and the time steps do, not in WorkDir. LoadWorkInfo may
// move that folder through its key, so these files are to be loaded after it.
QString GetWorkersFileName()
{
    return TechDBFolder + QStringLiteral("dWorkers.dat");
}

QString GetPriceTableFileName()
{
    return TechDBFolder + QStringLiteral("dPrcTab.dat");
}

QString GetTimeStepsFileName()
{
    return TechDBFolder + QStringLiteral("dStpsT.dat");
}

QString GetTechPictFolder()
{
    return WorkDir + QStringLiteral("TECHPICT.$/");
}

QString GetOperSeparatorFileName()
{
    return WorkDir + QStringLiteral("oper_separator.dat");
}

QString GetTitleBeginFileName()
{
    return LocalPath(KeyStr(QStringLiteral("TitBeg"), DepositoryDir + QStringLiteral("w_Rt_b.TXT")));
}

QString GetTitleEndFileName()
{
    return LocalPath(KeyStr(QStringLiteral("TitEnd"), DepositoryDir + QStringLiteral("w_Rt_e.TXT")));
}

// ---- settings and the switch file -----------------------------------------------------------------------

bool ReadTechSetFile()
{
    const QString name = GetTechSetFileName();
    QByteArray bytes;
    bool missing = false;
    // Without the file node headers and operations are shown; a file that could not be read leaves every
    // switch as it was.
    if (!TDataReader::ReadExistingFile(name, bytes, missing)) {
        // A missing file is not reported: false with no message, and switches 15 and 16 set in
        // memory.
        if (missing)
            TechSet1[15] = TechSet1[16] = true;
        return false;
    }
    TDataReader in(bytes);
    // Copies take the parse, so a file that breaks off in the second block does not leave the
    // first one applied.
    TSet1 set1 = TechSet1, set2 = TechSet2;
    set1[15] = set1[16] = true;
    ReadTechSetBlock(in, set1);
    // Set after the block was read, so switch 5 is on whatever the file holds for it.
    set1[5] = true;
    ReadTechSetBlock(in, set2);
    if (in.Failed()) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    TechSet1 = set1;
    TechSet2 = set2;
    return true;
}

// The result of the file is not looked at; the keys are read in any case. An absent key puts the
// three time units back to seconds, StitchUnit to 0 and the three seam options to their constants,
// while the settings that pass their own value as default keep it.
void LoadTechSettings()
{
    ReadTechSetFile();
    TimeUnitMain = KeyUnit(QStringLiteral("tchtime"), TimeUnitSeconds);
    TimeFormatMain = KeyStr(QStringLiteral("TF0"), TimeFormatMain);
    TimeUnitAlt = KeyUnit(QStringLiteral("tchtime1"), TimeUnitSeconds);
    TimeFormatAlt = KeyStr(QStringLiteral("TF1"), TimeFormatAlt);
    TimeUnitInput = KeyUnit(QStringLiteral("tchintime"), TimeUnitSeconds);
    StitchUnit = KeyInt(QStringLiteral("tchmoney"), 0);
    StitchBasis = KeyInt(QStringLiteral("nstezhkov"), StitchBasis);
    InitTimeOfNewOp = KeyBool(QStringLiteral("inittime"), InitTimeOfNewOp);
    UniqueOpNames = KeyBool(QStringLiteral("unicumname"), UniqueOpNames);
    PlaceTimeShown = KeyBool(QStringLiteral("uchtime"), PlaceTimeShown);
    PlacePriceShown = KeyBool(QStringLiteral("uchmoney"), PlacePriceShown);
    TotalInShift = KeyBool(QStringLiteral("totalinshift"), TotalInShift);
    // The Word export speaks the first language only.
    WordExportEnabled = KeyBool(QStringLiteral("MSWord"), false) && ReadLanguage() == 0;
    DefaultReportForm =
        LocalPath(KeyStr(QStringLiteral("FRForm1"), DepositoryDir + QStringLiteral("krvtech_f1_ru")));
    SeamLenSymmetry = KeyBool(QStringLiteral("clcsym"), true);
    SeamLenPieceCount = KeyBool(QStringLiteral("clcndet"), true);
    SeamLenBySeam = KeyBool(QStringLiteral("clcsew"), false);
    OperCodeType = KeyInt(QStringLiteral("opercodetype"), OperCodeType);
    OperDivisionNew = KeyBool(QStringLiteral("operdivisionnew"), OperDivisionNew);

    // The font is changed in place and only then shown to the hook, which therefore sees the new
    // values in TechFont as well as in its argument.
    if (TechFont) {
        TFont font = TFont::FromQFont(*TechFont);
        ReadFontSettings(QStringLiteral("FONT"), font);
        *TechFont = font.ToQFont();
        if (TechViewFontHook)
            TechViewFontHook(*TechFont);
    }
}

// The file goes first and the keys follow only when it was written, so a failed or refused write
// leaves the stored keys as they were too.
bool SaveTechSettings()
{
    const TFont font = CurrentTechFont();
    // The builder receives the Unicode flag and starts a fresh writer from it, so it gives the
    // whole file for either value and can be run more than once.
    const QByteArray bytes = BuildDataFile([&](bool unicode) {
        TDataWriter out(unicode);
        WriteTechSetBlock(out, Set1Heading, TechSet1);
        WriteTechSetBlock(out, Set2Heading, TechSet2);
        // One font fills both records. ReadTechSetFile stops before them, because LoadTechSettings
        // takes the font from the FONT keys.
        WriteFontText(out, font);
        WriteFontText(out, font);
        return out.Bytes();
    });
    if (!SaveBytes(GetTechSetFileName(), bytes))
        return false;
    // Without a key store the file alone counts as a full save.
    if (!RegIni)
        return true;
    RegIni->WriteInteger(Sec, QStringLiteral("tchtime"), TimeUnitMain);
    RegIni->WriteInteger(Sec, QStringLiteral("tchtime1"), TimeUnitAlt);
    RegIni->WriteString(Sec, QStringLiteral("TF0"), TimeFormatMain);
    RegIni->WriteString(Sec, QStringLiteral("TF1"), TimeFormatAlt);
    RegIni->WriteInteger(Sec, QStringLiteral("tchintime"), TimeUnitInput);
    RegIni->WriteInteger(Sec, QStringLiteral("tchmoney"), StitchUnit);
    RegIni->WriteBool(Sec, QStringLiteral("inittime"), InitTimeOfNewOp);
    RegIni->WriteBool(Sec, QStringLiteral("unicumname"), UniqueOpNames);
    RegIni->WriteBool(Sec, QStringLiteral("uchtime"), PlaceTimeShown);
    RegIni->WriteBool(Sec, QStringLiteral("uchmoney"), PlacePriceShown);
    RegIni->WriteInteger(Sec, QStringLiteral("nstezhkov"), StitchBasis);
    RegIni->WriteBool(Sec, QStringLiteral("MSWord"), WordExportEnabled);
    RegIni->WriteBool(Sec, QStringLiteral("clcsym"), SeamLenSymmetry);
    RegIni->WriteBool(Sec, QStringLiteral("clcndet"), SeamLenPieceCount);
    RegIni->WriteBool(Sec, QStringLiteral("clcsew"), SeamLenBySeam);
    RegIni->WriteString(Sec, QStringLiteral("FRForm1"), DefaultReportForm);
    RegIni->WriteBool(Sec, QStringLiteral("totalinshift"), TotalInShift);
    RegIni->WriteBool(Sec, QStringLiteral("operdivisionnew"), OperDivisionNew);
    // The settings keep a colour and a character set that the platform font has no place for.
    TFont stored = font;
    ReadFontSettings(QStringLiteral("FONT"), stored);
    stored.Name = font.Name;
    stored.Size = font.Size;
    stored.Style = font.Style;
    WriteFontSettings(QStringLiteral("FONT"), stored);
    return true;
}

// A record of three lines: character set and size, the name, and the style. ReadFontText takes
// them back in this order, and both the switch file and the Word font file are built from it.
void WriteFontText(TDataWriter &out, const TFont &font)
{
    out.I(font.Charset, 10).I(font.Size, 10);
    // A coded name is told by a flag after the size, which readers of the plain record pass over.
    if (out.Unicode())
        out.I(1, 3);
    out.Ln();
    out.S(font.Name);
    // The leading 1 is what marks the new style form: ReadFontText takes the second number as bits
    // when there is one, and the first as an old code when there is not. A line "1 2" goes through
    // BitsToFontStyle(2), a line "2" through OldCodeToFontStyle(2).
    out.I(1, 16).I(FontStyleToBits(TFontStyles::fromInt(font.Style)), 16).Ln();
}

// Changes font only when the whole record was read. The reader keeps its failed state afterwards,
// so a caller may also test that once at the end.
bool ReadFontText(TDataReader &in, TFont &font)
{
    // Starting from the caller's font keeps the fields that the record has no place for.
    TFont f = font;
    in.NumLine();
    f.Charset = uint8_t(ClampI(in.Int(), 0, 255));
    f.Size = in.Int();
    // Has to be known before the name is read, as it decides how the name is decoded. A line
    // without it belongs to a plain record.
    const bool unicode = in.More() && in.Int() != 0;
    f.Name = in.Str(unicode);
    in.NumLine();
    const int32_t first = in.Int();
    const TFontStyles style = in.More() ? BitsToFontStyle(in.Int()) : OldCodeToFontStyle(first);
    if (in.Failed())
        return false;
    f.Style = uint8_t(style.toInt());
    font = f;
    return true;
}

// The keys are written before the file and whatever becomes of it. Orientation and paper width
// have no key here and are stored in the file alone.
bool SaveWordFonts()
{
    for (int i = 0; i < 4; ++i)
        WriteFontSettings(WordFontSections[i], *WordFonts[i]);
    const QByteArray bytes = BuildDataFile([](bool unicode) {
        TDataWriter out(unicode);
        out.Text(QString::fromLatin1(AddTxtHeading)).Ln();
        WriteFontText(out, WordAddTxtFont);
        out.Text(QString::fromLatin1(OrientHeading)).Ln();
        out.I(WordPageOrient, 10).Ln();
        out.Text(QString::fromLatin1(MainTxtHeading)).Ln();
        WriteFontText(out, WordMainTxtFont);
        out.Text(QString::fromLatin1(HeadTxtHeading)).Ln();
        WriteFontText(out, WordHeadTxtFont);
        out.Text(QString::fromLatin1(PaperWidthHeading)).Ln();
        out.I(WordPaperWidth, 10).Ln();
        out.Text(QString::fromLatin1(HeadTableHeading)).Ln();
        WriteFontText(out, WordHeadTableFont);
        return out.Bytes();
    });
    return SaveBytes(GetWordFontsFileName(), bytes);
}

// A missing file gives false without a message and leaves the fonts as they are. The steps must
// mirror SaveWordFonts line by line, since a heading is merely skipped.
bool ReadWordFontsFile()
{
    const QString name = GetWordFontsFileName();
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing))
        return false;
    TDataReader in(bytes);
    TFont add = WordAddTxtFont, main = WordMainTxtFont, head = WordHeadTxtFont, table = WordHeadTableFont;
    in.Line();
    bool ok = ReadFontText(in, add);
    in.Line();
    in.NumLine();
    const int32_t orient = in.Int();
    in.Line();
    // The read stands to the left of the && so that it runs even after an earlier record failed;
    // the other way round it would be skipped.
    ok = ReadFontText(in, main) && ok;
    in.Line();
    ok = ReadFontText(in, head) && ok;
    in.Line();
    in.NumLine();
    const int32_t width = in.Int();
    in.Line();
    ok = ReadFontText(in, table) && ok;
    // ok covers the four font records; in.Failed() also covers the orientation and the width,
    // which are read outside them.
    if (!ok || in.Failed()) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    WordAddTxtFont = add;
    WordMainTxtFont = main;
    WordHeadTxtFont = head;
    WordHeadTableFont = table;
    WordPageOrient = orient;
    WordPaperWidth = width;
    return true;
}

// The fonts from the keys are laid over those of the file, and also apply when the file is missing
// or damaged. The result speaks of the file only.
bool LoadWordFonts()
{
    const bool read = ReadWordFontsFile();
    for (int i = 0; i < 4; ++i)
        ReadFontSettings(WordFontSections[i], *WordFonts[i]);
    return read;
}

// ---- work information -----------------------------------------------------------------------------------

namespace
{
// Lines 1 to the reserve lines of the file into w; false when damaged.
bool ParseWorkInfo(TDataReader &in, WkIR &w, float &shiftHours)
{
    // The four formats stand in fixed fields of six characters, so a format may begin with blanks.
    const QByteArray formats = in.Line();
    if (!DataStrSound(formats, false))
        return false;
    // Field i begins at byte i * 6, so the third format is bytes 12 to 17. A line that is too
    // short gives empty formats, not a failure.
    QString *const fields[4] = {&w.F1, &w.F2, &w.F3, &w.F4};
    for (int i = 0; i < 4; ++i)
        *fields[i] = TrimStr(FromAnsi(formats.mid(i * 6, 6)));
    // Kept as raw bytes for now: the flag that says how to decode it stands at the end of the next
    // line.
    const QByteArray sign = in.Line();

    in.NumLine();
    shiftHours = in.Real();
    // The number that SaveWorkInfo writes as 48 is passed over; it still has to be consumed to
    // reach the next one.
    in.Int();
    w.Char2Ln = in.Int();
    const int32_t v = ReadVersion(in);
    // The currency sign is coded when the flag after the format number says so.
    const bool unicode = in.More() && in.Int() != 0;
    if (in.Failed() || !DecodeDataStrInto(sign, unicode, w.RubSym))
        return false;
    // Before format 260 the stored sign is replaced, but only after it was decoded, so a damaged
    // sign still fails the file.
    if (v < 260)
        w.RubSym = QStringLiteral("@C1");
    // Zero counts as not set.
    if (w.Char2Ln == 0)
        w.Char2Ln = 48;

    // Up to format 275 these decimals rule and the formats of the first line are overwritten: APt1
    // = 2 gives F1 = "7.2". From 276 on the first line stands, and TF0x and TF1x keep the values w
    // came with.
    in.NumLine();
    w.APt1 = in.Int();
    w.Apt2 = in.Int();
    w.APt3 = ClampI(in.Int(), 0, MaxPriceDecimals);
    w.Apt4 = in.Int();
    if (v <= 275) {
        w.F1 = QStringLiteral("7.") + QString::number(w.APt1);
        w.TF0x = w.F1;
        w.F2 = QStringLiteral("7.") + QString::number(w.Apt2);
        w.TF1x = w.F2;
        w.F3 = QStringLiteral("7.") + QString::number(w.APt3);
        w.F4 = QStringLiteral("7.") + QString::number(w.Apt4);
    }

    in.NumLine();
    for (int32_t i = 1; i <= 20; ++i)
        w.WordFields[std::size_t(i)] = in.Int();
    // The third number is optional up to format 275 and ignored there. Later formats must have it,
    // so it is read without asking first, and just the value 1 turns roundup on.
    in.NumLine();
    w.WordPicSiz = in.Int();
    const int32_t reserve = in.Int();
    const int32_t x = in.More() || v > 275 ? in.Int() : 0;
    if (v > 275)
        w.roundup = x == 1;

    in.NumLine();
    w.SpaceStr = in.Int();
    w.SpaceOp = in.Int();
    w.SpaceNd = in.Int();
    // A smaller stored value is raised to 19.
    w.NumSymMach = std::max(in.Int(), int32_t(19));
    // The last test for damage. What follows is only passed over and may be missing, so it must
    // not count.
    if (in.Failed())
        return false;
    SkipLines(in, 1);
    // Formats up to 217 use the fixed count, later ones the stored one, with a negative count
    // taken as none. A count that is far too large does no harm, since SkipLines stops at the end
    // of the file.
    SkipLines(in, v <= 217 ? WorkInfoReserveLines : std::max(reserve, int32_t(0)));
    return true;
}
} // namespace

bool LoadWorkInfo()
{
    const QString name = GetWorkInfoFileName();
    QByteArray bytes;
    bool missing = false;
    bool read = TDataReader::ReadExistingFile(name, bytes, missing);
    // Without the file the defaults hold; a damaged one leaves the figures in memory as they are.
    if (missing)
        InitWorkInfo();
    if (read) {
        TDataReader in(bytes);
        // InitWorkInfo fills the global, so the defaults are fetched through it: the present
        // figures are put aside, the defaults copied to w, the figures put back. The parse then
        // starts from defaults, and WorkInfo changes only on success.
        const WkIR kept = WorkInfo;
        InitWorkInfo();
        WkIR w = WorkInfo;
        WorkInfo = kept;
        float shift = ShiftHours;
        read = ParseWorkInfo(in, w, shift);
        if (read) {
            WorkInfo = w;
            ShiftHours = shift;
            MarkFileSound(name);
        } else {
            ShowReadError(name);
            MarkFileDamaged(name);
        }
    }

    // The stored keys count even without the file: they carry the folders and the autosave of the program.
    if (TechDBFolder.isEmpty() || TechNodeFolder.isEmpty() || TechPicFolder.isEmpty()) {
        // SetDefaultTechFolders sets all three folders, so those already filled are saved and put
        // back. With only TechPicFolder blank, just that one ends up with its default.
        const QString db = TechDBFolder, nodes = TechNodeFolder, pics = TechPicFolder;
        SetDefaultTechFolders();
        if (!db.isEmpty())
            TechDBFolder = db;
        if (!nodes.isEmpty())
            TechNodeFolder = nodes;
        if (!pics.isEmpty())
            TechPicFolder = pics;
    }
    ReadFolderKey(QStringLiteral("TechDBDir"), TechDBFolder);
    ReadFolderKey(QStringLiteral("TechNodeDir"), TechNodeFolder);
    ReadFolderKey(QStringLiteral("TechPicDir"), TechPicFolder);
    // Grades index the price rows, which hold nine.
    MaxGrade = uint8_t(ClampI(KeyInt(QStringLiteral("NumberRazr"), MaxGrade), 1, MaxGrades));
    // From here on the keys override what the file has just given, the shift length, price formats
    // and currency sign among them; an absent key leaves the file's value.
    ShiftHours = KeyFloat(QStringLiteral("NormTime"), ShiftHours);
    OperWordWrap = KeyBool(QStringLiteral("OperWordWrap"), OperWordWrap);
    AutoSaveOn = KeyBool(QStringLiteral("autosave"), AutoSaveOn);
    AutoSaveMinutes = KeyFloat(QStringLiteral("autosavetime"), AutoSaveMinutes);
    WorkInfo.F3 = KeyStr(QStringLiteral("operpriceformat"), WorkInfo.F3);
    WorkInfo.F4 = KeyStr(QStringLiteral("operpricetotal"), WorkInfo.F4);
    WorkInfo.RubSym = KeyStr(QStringLiteral("valuta"), WorkInfo.RubSym);
    WorkInfo.OutFx = KeyStr(QStringLiteral("OUTF"), WorkInfo.OutFx);
    // Tells of the file alone: false can come with folders and keys that were read well.
    return read;
}

// The keys are written first and do not depend on the file. LoadWorkInfo prefers them, so a value
// changed in the file only would be overruled by its old key at the next start.
bool SaveWorkInfo()
{
    if (RegIni) {
        RegIni->WriteString(Sec, QStringLiteral("TechDBDir"), AddBackslash(TechDBFolder));
        RegIni->WriteString(Sec, QStringLiteral("TechNodeDir"), AddBackslash(TechNodeFolder));
        RegIni->WriteString(Sec, QStringLiteral("TechPicDir"), AddBackslash(TechPicFolder));
        RegIni->WriteInteger(Sec, QStringLiteral("NumberRazr"), MaxGrade);
        RegIni->WriteFloat(Sec, QStringLiteral("NormTime"), ShiftHours);
        RegIni->WriteBool(Sec, QStringLiteral("OperWordWrap"), OperWordWrap);
        RegIni->WriteBool(Sec, QStringLiteral("autosave"), AutoSaveOn);
        RegIni->WriteFloat(Sec, QStringLiteral("autosavetime"), AutoSaveMinutes);
        RegIni->WriteString(Sec, QStringLiteral("operpriceformat"), WorkInfo.F3);
        RegIni->WriteString(Sec, QStringLiteral("operpricetotal"), WorkInfo.F4);
        RegIni->WriteString(Sec, QStringLiteral("valuta"), WorkInfo.RubSym);
        RegIni->WriteString(Sec, QStringLiteral("OUTF"), WorkInfo.OutFx);
    }
    const WkIR &w = WorkInfo;
    // The lines must stay in step with ParseWorkInfo, which reads by position, and the format
    // number written here decides which branches it takes.
    const QByteArray bytes = BuildDataFile([&](bool unicode) {
        TDataWriter out(unicode);
        // A format wider than its field would shift the ones after it.
        for (const QString *f : {&w.F1, &w.F2, &w.F3, &w.F4})
            out.Text(PadLeftStr(TrimCut(*f, 6), 6));
        out.Ln();
        out.S(w.RubSym);
        out.R(ShiftHours, 9, 3).I(48, 8).I(w.Char2Ln, 8).I(TechSetFileVersion, 8);
        // The flag of a coded currency sign, which readers of the plain file pass over.
        if (unicode)
            out.I(1, 8);
        out.Ln();
        out.I(w.APt1, 8).I(w.Apt2, 8).I(w.APt3, 8).I(w.Apt4, 8).Ln();
        for (int32_t i = 1; i <= 20; ++i)
            out.I(w.WordFields[std::size_t(i)], 8);
        out.Ln();
        // The second number tells the reader how many lines follow the "C" line; the loop below
        // must write just as many. The closing 0 is not read back.
        out.I(w.WordPicSiz, 8).I(WorkInfoReserveLines, 8).I(w.roundup ? 1 : 0, 8).I(0, 8).Ln();
        out.I(w.SpaceStr, 8).I(w.SpaceOp, 8).I(w.SpaceNd, 8).I(w.NumSymMach, 8).Ln();
        out.Text(QStringLiteral("C")).Ln();
        for (int32_t i = 0; i < WorkInfoReserveLines; ++i)
            out.I(0, 8).I(0, 8).I(0, 8).I(0, 8).Ln();
        return out.Bytes();
    });
    return SaveBytes(GetWorkInfoFileName(), bytes);
}

// Asks the store at each call, so a format changed there counts without a new LoadWorkInfo.
// WorkInfo.F3 answers when there is no key or no store.
QString ReadOperPriceFormat()
{
    return KeyStr(QStringLiteral("operpriceformat"), WorkInfo.F3);
}

// ---- workers --------------------------------------------------------------------------------------------

bool SaveWorkers()
{
    // Created before the first string is written and asked after the last one, so that it covers
    // the whole file.
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    // Clamped here and for the workers below, because both counts index fixed tables from 1. The
    // clamped count is also the one stored, so it matches the blocks that follow.
    const int32_t count = std::clamp(BrigadeCount, 0, MaxBrigades);
    out.I(TechSetFileVersion, 7).Ln();
    out.I(out.Unicode() ? 1 : 0, 3).Ln();
    out.I(count, 10).Ln();
    for (int32_t b = 1; b <= count; ++b) {
        const Brgd &brigade = Brigades[std::size_t(b)];
        const int32_t workers = std::clamp(brigade.NumberWorkers, 0, MaxBrigadeWorkers);
        out.I(brigade.BrgdNumber, 10).Ln();
        out.EmptyLines(2);
        out.I(workers, 10).Ln();
        for (int32_t i = 1; i <= workers; ++i) {
            const PeopData &worker = brigade.Workers[std::size_t(i)];
            out.I(worker.KvalIf, 20).Ln();
            out.S(worker.Tabnum);
            out.S(worker.Name);
            out.EmptyLines(2);
        }
    }
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        // Has to live until the inner call returns, as it holds the Unicode mode on. The second
        // pass finds out.Unicode() true and cannot come here again; nothing has reached the disk
        // before it.
        const TUnicodeDataFile unicode;
        return SaveWorkers();
    }
    return SaveBytes(GetWorkersFileName(), out.Bytes());
}

bool LoadWorkers()
{
    const QString name = GetWorkersFileName();
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing)) {
        // No file holds no brigades; a file that cannot be read leaves the brigades in memory as they are.
        if (missing)
            ClearBrigades();
        // Also false for a missing file, although the brigades are then cleared as they should be;
        // the result alone does not tell the two cases apart.
        return false;
    }
    // Read into a table of its own, taken only when the whole file has been read.
    auto read = std::make_unique<Bgds>();
    // Covers every place of the table, not just those the file fills, so places beyond the stored
    // counts hold cleared workers when the table is taken over.
    for (Brgd &brigade : *read)
        for (PeopData &worker : brigade.Workers)
            ClearPeopData(worker);
    TDataReader in(bytes);
    in.Line();
    in.NumLine();
    // An empty flag line means plain strings. The flag is needed before the first number and name
    // are decoded.
    const bool unicode = in.More() ? in.Int() != 0 : false;
    in.NumLine();
    const int32_t count = in.Int();
    // The counts are checked before they index the tables. One out of range is damage here, not
    // something to clamp as in saving, because the lines after it could no longer be placed.
    bool ok = !in.Failed() && count >= 0 && count <= MaxBrigades;
    for (int32_t b = 1; ok && b <= count; ++b) {
        Brgd &brigade = (*read)[std::size_t(b)];
        in.NumLine();
        brigade.BrgdNumber = in.Int();
        SkipLines(in, 2);
        in.NumLine();
        brigade.NumberWorkers = in.Int();
        ok = !in.Failed() && brigade.NumberWorkers >= 0 && brigade.NumberWorkers <= MaxBrigadeWorkers;
        for (int32_t i = 1; ok && i <= brigade.NumberWorkers; ++i) {
            PeopData &worker = brigade.Workers[std::size_t(i)];
            in.NumLine();
            worker.KvalIf = in.Int();
            worker.Tabnum = in.Str(unicode);
            worker.Name = in.Str(unicode);
            SkipLines(in, 2);
            // Tested after each worker, so a file that breaks off ends both loops at once.
            ok = !in.Failed();
        }
    }
    if (!ok) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    Brigades = *read;
    BrigadeCount = count;
    return true;
}

// ---- price tables ---------------------------------------------------------------------------------------

bool SavePriceTable(prctb &table, const QString &name)
{
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    out.I(TechSetFileVersion, 7).I(MaxWorkKinds, 3).I(MaxGrades, 3).I(table.showsalary ? 1 : 0, 3);
    out.I(out.Unicode() ? 1 : 0, 3).Ln();
    // The file stores the name it is saved under; LoadPriceTable takes this string as the name of
    // the table.
    out.S(name);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        for (int32_t g = 1; g <= MaxGrades; ++g)
            out.R(table.p[k][g], 14, 8);
        out.Ln();
        out.EmptyLines(3);
    }
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        const TUnicodeDataFile unicode;
        return SavePriceTable(table, name);
    }
    if (!SaveBytes(name, out.Bytes()))
        return false;
    // Set only after the write, so a failed save leaves the table with its former name.
    table.Name = name;
    // A .dat table gets a twin of the same bytes: dPrcTab.dat is followed by dPrcTab.ptd. If just
    // the twin fails the result is false, though the table itself is stored and already carries
    // the new name.
    if (ExtNoDot(name).compare(QStringLiteral("dat"), Qt::CaseInsensitive) == 0)
        return SaveBytes(ChangeExt(name, QStringLiteral("ptd")), out.Bytes());
    return true;
}

bool LoadPriceTable(prctb &table, const QString &name)
{
    // The table is read into a copy of its own: one that cannot be read leaves the table as it was.
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing)) {
        // A missing table is reported, where the other loaders here pass a missing file in
        // silence.
        if (missing)
            ShowReadError(name);
        return false;
    }
    prctb t;
    InitPriceTable(t);
    t.Name = name;
    TDataReader in(bytes);
    in.NumLine();
    const int32_t v = ReadVersion(in);
    // Tested at once, since the number decides how the rest of the line is read.
    if (in.Failed()) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    // Only a warning: the table is read on in its older layout.
    if (v < 340)
        ShowWarning(TechMsg(QStringLiteral("T271"), QStringLiteral("The price table is of an old format")) +
                    QStringLiteral("!"));
    bool unicode = false;
    // From format 338 the line goes on with the two table sizes, the salary switch and, if
    // present, the Unicode flag. The sizes are passed over and the loops below use the program's
    // own, so changing MaxWorkKinds or MaxGrades would misread files already stored.
    if (v >= 338) {
        in.Int();
        in.Int();
        t.showsalary = in.Int() != 0;
        if (in.More())
            unicode = in.Int() != 0;
    }
    // Replaces the path set above, so a file that was copied or renamed loads with the name it was
    // saved under.
    t.Name = in.Str(unicode);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        in.NumLine();
        for (int32_t g = 1; g <= MaxGrades; ++g)
            t.p[k][g] = in.Real();
        SkipLines(in, 3);
    }
    if (in.Failed()) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    table = t;
    return true;
}

// ---- time steps -----------------------------------------------------------------------------------------

bool SaveTimeSteps()
{
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    const int32_t count = std::clamp(TimeStepCount, 0, MaxTimeSteps);
    out.I(TechSetFileVersion, 5).Ln();
    // The Unicode flag shares the line of the count, unlike the workers file, where it has a line
    // of its own before the count.
    out.I(count, 10).I(out.Unicode() ? 1 : 0, 3).Ln();
    for (int32_t i = 1; i <= count; ++i) {
        out.S(TimeSteps[std::size_t(i)].Name);
        out.R(TimeSteps[std::size_t(i)].time, 10, 3).Ln();
        out.EmptyLines(2);
    }
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        const TUnicodeDataFile unicode;
        return SaveTimeSteps();
    }
    return SaveBytes(GetTimeStepsFileName(), out.Bytes());
}

bool LoadTimeSteps()
{
    const QString name = GetTimeStepsFileName();
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing)) {
        // No file holds no steps; a file that cannot be read leaves the steps in memory as they are.
        if (missing)
            ClearTimeSteps();
        return false;
    }
    // Read into a table of its own, taken only when the whole file has been read.
    auto read = std::make_unique<std::array<stpr, MaxTimeSteps + 1>>();
    TDataReader in(bytes);
    in.Line();
    in.NumLine();
    const int32_t count = in.Int();
    // A line with the count alone is a plain file. Count and flag are read before the range test,
    // so a failure in either is caught there.
    const bool unicode = in.More() ? in.Int() != 0 : false;
    bool ok = !in.Failed() && count >= 0 && count <= MaxTimeSteps;
    for (int32_t i = 1; ok && i <= count; ++i) {
        stpr &step = (*read)[std::size_t(i)];
        step.Name = in.Str(unicode);
        in.NumLine();
        step.time = in.Real();
        SkipLines(in, 2);
        ok = !in.Failed();
    }
    if (!ok) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    MarkFileSound(name);
    TimeSteps = *read;
    TimeStepCount = count;
    return true;
}

// ---- additional-time templates --------------------------------------------------------------------------

bool SaveDopTimeFile(const QString &name, const DopTimeElements &elems)
{
    // The clamped count goes to both the first line and WriteDopTimeElems, so the file does not
    // promise more elements than it holds.
    const int32_t n = std::clamp(elems.n0, 0, MaxDopTimeElems);
    const TDataStrLossCheck check;
    TDataWriter out(DataFileUnicode());
    out.I(n).I(TechSetFileVersion, 7).I(out.Unicode() ? 1 : 0, 3).Ln();
    WriteDopTimeElems(out, elems, n);
    // A string that lost letters without the Unicode flag has the file written again with it.
    if (!out.Unicode() && check.Lost()) {
        const TUnicodeDataFile unicode;
        return SaveDopTimeFile(name, elems);
    }
    return SaveBytes(name, out.Bytes());
}

// A missing or unreadable file gives false with no message from here, and elems stays untouched.
bool LoadDopTimeFile(const QString &name, DopTimeElements &elems)
{
    QByteArray bytes;
    bool missing = false;
    if (!TDataReader::ReadExistingFile(name, bytes, missing))
        return false;
    TDataReader in(bytes);
    in.NumLine();
    int32_t count = DefaultTemplateCount;
    bool unicode = false;
    // An empty first line means 80 plain elements. A count without a format number gives version
    // 0, and a flag is believed only from format 342 on: "5 341 1" is read as plain, "5 342 1" as
    // Unicode.
    if (in.More()) {
        count = in.Int();
        const int32_t v = in.More() ? ReadVersion(in) : 0;
        if (v >= 342 && in.More())
            unicode = in.Int() != 0;
    }
    // Checked before any element is read, as the count drives the reading into a table of
    // MaxDopTimeElems.
    if (in.Failed() || count < 0 || count > MaxDopTimeElems) {
        ShowReadError(name);
        MarkFileDamaged(name);
        return false;
    }
    // Read into elements of their own: a template that cannot be read leaves elems as they were.
    DopTimeElements read;
    if (ReadDopTimeElems(in, read, count, unicode)) {
        MarkFileSound(name);
        elems = read;
        return true;
    }
    // A block that ends early has already been reported with the element it stopped at.
    if (in.Failed())
        ShowReadError(name);
    // Reached for both kinds of failure, so the file is marked even when the message was shown
    // elsewhere.
    MarkFileDamaged(name);
    return false;
}

// ---- the picture folder and text files ------------------------------------------------------------------

bool ResetTechPictFolder()
{
    // Every file of the folder goes, so it must be the picture cache of this work folder and nothing else.
    if (TrimStr(WorkDir).isEmpty())
        return false;
    const QFileInfo work(WorkDir);
    if (!work.isAbsolute() || !work.isDir())
        return false;
    // The canonical path has links and dots resolved, which makes the comparison with the cache's
    // parent below meaningful. An empty result or a root folder ends the call before anything is
    // touched.
    const QString workPath = work.canonicalFilePath();
    if (workPath.isEmpty() || QDir(workPath).isRoot())
        return false;
    const QString folder = ResolveCase(workPath + QStringLiteral("/TECHPICT.$"));
    const QFileInfo info(folder);
    // Asked again after ResolveCase: the folder must lie directly in the work folder and bear the
    // expected name, in whatever case it is spelled on disk.
    if (info.absolutePath() != workPath ||
        FileNamePart(folder).compare(QStringLiteral("TECHPICT.$"), Qt::CaseInsensitive) != 0)
        return false;
    // A link would lead the deletion into another folder, and a plain file of that name is no
    // cache.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        return false;
    if (info.exists()) {
        // Files only, hidden and system ones included; subfolders are not entered. A file that
        // cannot be removed does not stop the loop, it just makes the rmdir below fail.
        const QFileInfoList files =
            QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &f : files)
            QFile::remove(f.filePath());
        // A folder that still holds subfolders stays.
        QDir().rmdir(folder);
    }
    // Made anew only when the removal succeeded or there was none. The result says that the folder
    // is there, not that it is empty.
    if (!QFileInfo(folder).isDir())
        QDir().mkdir(folder);
    return QFileInfo(folder).isDir();
}

bool AppendTextFileLines(const QString &name, QStringList &list, int32_t &count)
{
    count = 0;
    const QString path = ResolveCase(name);
    QByteArray bytes;
    // No entry of that name counts as an empty text: true, with count 0. An entry that is not a
    // regular file or cannot be read or decoded gives false.
    if (!EntryAt(name))
        return true;
    if (!QFileInfo(path).isFile() || !TDataReader::ReadWholeFile(path, bytes))
        return false;
    QStringList lines;
    if (!DecodeTextFileLines(bytes, lines))
        return false;
    // Appended only after the whole file was decoded, so a failure leaves list as it was. count is
    // the number of lines added, not the length of list.
    list.append(lines);
    count = int32_t(lines.size());
    return true;
}

// ---- the column layout ----------------------------------------------------------------------------------

void ApplyFieldStructToSet1(const QString &text)
{
    if (text.isEmpty())
        return;
    // The use list is single-digit flags joined by commas: its digits stand at every other character.
    QString t = text.left(1);
    for (qsizetype i = 2; i < text.size(); i += 2)
        t += text[i];
    // Columns missing from the text count as shown, and the padding lets column 18 be indexed.
    // "1,1,1,0,1" becomes "11101" and then ones: column 4 turns switch 19 off, column 5 leaves 20
    // on, and so on for the rest. A value of two digits would shift the places after it.
    t = PadRightChar(t, u'1', 18);
    struct Link {
        int switchIndex;
        int column;
    };
    static const Link links[] = {{19, 4}, {20, 5},  {21, 11}, {22, 13}, {23, 14}, {27, 6},  {29, 7}, {30, 8},
                                 {31, 9}, {32, 10}, {33, 12}, {34, 17}, {44, 15}, {45, 16}, {46, 18}};
    for (const Link &link : links)
        TechSet1[std::size_t(link.switchIndex)] = t[link.column - 1] != u'0';
}

// Value n becomes word n - 1; element 0 of the array is not used. ParseColumnList is the reverse.
QString FormatColumnList(const TMemoColValues &values)
{
    QStringList words;
    for (int32_t n = 1; n <= MemoColumns; ++n)
        words.append(QString::number(values[std::size_t(n)]));
    return words.join(u',');
}

// Missing words and words that are no number become 0, and surplus words are ignored.
// GetMemoColWidth and GetMemoColPos instead take the built-in default for such a column.
void ParseColumnList(const QString &text, TMemoColValues &values)
{
    values.fill(0);
    const QStringList words = text.split(u',');
    for (int32_t n = 1; n <= MemoColumns && n <= words.size(); ++n) {
        int32_t v = 0;
        values[std::size_t(n)] = TextToInt(words[n - 1], v) ? v : 0;
    }
}

// Reads the key at each call, so a changed layout counts at once. A column outside 1 to
// MemoColumns has width 0, which the limits are not applied to.
int32_t GetMemoColWidth(int32_t n)
{
    if (n < 1 || n > MemoColumns)
        return 0;
    int32_t width = 0;
    if (!TextToInt(ColumnListWord(QStringLiteral("mfitemwidth"), MemoColWidthDef, n), width))
        width = MemoColWidthDef[std::size_t(n)];
    // Every line of the text is as wide as its columns: a width from a hand-edited or foreign settings file
    // must not make a rebuild write millions of blanks.
    return ClampI(width, MemoColWidthMin[std::size_t(n)], MemoColWidthMax[std::size_t(n)]);
}

// Joins two sources: the key says whether the column is used, MemoColOrder where it stands. 0
// means not shown, so positions count from 1.
int32_t GetMemoColPos(int32_t n)
{
    if (n < 1 || n > MemoColumns)
        return 0;
    int32_t use = 0;
    if (!TextToInt(ColumnListWord(QStringLiteral("mfitemuse"), MemoColUseDef, n), use))
        use = MemoColUseDef[std::size_t(n)];
    return use != 0 ? MemoColOrder[std::size_t(n)] : 0;
}

int32_t FindMemoColByPos(int32_t p)
{
    // Hidden columns may hold 0 in MemoColOrder, so without this test position 0 would find one of
    // them. If two columns share a position, the lower number is found.
    if (p <= 0)
        return 0;
    for (int32_t n = 1; n <= MemoColumns; ++n)
        if (MemoColOrder[std::size_t(n)] == p)
            return n;
    return 0;
}

int32_t MaxMemoColPos()
{
    // Starts at the second element because column numbers begin at 1 and element 0 is no column.
    return *std::max_element(MemoColOrder.begin() + 1, MemoColOrder.end());
}

// Renumbers the placed columns 1, 2, 3 and on without gaps; columns at 0 or below stay as they
// are. Orders 3, 0, 7, 3 become 1, 0, 3, 2: equal positions keep the order of their column
// numbers, which is why the sort is stable.
void CompactMemoColOrder()
{
    std::vector<int32_t> used;
    for (int32_t n = 1; n <= MemoColumns; ++n)
        if (MemoColOrder[std::size_t(n)] > 0)
            used.push_back(n);
    std::stable_sort(used.begin(), used.end(), [](int32_t a, int32_t b) {
        return MemoColOrder[std::size_t(a)] < MemoColOrder[std::size_t(b)];
    });
    // Numbers are given out only after the sort, since its comparison reads the same array.
    int32_t pos = 0;
    for (int32_t n : used)
        MemoColOrder[std::size_t(n)] = ++pos;
}
