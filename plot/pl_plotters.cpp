/*
 * Keeps the plotter connections in the settings store and fills their gaps from a fixed model
 * table. Reading goes in layers: ReadPlotterParams takes the model code, SetPlotTypeDefaults puts
 * that model's values into the record, and ReadPlotterSection lets stored values override them.
 * Writing mirrors this and also stores the text under which the plotter is listed, because the
 * list is filled from those texts and not from the records. Plotters are numbered from 1, while
 * the default plotter is also kept as an index from 0.
 */
#include "pl_plotters.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QDir>

#include <algorithm>

namespace
{

// One row of the model table, found by its position, which is the model code. Rows must therefore
// never be reordered or removed: stored settings hold the code, and the tests at the end of the
// file name codes 1, 51 and 58 directly.
struct PlotModel {
    const char16_t *ident;
    const char16_t *name;
    bool offered;
    const char16_t *comIni;
    int32_t maxX;
    int32_t maxY;
    UsePortType ports;
};

// The models this program knows, by code. The leading blanks of some names sort them first in the lists.
constexpr std::array<PlotModel, PlotModelLast + 1> Models = {{
    {u"No", u"  Не используется", false, u"", 0, 0, NoPort},
    {u"WINDOWS", u" Драйвер Windows", true, u"", 0, 0, NoPort},
    {u"GR1600", u"ГР-1600 (ОКБМ, Витебск)", true, u"9600,N,8,1", 1600, 900, OnlyCom},
    {u"DMP160", u"DMP-160 (Summagraphics)", false, u"9600,E,7,2", 2500, 900, OnlyCom},
    {u"XP300", u"Mutoh XP-300", true, u"9600,E,7,1", 4790, 900, COMLPT},
    {u"JOKER2", u"Joker-2 / P-2000 (Investronica)", false, u"", 30000, 1800, NoPort},
    {u"CADJET2", u"CadJet-2 (Encad)", true, u"", 10000, 914, OnlyLPT},
    {u"GH1600", u"ГШ-1600 (ОКБМ, Витебск)", false, u"9600,N,8,1", 400, 1600, OnlyCom},
    {u"SUMMAJET", u"Summajet (Summagraphics)", false, u"", 6000, 914, OnlyLPT},
    {u"AC1650", u"Mutoh AC-серия с рулонной подачей (AC-1650)", true, u"9600,N,8,1", 30000, 1650, COMLPT},
    {u"MicroJet", u"MicroJet (Microdynamics)", false, u"", 30000, 1800, NoPort},
    {u"Микрограф П841", u"Микрограф П841", false, u"9600,E,7,2", 1200, 914, OnlyCom},
    {u"Conselt PL1660", u"Conselt PL1660 (Габрово)", false, u"9600,N,7,2", 400, 1650, OnlyCom},
    {u"InvesPlot-2", u"InvesPlot-2 (Investronica)", true, u"9600,N,8,1", 1200, 1800, OnlyCom},
    {u"MK-7010", u"МК-7010 (ОКБМ, Витебск)", false, u"9600,N,8,1", 600, 1200, OnlyCom},
    {u"WILD TA-30", u"WILD TA-30 (Wild Leitz Ltd)", true, u"9600,N,8,1", 877, 625, OnlyCom},
    {u"XP-940", u"Mutoh XP-940", true, u"9600,N,8,1", 7000, 900, OnlyCom},
    {u"HP DJ 1050", u"HP DesignJet 1050", false, u"9600,N,8,1", 10000, 914, COMLPT},
    {u"Roland PNC 1860", u"Roland PNC 1860", false, u"9600,N,8,1", 10000, 1200, COMLPT},
    {u"HP DJ 430", u"HP DesignJet 4xx / Calcomp TechJet", false, u"", 10000, 914, OnlyLPT},
    {u"1812", u"БАРС 1812 (Воронеж)", false, u"", 1200, 1800, NoPort},
    {u"Shlumberger 1835", u"Shlumberger 1835", false, u"9600,E,7,2", 1600, 940, OnlyCom},
    {u"FlyPen", u"FlyPen (Lectra Systemes)", true, u"9600,N,8,1", 30000, 1800, OnlyCom},
    {u"AC1000", u"Mutoh AC/MC-серия (AC-1000, MC-1300)", true, u"9600,N,8,1", 7000, 1030, COMLPT},
    {u"Roland CM-x00", u"Roland CM-x00", true, u"9600,N,8,1", 7000, 740, COMLPT},
    {u"MUTOH RJ-80x", u"Mutoh RJ-80x", true, u"9600,N,8,1", 7000, 915, COMLPT},
    {u"SUMMIT 2000", u"IOLINE Summit 2000", false, u"9600,N,8,1", 7000, 2000, COMLPT},
    {u"INFINITY2", u"Infinity-2 (Gerber)", true, u"", 30000, 1800, NoPort},
    {u"DMP60", u"DMP-60 (Houston Instrument)", false, u"9600,N,8,1", 2500, 900, OnlyCom},
    {u"Algotex", u"Algotex / GAMMA-TECH", true, u"", 30000, 2500, NoPort},
    {u"PARTNER", u"Partner (Investronica)", false, u"", 30000, 1800, NoPort},
    {u"OKA", u"GM-M3(SEI s.r.l.)", false, u"9600,N,8,1", 1200, 2000, OnlyCom},
    {u"MC-S", u"Mutoh SC/MC-S-серия (SC-1300, MC-1000S)", true, u"9600,N,8,1", 7000, 1030, COMLPT},
    {u"FC920", u"Mutoh FC-920, XP-500", true, u"9600,E,7,2", 1200, 914, OnlyCom},
    {u"ENCAD NOVOJET", u"NovaJet 500 (Encad)", true, u"", 10000, 1550, OnlyLPT},
    {u"NEON (PlotterTech)", u"Neon (Plotter technology)", true, u"9600,N,8,1", 32000, 2200, OnlyCom},
    {u"KingCut", u"KingCut (China)", true, u"", 10000, 915, NoPort},
    {u"ZUND", u"Zund M-xxxx", true, u"9600,N,8,1", 800, 1300, OnlyCom},
    {u"STREAMLINE", u"Streamline (Richpeace), COPAM", true, u"9600,N,8,1", 50000, 1800, COMLPT},
    {u"DIKA", u"DK-xxxx (Shanghai DIKA, China)", false, u"9600,N,8,1", 50000, 1700, COMLPT},
    {u"RP1209", u"RP TM 1209 (China)", true, u"9600,N,8,1", 1200, 900, COMLPT},
    {u"CREATION", u"KCUT Creation (China)", true, u"9600,N,8,1", 10000, 915, OnlyCom},
    {u"REDSAIL", u"RedSail Creation (China)", false, u"9600,N,8,1", 50000, 1680, OnlyCom},
    {u"JAGUAR", u"Jaguar GCC (Taiwan)", true, u"9600,N,8,1", 7000, 1200, COMLPT},
    {u"FLEXIPEN", u"Flexypen (Gemini)", true, u"9600,N,8,1", 7000, 1800, OnlyCom},
    {u"DUET", u"Duet (PlotterTech)", true, u"9600,N,8,1", 1500, 2000, OnlyCom},
    {u"KONA", u"Mutoh Kona Apparel", true, u"9600,N,8,1", 7000, 1385, OnlyCom},
    {u"CHLaser", u"Rabbit laser", true, u"", 7000, 1385, NoPort},
    {u"Graphtec8000", u"Graphtec 8000", true, u"9600,N,8,1", 7000, 1200, OnlyCom},
    {u"GoldenLaser", u"Golden Laser", true, u"", 30000, 2000, NoPort},
    {u"PopJet1600G", u"PopJet 1600G", true, u"", 30000, 2000, NoPort},
    {u"WINHPGL", u" Драйвер Windows + HPGL", true, u"", 1000, 1000, NoPort},
    {u"BODOR", u" Bodor laser", true, u"", 3000, 1350, NoPort},
    {u"HPGLfile", u"HPGL-file", true, u"", 60000, 2000, NoPort},
    {u"DG2516", u"SinaJet DG2516", true, u"", 25000, 1600, NoPort},
    {u"JINHUI", u"JINHUI Technology", true, u"", 25000, 1800, NoPort},
    {u"DG2516(iso)", u"SinaJet DG2516 (iso)", true, u"", 25000, 1600, NoPort},
    {u"PopJetFG", u"PopJet FG", true, u"", 30000, 2000, NoPort},
    {u"FR", u"FastReport", true, u"", 8000, 2000, NoPort},
    {u"DXF", u"DXFfile", true, u"", 8000, 2000, NoPort},
    {u"IECHO", u"iECHO cutter", true, u"", 25000, 1600, NoPort},
    {u"AuriTech", u"AuriTech", true, u"", 30000, 1800, NoPort},
    {u"ATPJet", u"ATPJet", true, u"", 30000, 2500, NoPort},
}};

// Copies one text column of the table into an array indexed by model code; the pointer to member
// picks the column. It serves the two global name arrays while the program starts, which works
// because Models is a compile-time constant and is ready before them.
std::array<QString, PlotModelLast + 1> TableTexts(const char16_t *PlotModel::*field)
{
    std::array<QString, PlotModelLast + 1> texts;
    for (int32_t code = 0; code <= PlotModelLast; ++code)
        texts[code] = QString::fromUtf16(Models[code].*field);
    return texts;
}

const QString PlottersSection = QStringLiteral("plotters");

// Guards the lookups by a code that comes from outside. Code 0 passes, as the unused plotter has a
// row of its own.
bool ValidCode(int32_t code)
{
    return code >= 0 && code <= PlotModelLast;
}

} // namespace

