/*
 * Turns a technology into lines of text and saves them under a name picked in a dialog. The dialog
 * step passes CurOps to the save step, which reads the price format, has the lines built in memory
 * and hands them to the text writer shared with the accounting export.
 */
#include "ex_techtext.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_ops.h"
#include "ex_eostep.h"
#include "op_edit.h"
#include "p_dialogs.h"
#include "p_path.h"

#include <QFileInfo>

#include <memory>

QStringList BuildTechTextLines(const Ops &shown, const QString &priceFormat)
{
    // By places an operation shared by two places stands in two lines, each with the whole time and rate: the
    // file lists it once, joined as Write stores it, in the order shown.
    std::unique_ptr<Ops> joined;
    // Either flag is enough to need the joining, which changes the document it is given; it
    // therefore works on a copy, and the caller's document keeps its divided lines.
    if (shown.FormByParts || shown.divided) {
        joined = std::make_unique<Ops>();
        *joined = shown;
        JoinDividedOps(*joined);
    }
    // Read only doc from here on: joining can leave fewer lines than shown has, and the count
    // written must match the records.
    const Ops &doc = joined ? *joined : shown;
    const dlgprocessor &ref = doc.CurMod->dp;
    const int32_t n = LineCount(doc);
    // ExportField keeps a line break inside a name from shifting the lines after it. Three
    // operations give 5 + 3 * 5 = 20 lines.
    QStringList lines{QStringLiteral("0  { версионность 09/12/2016 }"), ExportField(ref.cm.name),
                      ExportField(ref.cm.modelname),
                      QString::number(ref.cloun) + QStringLiteral("  { номер посл-ти }"),
                      QString::number(n) + QStringLiteral("  { число операций }")};
    // Lines are numbered from 1, and none is skipped by its OpType, so n records follow the
    // header.
    for (int32_t i = 1; i <= n; ++i) {
        const Op &line = doc.o[i];
        lines << ExportField(line.OpName)
              << QString::number(line.OpNum) + QStringLiteral("  { номер операции }")
              << FormatFloatTrim(priceFormat, line.OpPrice) + QStringLiteral("  { расценка }")
              << FloatToShortText(line.OpTime0) + QStringLiteral("  { норма времени }")
              << ExportField(line.OpMachName);
    }
    return lines;
}

bool SaveTechTextFile(const QString &file, const Ops &doc)
{
    return SaveExportTextFile(file, BuildTechTextLines(doc, ReadPriceFormat()));
}

void ExportTechToTextFile()
{
    const QString last =
        LocalPath(RegIni->ReadString(QStringLiteral("Technolog"), QStringLiteral("expfile"), QString()));
    TFileDialogRequest request;
    request.save = true;
    request.title = TechMsg(QStringLiteral("T135"), QStringLiteral("Экспорт в файл"));
    request.filter =
        TechMsg(QStringLiteral("TEO29"), QStringLiteral("Export(*.txt, *.dat)|*.dat|All files(*.*)|*.*"));
    request.defaultExt = QStringLiteral("txt");
    if (!last.isEmpty()) {
        request.initialDir = QFileInfo(last).absolutePath();
        request.fileName = QFileInfo(last).fileName();
    }
    QString name;
    // A cancelled dialog leaves both the disk and the stored path as they were.
    if (!DialogService().FileDialog(request, name))
        return;
    if (SaveTechTextFile(name, *CurOps))
        RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("expfile"), name);
}
