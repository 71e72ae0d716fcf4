#include "v_hooks.h"

ImportAAMAFilesHook ImportAAMAFilesCall = nullptr;
std::function<void(QWidget *owner)> PenColorsDialogHook;
ModelReportHook ModelReportCall = nullptr;
