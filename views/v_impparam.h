// The model viewer's hook to the pattern import; the import settings `impconvparam` are those of the view
// settings (pattern views and model viewer).
#pragma once

#include "v_setup.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class TMemMod;

// The pattern import lives in a library above this one; its start-up routine fills the hook, and the
// viewer's import command calls it. files may be null (then name alone is imported).
using ImportAAMAFilesHook = void (*)(const QStringList *files, const QString &name, bool useConfigured,
                                     bool optitexPair, const impconvparam &conv, bool readSizes,
                                     bool gradeAfter, TMemMod &model);
extern ImportAAMAFilesHook ImportAAMAFilesCall;