int32_t CurrentPlotter = 1;
IOPlotParam PlotIO;
const std::array<QString, PlotModelLast + 1> PlotModelIdent = TableTexts(&PlotModel::ident);
std::array<QString, PlotModelLast + 1> PlotModelName = TableTexts(&PlotModel::name);

QString BuiltInPlotModelName(int32_t code)
{
    return ValidCode(code) ? QString::fromUtf16(Models[code].name) : QString();
}

QString PlotterSectionName(int32_t n)
{
    return QStringLiteral("Plotter #") + QString::number(n);
}

QString PlotterPropSectionName(int32_t n)
{
    return QStringLiteral("Plotter prop #") + QString::number(n);
}

void SetPlotTypeDefaults(int32_t code, IOPlotParam &io)
{
    // Code 0 is treated like one out of range: the connection values are emptied, so that nothing
    // of a model chosen earlier stays in the record. The other fields of io are left as they are.
    if (code < 1 || code > PlotModelLast) {
        io.PlotComIni.clear();
        io.PlotMaxX = 0;
        io.PlotMaxY = 0;
        io.PlotUsePort = NoPort;
        return;
    }
    const PlotModel &m = Models[code];
    io.PlotComIni = QString::fromUtf16(m.comIni);
    io.PlotMaxX = m.maxX;
    io.PlotMaxY = m.maxY;
    io.PlotUsePort = m.ports;
}

