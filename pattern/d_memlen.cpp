// The length formulas of the open model: the measure table of the current size measured on its pieces.
#include "d_memmod.h"

void TMemMod::ActualLen(int32_t)
{
    // The formulas are not evaluated yet: the measure table keeps the values read with the model.
}
