// Names of report templates: where a template named by a report lies (pattern model store).
#pragma once

#include <QString>

// A name without a folder part is taken in the depository folder; ".fr3" is added when the name has no
// extension. Paths in the Windows form ("\", drive roots) are read as local ones.
void GetReportTemplatePath(const QString &name, QString &path);
