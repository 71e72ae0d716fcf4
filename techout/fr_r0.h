// What every report shares: a depository template in place of the built-in one, the template in use, the
// common variables and prepared reports shown again (technology reports, printing and exports).
#pragma once

#include "rp_report.h"

#include <QString>

// The template of the last load: its full path, or "Internal form" when the built-in one is used.
extern QString ReportTemplateFile;

// path := where the template of name lies; true when that file exists.
bool FindReportTemplate(const QString &name, QString &path);
// Loads the depository's template of name in place of the report's built-in one. A file that cannot be read
// is reported with its name and leaves the report empty, so it shows nothing.
bool LoadReportTemplate(TReport &report, const QString &name);

// The part of a report run that the reports share; the reports of other subsystems derive theirs from it.
class TfrCmnInfo
{
public:
    TfrCmnInfo() = default;

    TReport *CurrentForm = nullptr; // not owned
    bool intresult = false;

    // Loads the template of name into report; false also when the template hides its page "Page1", which
    // switches the report off.
    bool LoadExtForm(TReport &report, const QString &name);
    // "stddate" and "FileName", letter case ignored; false for any other variable, value then untouched.
    bool GetCmnInfo(const QString &variable, QString &value) const;
    // Shows a prepared report file; a missing file shows an empty preview, an unreadable one is reported and
    // shows nothing.
    void ShowReport(TReport &report, const QString &file);
};
