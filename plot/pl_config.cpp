#include "pl_config.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

const QString PlotTransferSection = u"VirtPlot"_s;

QStringList PlotConfigLines(const IOPlotParam &io)
{
    TRegIni &s = *RegIni;
    s.EraseSection(PlotTransferSection);
    WritePlotParams(s, PlotTransferSection);
    QStringList lines;
    lines << u"[VirtPlot]"_s << u"OriginalType = "_s + QString::number(io.PlotIndex)
          << u"OriginalID = "_s + PlotModelName[std::min<int32_t>(io.PlotIndex, PlotModelLast)]
          << u"KORVANTIName = "_s + io.PlotAlias;
    for (const auto &[key, value] : s.Registry().SectionValues(PlotTransferSection))
        if (!value.isEmpty())
            lines << key + u'=' + value;
    s.EraseSection(PlotTransferSection);
    return lines;
}

QByteArray PlotConfigBytes(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u"\r\n"_s;
    // The reader takes a byte-order mark: an alias or folder the code page cannot hold is kept in UTF-8.
    return EncodeTextFileBytes(text);
}

bool SavePlotConfigFile(const QString &path, const IOPlotParam &io)
{
    return SafeSave(path, PlotConfigBytes(PlotConfigLines(io)));
}

QString DecodePlotConfigText(const QByteArray &bytes)
{
    const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes);
    if (!bom)
        return FromAnsi(bytes);
    QStringDecoder decode(*bom);
    QString text = decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

bool LoadPlotConfigFile(const QString &path, const IOPlotParam &io)
{
    QFile file(ResolveCase(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = DecodePlotConfigText(file.readAll());
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.contains(u'='))
            lines << line;
    }
    TRegIni &s = *RegIni;
    s.EraseSection(PlotTransferSection);
    s.WriteSection(PlotTransferSection, lines);
    const IOPlotParam copy = io;
    ReadPlotParams(s, PlotTransferSection, copy);
    s.EraseSection(PlotTransferSection);
    return true;
}

namespace
{

// What Cancel of the settings dialog brings back: every plot parameter and what the reading derives from
// them. It is kept in memory: written into the settings file it would leave its lines and the keys kept
// outside the section there whenever the dialog was only looked at.
struct TPlotBackup {
    bool held = false;
    TPlotParams prm;
    bool sheetMode = false, turned = false;
    lenformat title, screen;
    float addFrame = 0;
};

TPlotBackup &Backup()
{
    static TPlotBackup b;
    return b;
}

bool SameFormat(const lenformat &a, const lenformat &b)
{
    return a.u == b.u && a.f == b.f && a.d == b.d && a.m == b.m;
}

} // namespace

void BackupPlotParams()
{
    TPlotBackup &b = Backup();
    b.held = true;
    b.prm = PlotPrm;
    b.sheetMode = PlotSheetMode;
    b.turned = PlotTurned;
    b.title = PlotTitleFormat;
    b.screen = PlotScreenFormat;
    b.addFrame = PlotAddFrame;
}

void RestorePlotParams(const IOPlotParam &io)
{
    const TPlotBackup &b = Backup();
    if (!b.held)
        return;
    // The capabilities follow the model and the parameters, as a reading of the parameters sets them.
    PlotPrm = b.prm;
    SetPlotterDialect(io.PlotType);
    PlotPrm = b.prm;
    UpdatePagedMode(io.PlotType);
    SetCalibration(PlotPrm.PlotCalibration);
    PlotSheetMode = b.sheetMode;
    PlotTurned = b.turned;
    PlotTitleFormat = b.title;
    PlotScreenFormat = b.screen;
    PlotAddFrame = b.addFrame;
}

bool PlotParamsAsBackedUp()
{
    const TPlotBackup &b = Backup();
    return b.held && PlotPrm == b.prm && PlotSheetMode == b.sheetMode && PlotTurned == b.turned &&
           SameFormat(PlotTitleFormat, b.title) && SameFormat(PlotScreenFormat, b.screen) &&
           PlotAddFrame == b.addFrame;
}

void DropPlotBackup()
{
    Backup() = TPlotBackup();
}

bool AskCreatePlotFolder(const QString &folder)
{
    if (folder.isEmpty() || QDir(folder).exists())
        return true;
    if (AskYesNo(SubstStr(SysMsg(u"cm021"_s, u"Папка %s не существует. Создать?"_s), folder), false) != 0)
        return false;
    // A folder that cannot be made is named by the write into it.
    QDir().mkpath(folder);
    return true;
}
