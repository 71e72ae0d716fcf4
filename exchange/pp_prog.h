// The piece-program interpreter's data module: the program text, its sections, the translation driver, the
// regenerated text and the error reports (pattern import and piece programs).
#pragma once

#include "d_det.h"
#include "d_prgparam.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum class etype { prgpointxy, prgpointline, prgline, prgarc, prgspline, prgpolyline, prggroup };
enum class optype { opnone, opfixpar, opcalcpar, opelem, opdelete, opdet, ophide, opshow };

constexpr int32_t MaxProgElements = 1500;
constexpr int32_t MaxProgDetCommands = 1500;
constexpr int32_t MaxProgOperators = PrgParamSlots + MaxProgElements;
constexpr int32_t MaxProgPieces = 75;

// The points of an element, from pv[0].
struct detsect {
    int32_t npoint = 0;
    std::vector<detpoint> pv;
    int32_t icmd = 0;
};

struct element {
    int32_t line = 0;
    QString algoritm;
    detpoint bp;
    QString idnt;
    etype itx = etype::prgpointxy;
    detpoint l1;
    detpoint l2;
    detpoint r0;
    bool reverse = false;
    detsect spx;
    bool visible = true;
    uint8_t clr = 0;
};

struct detcmdrec {
    int32_t detn = 0;
    QString algoritm;
};

struct prog {
    QString cfile;
    QString ovoname;
    QString version;
    int32_t metric = 0;
    QStringList prg;
    ovoparameters parm;
    ovoparameters fixpar;
    ovoparameters calcpar;
    int32_t nelem = 0;
    std::array<element, MaxProgElements + 1> elem{}; // used from 1
    int32_t ndetcmd = 0;
    std::array<detcmdrec, MaxProgDetCommands + 1> detcmd{}; // used from 1
};

// One entry of the operator list ("operator" is a word of the language, hence the suffix).
struct operatorrec {
    optype opt = optype::opnone;
    int32_t opn = 0;
    QString comment;
};

struct progoper {
    int32_t noper = 0;
    std::array<operatorrec, MaxProgOperators + 1> oper{}; // used from 1
};

// One loaded program. Construction reads the library folder from the settings, destruction writes it back.
// The records are megabytes of text and points, so they live on the heap behind cprog and coper.
class TPRGData
{
public:
    TPRGData();
    ~TPRGData();
    TPRGData(const TPRGData &) = delete;
    TPRGData &operator=(const TPRGData &) = delete;

    int32_t celem = 0;
    int32_t cstr = 0;
    int32_t nerr = 0;
    detpoint bsx1;
    detpoint bsx2;
    bool HasErrors = false;
    bool HasCalc = false;
    bool ProgChanged = false;
    QString lib;

private:
    std::unique_ptr<prog> progStore_;
    std::unique_ptr<progoper> operStore_;

public:
    prog &cprog;
    progoper &coper;
    int32_t errline = 0;
    QString errstr;
    int32_t ncross = 0;
    // The colour and visibility every new element takes; the COLOR, HIDE and SHOW lines change them.
    uint8_t curclr = 0;
    bool curvisible = true;

    // ---- text and driver -------------------------------------------------------------------------------
    void InitProg(bool text);
    // True when the loaded text has at least one line; a missing file leaves the text empty.
    bool LoadProg(const QString &s, bool translate);
    // UTF-16 little-endian with its byte-order mark; false (and the write-error box) when it failed.
    bool WriteProg(const QString &s);
    void TranslateProg();
    void CreateProgList();
    // Writes the text with the error marked into s; the loaded text itself stays as it is.
    bool ShowErrors(const QString &s);
    float UnitCoeff() const;
    QString Unitx() const;
    void GetMinMax(float &xi, float &xa, float &yi, float &ya) const;
    void ReportProgError(int32_t code, const QString &arg = QString());
    // Appends an operator; error 25 when the list is full.
    bool AddOperator(optype opt, int32_t opn, const QString &comment = QString());

    // ---- parameters and expressions (pp_param.cpp) ------------------------------------------------------
    bool Translate1Param(const QString &s, bool calc, bool checkmima, bool init0);
    bool CalculateStr(const QString &s, paramtype pt, float &p);
    QString CalcEditHint(const QString &s);
    void TranslateProgWithNewParam();
    void ForwardFixParam(int32_t p);
    void DeleteFixParam();
    void RestoreParam0();
    QString TelmatParam(int32_t i) const;

    // ---- elements (pp_elem.cpp) ----------------------------------------------------------------------
    bool Translate1Element(const QString &s);
    bool FindBaseID(const QString &s, detpoint &pnt);

private:
    bool TranslateParamSection(bool calc);
    bool TranslateElementSection();
    bool ReferenceValue(const QString &ref, paramtype pt, float &value);
};

// The keyword of a ">" line: its first word after the ">", in upper case.
QString ProgKeyword(const QString &line);