int32_t LongestPlotArea()
{
    int32_t longest = 0;
    // Both sides are compared because some models are wider than long, such as the row with 400 by
    // 1600.
    for (const PlotModel &m : Models)
        longest = std::max({longest, m.maxX, m.maxY});
    return longest;
}

// The values already in io serve as defaults for the port, the serial parameters, the area and the
// network flag. A caller must therefore set PlotIndex and the model defaults first, or missing
// keys will keep whatever the record held before.
void ReadPlotterSection(const QString &section, IOPlotParam &io)
{
    io.PlotIgnoreQue = RegIni->ReadBool(section, QStringLiteral("ignorequeue"), false);
    io.PlotQueDir = RegIni->ReadString(section, QStringLiteral("queue"), WorkDir + QStringLiteral("PLOT/"));
    // The plot program writes the kind exactly so; anything else has always meant a serial port.
    io.PlotPortType = RegIni->ReadString(section, QStringLiteral("porttype"), QString()) == QStringLiteral("LPT")
                          ? 1
                          : 0;
    io.PlotPort = static_cast<uint8_t>(RegIni->ReadInteger(section, QStringLiteral("port"), io.PlotPort));
    io.PlotComIni = RegIni->ReadString(section, QStringLiteral("COMparam"), io.PlotComIni);
    // The area is one text of comma-separated fields, length first: 60000 by 2000 is stored as
    // "60000,2000,0". The third field is written as 0 and not read back here.
    const QString format = RegIni->ReadString(
        section, QStringLiteral("format"),
        QString::number(io.PlotMaxX) + QLatin1Char(',') + QString::number(io.PlotMaxY) + QStringLiteral(",0"));
    io.PlotMaxX = CommaFieldWord(format, 1);
    io.PlotMaxY = CommaFieldWord(format, 2);
    io.PlotLAN = RegIni->ReadBool(section, QStringLiteral("LAN"), io.PlotLAN);
    const QString modelName = ValidCode(io.PlotIndex) ? PlotModelName[io.PlotIndex] : QString();
    io.PlotAlias = RegIni->ReadString(section, QStringLiteral("alias"), modelName);
    // A stored alias of nothing but blanks counts as missing, so the plotter still gets a name to
    // be listed under.
    if (TrimStr(io.PlotAlias).isEmpty())
        io.PlotAlias = modelName;
    io.Plotdirect = RegIni->ReadBool(section, QStringLiteral("directout"), false);
}

