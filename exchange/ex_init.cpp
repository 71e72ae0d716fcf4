#include "ex_init.h"

#include "im_aama.h"
#include "v_impparam.h"

void InstallExchangeServices()
{
    ImportAAMAFilesCall = ImportAAMAFiles;
}
