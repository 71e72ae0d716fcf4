#include "ex_init.h"

#include "f_meminf.h"
#include "im_aama.h"
#include "im_common.h"
#include "rp_frr1.h"
#include "v_hooks.h"

void InstallExchangeServices()
{
    ImportAAMAFilesCall = ImportAAMAFiles;
    ImportInfoHook = [](const QStringList &lines) { GetMemInf().ShowList(lines); };
    ModelReportCall = RunModelReport;
}
