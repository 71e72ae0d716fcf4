#include "v_install.h"

#include "dt_windows.h"
#include "f_list9.h"

void InstallViewWindows()
{
    TechWindows.List9 = [](int32_t listnum, TList &list) { return ExecList9(listnum, list); };
}
