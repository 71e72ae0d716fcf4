// The pieces of a model as report data: a piece's measures and its picture, and the variables the model and
// piece reports ask for (pattern import, piece programs and reports).
#pragma once

#include "f_frbitmap.h"
#include "f_prn.h"
#include "fr_r0.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>

class TMemMod;
class TReport;
struct DetRec;
struct TShownPiece;
struct TShownPieces;

// Pixels per millimetre of a report picture.
constexpr float ReportPixPerMM = 3.77953f;

// The measures of the piece last computed and its picture.
class TDet
{
public:
    TDet();
    ~TDet();
    TDet(const TDet &) = delete;
    TDet &operator=(const TDet &) = delete;

    float sq = 0, pr = 0;
    float s1 = 0, koeff = 1, sd = 0;
    float xd = 0, yd = 0, ld = 0, ldf = 0;
    float sc = 0, xc = 0, yc = 0;
    bool cvr = false;
    int32_t nn = 0;
    QString td;
    std::unique_ptr<TFRBitmap> bm;
    int32_t mpx = 0, mpy = 0;
    bool preprint = false;

    // A new picture with the print options d, the print layer's font and margins of the text "XXXXX".
    void StartBitMap(const printsetup &d);
    // The measures of piece nd in size sn; the picture too when formpict.
    void CalcDetParam(TMemMod &m, int32_t sn, int32_t nd, bool formpict);
    // The same measures taken from the piece as the reports' figures of its size hold it, without measuring
    // it again (no picture).
    void TakeFigures(const TShownPiece &piece);
    // Draws the piece into b by b's options; xc and yc are the extent the picture is sized for.
    void FormPicture(TFRBitmap &b, const DetRec &d, float xcw, float ych, int32_t nd = 0);
    // The hatch of fusing type i (1..6) as a 100 x 20 picture in the report's "Picture2".
    static void PrintFusingList(TReport &form, int32_t i);
};

class TfrDetInfo : public TfrCmnInfo
{
public:
    TDet *pict = nullptr; // not owned
    // The pieces' figures in a size as the model reports show them, so that a piece's area reads the same in
    // its picture as in the metrics and sets; unset, a piece shows its own rounding.
    std::function<const TShownPieces &(int32_t size)> ShownOfSize;

    bool DetExtForm(TReport &sender, int32_t i);
    bool ModExtForm(TReport &sender, const QString &name);
    void AttachPicture(const TFRBitmap &b);
    bool GetDetStdInfo(TMemMod &m, int32_t sz, const QString &varName, QVariant &value) const;
    bool GetDetPict(TMemMod &m, int32_t nd, const QString &varName, QVariant &value);

private:
    QString PieceAreaText(TMemMod &m, int32_t nd) const;
    // The area of the piece's alternative contour, or the piece's own without one.
    QString CoverAreaText(TMemMod &m, int32_t nd) const;
};
