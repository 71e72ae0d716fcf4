/*
 * Runs the steps reports share: loading a template, answering common variables and showing
 * prepared pages. LoadExtForm goes through LoadReportTemplate, which records its choice in the
 * global ReportTemplateFile, and GetCmnInfo reads that for "FileName". The load must therefore
 * come first, and a load for another report changes the answer.
 */
#include "fr_r0.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_reptempl.h"
#include "p_path.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

QString ReportTemplateFile;

bool FindReportTemplate(const QString &name, QString &path)
{
    GetReportTemplatePath(name, path);
    return FileFound(path);
}

bool LoadReportTemplate(TReport &report, const QString &name)
{
    QString path;
    bool result = false;
    if (FindReportTemplate(name, path)) {
        // Set before the load, so the path stays recorded even when reading fails.
        ReportTemplateFile = path;
        result = report.LoadFromFile(ResolveCase(path));
        if (!result)
            ShowReadError(path);
    } else
        ReportTemplateFile = QStringLiteral("Internal form");
    if (TReportObject *memo = report.FindObject(QStringLiteral("filename")))
        memo->Text = ReportTemplateFile;
    return result;
}

bool TfrCmnInfo::LoadExtForm(TReport &report, const QString &name)
{
    CurrentForm = &report;
    intresult = LoadReportTemplate(report, name);
    // Page1 overrides the load's result: with no template file the load gives false, yet a visible
    // built-in Page1 makes it true. Without a Page1 the load's result stands.
    if (const TReportPage *page = report.FindPage(QStringLiteral("Page1")))
        intresult = page->Visible;
    return intresult;
}

bool TfrCmnInfo::GetCmnInfo(const QString &variable, QString &value) const
{
    if (variable.compare(u"stddate", Qt::CaseInsensitive) == 0) {
        value = SysMsg(QStringLiteral("cm030"))
                    .replace(QStringLiteral("%s"),
                             QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
        return true;
    }
    if (variable.compare(u"FileName", Qt::CaseInsensitive) == 0) {
        value = ReportTemplateFile.isEmpty() ? QString() : FileNamePart(ReportTemplateFile);
        return true;
    }
    return false;
}

void TfrCmnInfo::ShowReport(TReport &report, const QString &file)
{
    const QString path = ResolveCase(file);
    // Emptying Prepared keeps pages from an earlier run out of the preview.
    if (!QFileInfo(path).isFile())
        report.Prepared = TPreparedReport();
    else if (!report.LoadPreparedPages(path)) {
        ShowReadError(file);
        return;
    }
    report.ShowPreparedReport();
}
