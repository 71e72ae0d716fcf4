#include "d_reptempl.h"

#include "d_Common.h"
#include "d_syst.h"
#include "p_path.h"

void GetReportTemplatePath(const QString &name, QString &path)
{
    QString full = LocalPath(name.trimmed());
    if (DirOfPath(full).isEmpty())
        full = DepositoryDir + full;
    int32_t pos = 0;
    if (!HasExt(FileNamePart(full), pos))
        full += QStringLiteral(".fr3");
    path = full;
}
