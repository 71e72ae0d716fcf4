// The model and piece reports of the viewer: size table, list of cut pieces, sets and piece metrics,
// piece pictures, grading protocol, model test, cover metrics, measurement chart and saved reports (pattern
// import, piece programs and reports).
#pragma once

#include "d_det.h"
#include "rp_detinfo.h"
#include "rp_report.h"
#include "v_piecefig.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <memory>

class TMemMod;
struct ModelRec;
struct SizeRec;
struct dlgprocessor;

using cpnsqu = std::array<float, 251>;

class Tfrr1
{
public:
    Tfrr1();
    ~Tfrr1();
    Tfrr1(const Tfrr1 &) = delete;
    Tfrr1 &operator=(const Tfrr1 &) = delete;

    int32_t formno = 0;
    TMemMod *m = nullptr;
    ModelRec *md = nullptr;
    SizeRec *sz = nullptr;
    dlgprocessor *idp = nullptr;
    const QStringList *stg = nullptr; // report 10: the grid's rows, cells separated by tabs
    bool FRRES = false;
    TfrDetInfo std;
    int32_t sizeno = 0, csize = 0, cdet = 0;
    float shrn = 1;
    bool err = false;
    QStringList l1, l2, l3;
    DetDescr ds;
    QStringList lst0;
    cpnsqu sqc{};

    // The datasets the templates' bands run over; rows are 0-based.
    TUserDataSet Sizetab, Comps, DetailsInComp, SelectedSizes, StringList, NCPN, frxcompnum, frxdetnum,
        frxsizcount;

    // Makes report formno; afterwards FRRES says whether one was shown.
    void Run();

    // The answer to one template variable of the report being made; false for a name it does not know.
    bool GetValue(const QString &name, QString &value);

    // The dataset moves: the first record at or after from that is in use (sizes, pieces of the set).
    int32_t NextSelectedSize(int32_t from) const;
    int32_t NextModelSize(int32_t from) const;
    int32_t NextDetOfComp(int32_t from, int32_t comp) const;
    // Whether the report at hand gives figures of the pieces, which a placeholder's square must not give.
    bool FiguresOfPieces() const;
    // Whether a piece row prints in the report at hand (without computing it).
    bool DetRowShown(int32_t nd) const;

    // The checks of the grading protocol and the model test.
    QStringList GradingChecks(int32_t nd) const;
    void SetCheck();
    void PieceCheck();
    void ContourCheck(int32_t size);
    // The cover-part areas by kind of piece nd in size (of the alternative contour with alt).
    void CoverSums(int32_t nd, int32_t size, bool alt);

    // The report of formno with its datasets attached; the built-in template unless the depository has one.
    bool LoadTemplate(TReport &report);

private:
    void AttachDataSets(TReport &report);
    void HideEmptyNameLines(TReport &report);
    // Report 10: every cell of the grid but its first row and column, under its row's and column's headers.
    void FillCrossView(TReport &report) const;
    bool PiecesFitOneSheet(TReport &report);
    int32_t PieceCount() const;
    int32_t CompCount() const;
    QString PieceName(int32_t nd) const;
    void ClearRows();
    void AddRow(const QString &a, const QString &b, const QString &c);
    bool StdVars(int32_t size, const QString &name, QString &value);
    bool MeasureVars(const QString &name, QString &value);
    bool Report1(const QString &name, QString &value);
    bool Report3(const QString &name, QString &value);
    bool Report4(const QString &name, QString &value);
    bool Report6(const QString &name, QString &value);
    bool Report7(const QString &name, QString &value);
    bool Report8(const QString &name, QString &value);
    bool Report9(const QString &name, QString &value);

    // The pieces' figures in a size as every report shows them, made once a size for the run.
    const TShownPieces &Shown(int32_t size);

    std::unique_ptr<TDet> pict_;
    TReport *report_ = nullptr;
    std::unique_ptr<TShownPieces> shown_;
};

// The saved prepared report that report -1 shows.
extern QString ModelReportFile;

// The viewer's entry: report formno of the open model; true when a report was shown.
bool RunModelReport(int32_t formno, TMemMod &model, dlgprocessor &sizes, const QStringList *grid,
                    const QString &file);

// The built-in template of report n as a resource path; empty when there is none.
QString BuiltInModelReport(int32_t n);
