#include "v_hooks.h"

ImportAAMAFilesHook ImportAAMAFilesCall = nullptr;
std::function<void(QWidget *owner)> PenColorsDialogHook;

ImportISOFileHook ImportISOFileCall = nullptr;
ImportPackedModelHook ImportPackedModelCall = nullptr;
ImportASTMFilesHook ImportASTMFilesCall = nullptr;
