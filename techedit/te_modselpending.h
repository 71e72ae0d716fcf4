// The model selection files as the main window calls them, declared here until the selection-file unit of the
// pattern model store provides them (technology editor).
#pragma once

#include "d_syst.h"

#include <QString>

bool SaveModelSelectionAs(const QString &fileName, dlgprocessor &dp);
bool LoadModelSelectionFrom(const QString &fileName, dlgprocessor &dp);
