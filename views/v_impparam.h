// The import conversion settings of the model viewer and the viewer's hook to the pattern import (pattern
// views and model viewer).
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class TMemMod;

// Section "CONVERTDIR" of the settings store.
struct impconvparam {
    bool convcleararea = true;
    bool convinr = true;
    bool convsew = true;
    bool dxfcomp = false;
    bool convdelsource = false;
    bool convfiltr = true;
    bool convertgrade = false;
    bool dxfrulefiltr = true;
    bool impinfo = false;
    bool implabels = false;
    float convmpf = 2.2f;
    float convipf = 0.5f;
    float convspf = 0.5f;
    float convdlf = 0.1f;
    float convmult = 1.0f;
    uint8_t impsewcw = 2;
    QString impdxfext = QStringLiteral("dxf");
    QString imprulext = QStringLiteral("rul");
    bool impcheckrul = true;
};

void InitImpConvParam(impconvparam &conv);

// The pattern import lives in a library above this one; its start-up routine fills the hook, and the
// viewer's import command calls it. files may be null (then name alone is imported).
using ImportAAMAFilesHook = void (*)(const QStringList *files, const QString &name, bool useConfigured,
                                     bool optitexPair, const impconvparam &conv, bool readSizes,
                                     bool gradeAfter, TMemMod &model);
extern ImportAAMAFilesHook ImportAAMAFilesCall;
