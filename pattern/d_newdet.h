// The defaults new pieces receive, and the hand-off of a piece to the suite's pattern editor through this
// instance's temporary model (pattern model store).
#pragma once

#include "d_det.h"
#include "d_model.h"

#include <QString>

#include <cstdint>

// Rotation of a new piece in a marker.
constexpr int32_t AngleByStep = 0;
constexpr int32_t AngleNever = 1;
constexpr int32_t AngleAny = 2;
// Notch shapes.
constexpr int32_t NotchT = 0;
constexpr int32_t NotchV = 1;
constexpr int32_t NotchTT = 2;
constexpr int32_t NotchU = 3;
// Notch sizes are held to 0..12 mm.
constexpr float MaxNotchSize = 12.0f;

// The values of settings section "piece"; lengths in mm, angles in degrees.
struct TNewPieceDefaults {
    int32_t defnofdet = 1;
    float defang = 180.0f;
    float defdolprc = 0.0f;
    bool defraport = true;
    bool defmirror = false;
    bool defsymm = false;
    int32_t defangletype = AngleByStep;
    bool defmirrenable = true;
    float notchup = 0.0f;
    float notheight = 5.0f;
    float notchbottom = 0.0f;
    bool notchout = false;
    int32_t notchtype = NotchT;
};

// The program-wide values; only the settings window and the readers of new pieces use them.
extern TNewPieceDefaults NewPieceDefaults;

// Refreshes NewPieceDefaults from the settings. "defangletype" takes angleType as its default and is
// returned through it.
void ReadNewPieceDefaults(int32_t &angleType);
// Writes the values back to section "piece"; false when the settings could not be written.
bool WriteNewPieceDefaults(const TNewPieceDefaults &values);

// Appends piece d to model and writes its file in the base size. Unless keepIds, the piece gets a new id,
// no parent and component 0. False for a piece of fewer than 3 points, for a full model (after "cm037"), and
// when the file could not be written; then model and the piece's header are as they were.
bool AddDetToModelFile(DetRec &d, ModelRec &model, bool keepIds);

// The pattern editor finds the piece through the empty flag file "invoketmpdet.dat" of the temporary model.
bool SignalTempDetReady(int32_t n);
// A fresh temporary model of this instance named name: its folder emptied, the record made empty with the
// name and the pattern-file flag, saved, and its selection written to the work selection file.
bool CreateTempModel(ModelRec &model, const QString &name);
// Starts the pattern editor in the work folder unless it already runs. False, after a message, when the
// program file is missing or could not be started.
bool StartPatternEditor();
