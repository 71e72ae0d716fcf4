// The folder and file choosers every model chooser shares (pattern model store). They go through the dialog
// service, so they include no widget.
#pragma once

#include "d_syst.h"

#include <QString>

// Asks for a folder, starting in start (the folder of start when it names a file). True when one was
// chosen: folder is then that folder with a trailing "/"; otherwise folder is start.
bool ChooseFolderByDialog(const QString &start, QString &folder);
// Asks for a folder of models, starting in the selection's cpath. On a choice the selection leaves its base:
// cpath is the folder (no trailing "/"), stpath off, pathid, name and cmodpath empty.
bool ChooseModelFolder(dlgprocessor &dp);
// Asks for a file, starting in the folder of fileName with its name proposed; filter in the form
// "description|mask" ("*.*|*.*" when empty). The chosen name, or empty when cancelled.
QString ChooseFileByDialog(const QString &fileName, const QString &filter);
