/*
 * Resolves which template each report prints with and lets the user change it. The Get functions
 * read a stored name through StoredName, and GetReportTemplatePath turns such a name into a full
 * path. The Choose functions pass the current name to ChooseReportTemplate, which writes the
 * answer back to the settings. Both directions share the section and key constants below, so that
 * a chosen name is the one read next time.
 */
#include "d_reptempl.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "p_dialogs.h"
#include "p_path.h"

namespace
{
const QString SpecSection = QStringLiteral("krvadm");
const QString SpecKey = QStringLiteral("ADMINSPECIFName");
const QString ModelSection = QStringLiteral("quorin model");
const QString DetsKey = QStringLiteral("PrintDetsForm");
const QString MetrixKey = QStringLiteral("PrintMetrixForm");
const QString MarkSection = QStringLiteral("quorin mark");
const QString MarkKey = QStringLiteral("PrintMarkForm");
const QString TraceKey = QStringLiteral("PrintTraceForm");

QString StoredName(const QString &section, const QString &key, const QString &deflt)
{
    // Without a settings object the default is returned.
    return RegIni ? RegIni->ReadString(section, key, deflt) : deflt;
}

QString SpecDefault()
{
    // Language 0 gives "Specification_ru.fr3", any other "Specification_en.fr3".
    return QStringLiteral("Specification_") +
           (ReadLanguage() == 0 ? QStringLiteral("ru") : QStringLiteral("en")) + QStringLiteral(".fr3");
}

// The marker and trace prints share their default: the depository's own marker template when it has one.
QString MarkDefault()
{
    const QString own = QStringLiteral("PrintMark.fr3");
    return FileFound(DepositoryDir + own) ? own : QStringLiteral("mrk_40.fr3");
}
} // namespace

void GetSpecTemplateName(QString &name)
{
    name = StoredName(SpecSection, SpecKey, SpecDefault());
}

void GetPrintDetsTemplateName(QString &name)
{
    name = StoredName(ModelSection, DetsKey, QStringLiteral("PrintDets.fr3"));
}

void GetPrintMetrixTemplateName(QString &name)
{
    name = StoredName(ModelSection, MetrixKey, QStringLiteral("mod_4.fr3"));
}

void GetPrintMarkTemplateName(QString &name)
{
    // The default is worked out before the settings are read, so the depository is looked into
    // even when a name is stored.
    name = StoredName(MarkSection, MarkKey, MarkDefault());
}

void GetPrintTraceTemplateName(QString &name)
{
    name = StoredName(MarkSection, TraceKey, MarkDefault());
}

void GetReportTemplatePath(const QString &name, QString &path)
{
    QString full = LocalPath(name.trimmed());
    if (DirOfPath(full).isEmpty())
        full = DepositoryDir + full;
    // The extension is looked for in the file name alone, so a dot in a folder name does not
    // count. A bare "mod_4" becomes DepositoryDir + "mod_4.fr3".
    int32_t pos = 0;
    if (!HasExt(FileNamePart(full), pos))
        full += QStringLiteral(".fr3");
    path = full;
}

bool ChooseReportTemplate(const QString &current, const QString &section, const QString &key)
{
    // The dialog starts from the resolved path, so a bare stored name opens in the depository
    // folder.
    QString path;
    GetReportTemplatePath(current, path);
    TFileDialogRequest request;
    request.initialDir = DirOfPath(path);
    request.fileName = FileNamePart(path);
    request.filter = SysMsg(QStringLiteral("mdlg04"), QStringLiteral("Шаблоны отчётов (*.fr3)|*.fr3"));
    QString chosen;
    // An OK that brings no file name counts as Cancel.
    const bool ok = DialogService().FileDialog(request, chosen) && !chosen.isEmpty();
    // Cancel leaves the report without a template name on purpose: the user can switch a template off so.
    if (RegIni)
        RegIni->WriteString(section, key, ok ? chosen : QString());
    return ok;
}

bool ChooseSpecTemplate()
{
    QString name;
    GetSpecTemplateName(name);
    return ChooseReportTemplate(name, SpecSection, SpecKey);
}

bool ChoosePrintDetsTemplate()
{
    QString name;
    GetPrintDetsTemplateName(name);
    return ChooseReportTemplate(name, ModelSection, DetsKey);
}

bool ChoosePrintMetrixTemplate()
{
    QString name;
    GetPrintMetrixTemplateName(name);
    return ChooseReportTemplate(name, ModelSection, MetrixKey);
}

bool ChooseMarkTemplate(bool markerReport)
{
    QString name;
    if (markerReport) {
        GetPrintMarkTemplateName(name);
        return ChooseReportTemplate(name, MarkSection, MarkKey);
    }
    GetPrintTraceTemplateName(name);
    return ChooseReportTemplate(name, MarkSection, TraceKey);
}
