#include "pl_config.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unicod.h"
#include "p_codepage.h"
#include "p_path.h"
#include "p_safesave.h"
#include "pl_params.h"
#include "pl_plotters.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

const QString PlotBackupSection = u"cplotterpar"_s;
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

void BackupPlotParams()
{
    RegIni->EraseSection(PlotBackupSection);
    WritePlotParams(*RegIni, PlotBackupSection);
}

void RestorePlotParams(const IOPlotParam &io)
{
    ReadPlotParams(*RegIni, PlotBackupSection, io);
}

void DropPlotBackup()
{
    RegIni->EraseSection(PlotBackupSection);
}

void AskCreatePlotFolder(const QString &folder)
{
    if (folder.isEmpty() || QDir(folder).exists())
        return;
    if (AskYesNo(SubstStr(SysMsg(u"cm021"_s, u"Папка %s не существует. Создать?"_s), folder), false) == 0)
        QDir().mkdir(folder);
}
