/*
 * Defines hook variables that start out null or empty, so a caller has to test one before calling
 * it until a start-up routine has filled it.
 */
#include "v_hooks.h"

ImportAAMAFilesHook ImportAAMAFilesCall = nullptr;
std::function<void(QWidget *owner)> PenColorsDialogHook;

ImportISOFileHook ImportISOFileCall = nullptr;
ImportPackedModelHook ImportPackedModelCall = nullptr;
ImportASTMFilesHook ImportASTMFilesCall = nullptr;
std::function<QString(const TPRGData &program, const QString &id, int32_t &line)> FindSelectedElementHook;
ModelReportHook ModelReportCall = nullptr;
std::function<bool()> PlotterNotConfiguredHook;
std::function<void(QWidget *owner, TMemMod &model)> SendPlotModHook;