void WritePlotterSection(const QString &section, const IOPlotParam &io)
{
    RegIni->WriteBool(section, QStringLiteral("ignorequeue"), io.PlotIgnoreQue);
    RegIni->WriteString(section, QStringLiteral("queue"), io.PlotQueDir);
    // Any kind but 1 is written as "COM", which matches the reader, where only the exact text
    // "LPT" gives 1.
    RegIni->WriteString(section, QStringLiteral("porttype"),
                        io.PlotPortType == 1 ? QStringLiteral("LPT") : QStringLiteral("COM"));
    RegIni->WriteInteger(section, QStringLiteral("port"), io.PlotPort);
    RegIni->WriteString(section, QStringLiteral("COMparam"), io.PlotComIni);
    RegIni->WriteString(section, QStringLiteral("format"),
                        QString::number(io.PlotMaxX) + QLatin1Char(',') + QString::number(io.PlotMaxY) +
                            QStringLiteral(",0"));
    RegIni->WriteString(section, QStringLiteral("alias"), io.PlotAlias);
    RegIni->WriteBool(section, QStringLiteral("directout"), io.Plotdirect);
}

void ReadPlotterParams(int32_t n, IOPlotParam &io)
{
    if (n < 0)
        return;
    const QString section = PlotterSectionName(n);
    // The stored code keeps its low byte first, as the plot program reads it; only then is it clamped.
    const int32_t code = std::min(RegIni->ReadInteger(section, QStringLiteral("type"), 0) & 0xFF, PlotModelLast);
    // A stored 261 has the low byte 5 and reads as model 5; a stored 200 is past the table and
    // becomes 62. After this the code is fit to index the tables without a further test.
    io.PlotIndex = static_cast<uint8_t>(code);
    io.PlotType = io.PlotIndex;
    // The defaults must be in place before the section is read, since ReadPlotterSection passes
    // them on as the fallback for missing keys.
    SetPlotTypeDefaults(code, io);
    ReadPlotterSection(section, io);
    io.PlotIdent = PlotModelIdent[code];
}

void WritePlotterParams(int32_t n, const IOPlotParam &io)
{
    const QString section = PlotterSectionName(n);
    WritePlotterSection(section, io);
    // WritePlotterSection leaves out the network flag and the model code, so a full save has to
    // add both here.
    RegIni->WriteBool(section, QStringLiteral("LAN"), io.PlotLAN);
    RegIni->WriteInteger(section, QStringLiteral("type"), io.PlotIndex);
    // The list shows stored texts, so it would keep the old name or queue folder if a save did not
    // renew this one.
    WritePlotterListName(n, PlotterListText(io));
}

// Reads the whole record to get the type. A plotter with no stored type, or a negative number,
// gives 0, the unused plotter.
int32_t PlotterTypeOf(int32_t n)
{
    IOPlotParam io;
    ReadPlotterParams(n, io);
    return io.PlotType;
}

bool PlotterNotConfigured()
{
    return PlotterTypeOf(1) == 0;
}

int32_t PlotterCount()
{
    return RegIni->ReadInteger(PlottersSection, QStringLiteral("NPlot"), 1);
}

int32_t ReadPlotDriverIndex()
{
    const int32_t n = RegIni->ReadInteger(PlottersSection, QStringLiteral("driver"), 0);
    // The lower limit is applied last, so the answer is at least 1 even when the stored count is
    // 0. With three plotters a stored 0 gives 1 and a stored 7 gives 3.
    return std::max(1, std::min(n, PlotterCount()));
}

// Takes an index from 0 and stores the choice twice: index 2 writes "SelPlot" as 3 and
// "DefaultPlotter1" as 2. CurrentPlotter follows at once, so the running program and the store
// agree.
void SaveDefaultPlotter(int32_t index)
{
    CurrentPlotter = index + 1;
    RegIni->WriteInteger(PlottersSection, QStringLiteral("SelPlot"), index + 1);
    RegIni->WriteInteger(PlottersSection, QStringLiteral("DefaultPlotter1"), index);
}

