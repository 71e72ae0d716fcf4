// Names of report templates: the names the pattern-side reports read from the settings, their defaults,
// where a named template lies, and the dialog that chooses one (pattern model store).
#pragma once

#include <QString>

// The stored name of each report's template, or its default while no value is stored (a stored empty value
// gives an empty name: the report then has no template).
void GetSpecTemplateName(QString &name);
void GetPrintDetsTemplateName(QString &name);
void GetPrintMetrixTemplateName(QString &name);
void GetPrintMarkTemplateName(QString &name);
void GetPrintTraceTemplateName(QString &name);

// A name without a folder part is taken in the depository folder; ".fr3" is added when the name has no
// extension. Paths in the Windows form ("\", drive roots) are read as local ones.
void GetReportTemplatePath(const QString &name, QString &path);

// Asks for a template file, starting at the current one. OK stores the chosen file's full name under the
// section and key; Cancel stores an empty name. True when a file was chosen.
bool ChooseReportTemplate(const QString &current, const QString &section, const QString &key);
bool ChooseSpecTemplate();
bool ChoosePrintDetsTemplate();
bool ChoosePrintMetrixTemplate();
// The marker print's template when markerReport, else the trace print's.
bool ChooseMarkTemplate(bool markerReport);
