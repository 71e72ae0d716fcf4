#include "te_modselpending.h"

// Weak, so that the selection-file unit's own definitions take their place the day it lands. Until then the
// autosave file alone carries the model reference: nothing is written and a read leaves the selection.
#define KRV_PENDING __attribute__((weak))

KRV_PENDING bool SaveModelSelectionAs(const QString &, dlgprocessor &)
{
    return true;
}

KRV_PENDING bool LoadModelSelectionFrom(const QString &, dlgprocessor &)
{
    return true;
}