int32_t LoadDefaultPlotter()
{
    const int32_t index = RegIni->ReadInteger(PlottersSection, QStringLiteral("DefaultPlotter1"), 0);
    // An index of 0 may mean the first plotter or a missing key, so the 1-based "SelPlot" decides
    // then. With neither key stored the result is 1 - 1 = 0, the first plotter.
    if (index > 0)
        return index;
    return RegIni->ReadInteger(PlottersSection, QStringLiteral("SelPlot"), 1) - 1;
}

int32_t CurrentPlotterNumber()
{
    return LoadDefaultPlotter() + 1;
}

QString ReadPlotterListName(int32_t n)
{
    return RegIni->ReadString(PlottersSection, QString::number(n) + QStringLiteral(" PltName"), PlotModelName[0]);
}

void WritePlotterListName(int32_t n, const QString &text)
{
    RegIni->WriteString(PlottersSection, QString::number(n) + QStringLiteral(" PltName"), text);
}

QString PlotterDisplayName(const IOPlotParam &io)
{
    const QString alias = TrimStr(io.PlotAlias);
    if (!alias.isEmpty())
        return alias;
    // Without an alias the model name is used up to its first parenthesis, so "Model (Maker)" is
    // shown as "Model".
    QString name = ValidCode(io.PlotType) ? PlotModelName[io.PlotType] : QString();
    const qsizetype paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0)
        name.truncate(paren);
    return TrimStr(name);
}

QString PlotterListText(const IOPlotParam &io)
{
    QString text = PlotterDisplayName(io);
    // The queue folder is added only for a plotter that is in use and does not ignore its queue.
    if (io.PlotType != 0 && !io.PlotIgnoreQue)
        text += QStringLiteral("   ->    ") + io.PlotQueDir;
    return text;
}

void FillPlotterList(QStringList &list)
{
    list.clear();
    const int32_t count = PlotterCount();
    for (int32_t n = 1; n <= count; ++n)
        list.append(ReadPlotterListName(n));
}

bool GetPlotTypeFlag(int32_t code)
{
    return ValidCode(code) && Models[code].offered;
}

void LoadPlotterTypeNames()
{
    // The built-in name already starts with two blanks. It is trimmed before it is passed on, so
    // that the prefix does not double them. The names set here are also the default aliases in
    // later calls of ReadPlotterSection.
    PlotModelName[0] = QStringLiteral("  ") + SysMsg(QStringLiteral("u0"), TrimStr(BuiltInPlotModelName(0)));
    for (int32_t code = 1; code <= PlotModelLast; ++code)
        PlotModelName[code] =
            PlotterMsg(QStringLiteral("pn") + QString::number(code), BuiltInPlotModelName(code));
}

bool SetUpFirstPlotter()
{
    // Either section is enough to show that the store has plotters; without a store there is
    // nothing to set up.
    if (!RegIni || RegIni->SectionExists(PlottersSection) || RegIni->SectionExists(PlotterSectionName(1)))
        return false;
    // The record is filled by hand because ReadPlotterParams would find no stored type yet and
    // return the unused model.
    IOPlotParam io;
    io.PlotIndex = static_cast<uint8_t>(FirstPlotterModel);
    io.PlotType = io.PlotIndex;
    SetPlotTypeDefaults(FirstPlotterModel, io);
    io.PlotIdent = PlotModelIdent[FirstPlotterModel];
    io.PlotAlias = PlotModelName[FirstPlotterModel];
    io.PlotQueDir = WorkDir + QStringLiteral("PLOT/");
    // The queue folder is where the jobs, and the output dialog's job files, are written.
    QDir().mkpath(io.PlotQueDir);
    WritePlotterParams(1, io);
    // A file has no sheet of its own: the sheet takes the size of each plot, so that every plot is one sheet,
    // "Файл" can write it and the preview fits it.
    RegIni->WriteBool(PlotterPropSectionName(1), QStringLiteral("PlotAutoList"), true);
    // The count and the driver number go with the record: the list and ReadPlotDriverIndex work
    // from these keys and do not search for plotter sections.
    RegIni->WriteInteger(PlottersSection, QStringLiteral("NPlot"), 1);
    RegIni->WriteInteger(PlottersSection, QStringLiteral("driver"), 1);
    SaveDefaultPlotter(0);
    return true;
}

bool IsWindowsDriverPlot(int32_t code)
{
    return code == 1;
}

bool IsPrinterPlot(int32_t code)
{
    return code == 1 || code == 51;
}

bool IsPagePlot(int32_t code)
{
    return code == 1 || code == 58;
}
