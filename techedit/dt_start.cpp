#include "dt_start.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_modsel.h"
#include "d_msg.h"
#include "d_syst.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_root.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "p_path.h"

QString TechInstanceName;
const QString TechSelectionFile = QStringLiteral("techdp.dat");

bool SetInstanceSuffix(const QString &argument)
{
    const QString suffix = TrimStr(argument);
    if (!suffix.isEmpty() && !IsPlainName(suffix)) {
        ShowError(SubstStr(
            TechMsg(QStringLiteral("T005"), QStringLiteral("The instance name \"%s\" is not a plain name.")),
            suffix));
        InstanceSuffix.clear();
        TechInstanceName.clear();
        return false;
    }
    InstanceSuffix = suffix;
    TechInstanceName = QStringLiteral("KRVTECH") + InstanceSuffix;
    return true;
}

QString AutosaveFileName()
{
    return WorkDir + QStringLiteral("krvtech") + InstanceSuffix + QStringLiteral(".dat");
}

void SetOutputDefaults()
{
    TechSet1.fill(false);
    for (int i : {0, 1, 2, 3, 5, 8, 9, 41, 42, 43, 44, 45, 47})
        TechSet1[std::size_t(i)] = true;
    for (int i = 13; i <= 27; ++i)
        TechSet1[std::size_t(i)] = true;
    TechSet2.fill(false);
    for (int i : {3, 9, 13, 16, 19, 20, 21, 39})
        TechSet2[std::size_t(i)] = true;
}

void AllocTechDocument()
{
    AllocTechDocs();
    LoadWorkInfo();
    CurOps->FormByParts = false;
    InitNewOp(CurOp);
    InitWordFonts();
    ResetPlaceFilter();
}

void FreeTechDocument()
{
    FreeTechDocs();
}

bool WriteAutosave()
{
    if (!CurOps)
        return false;
    dlgprocessor dp = CurOps->CurMod->dp;
    SaveModelSelectionAs(TechSelectionFile, dp);
    return SaveTechFile(AutosaveFileName(), *CurOps);
}

int32_t AutosaveIntervalMs(float minutes)
{
    return int32_t(RoundHalfEven(double(minutes) * 60.0 * 1000.0));
}
