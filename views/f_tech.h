// The seam-segment marking window "Разметка участков": the pieces of an open model, on which typed seam
// segments are marked between numbered contour points, summed per type for the seam table of an operation
// (pattern views).
#pragma once

#include "d_list.h"
#include "v_modwin.h"
#include "v_seglen.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QScrollArea;
class QToolButton;
class Tftech;

// The model window that also draws the segments of the active type.
class TLenWindow : public TModWindow
{
public:
    TLenWindow(QScrollArea *sb, TPaintBox *pb, TPanelBar *st);

    int32_t actype = 0; // the active segment type, 1-based in the type list; 0 none
    TList mainlst;      // the segment types

    // The model window's paint, then the marks of the active type on every shown piece.
    void DoPaint();
    void DoReDraw(int32_t xi, int32_t yi, int32_t xa, int32_t ya) override;
    // Every segment of type t on piece i (current size) whose stretch exists, drawn in fuchsia on the line
    // the sums measure.
    void DrawSegMarks(int32_t i, int32_t t);
};

enum class progmode { Normalmode, FindMove, FindPart, Edittechlines, DetInf };

// Commands of the marking window whose windows are built elsewhere: each is a hook its owner fills, and the
// command stays disabled while its hook is empty.
struct TftechWindows {
    // "Информация по участкам": the lengths of every type over the pieces, as a text report on the model.
    std::function<void(Tftech &form)> SegmentReport;
    // "Просмотр": the model viewer on the window's open model; CloseViewer closes it with the window.
    std::function<void(Tftech &form)> ShowViewer;
    std::function<void()> CloseViewer;
    // "Свойства детали": the piece properties window for piece n and a copy of its header.
    std::function<void(Tftech &form, int32_t n)> PieceProperties;
};
extern TftechWindows FtechWindows;

class Tftech : public QDialog
{
public:
    explicit Tftech(QWidget *parent = nullptr);
    ~Tftech() override;

    bool changed = false;  // the marking changed since the window was shown or saved
    bool clockwise = true; // "norma"/"clockwise": the direction of new segments
    progmode cmode = progmode::FindMove;
    bool cansave = true;   // closing offers to save the model
    bool modified = false; // changed as it was when the window was last hidden
    // The marking changed since the window was shown, saved or not: the window closes with OK then.
    bool marked = false;
    std::unique_ptr<TLenWindow> m;

    // The window works on the caller's open model.
    void Bind(TMemMod &mm);
    void SetCalcMode(bool sym, bool ndet, bool sew);
    // The length of segment type it in size cs over the pieces of component comp (0 all), in mm; dl the
    // chords.
    float CalcLenTechn(TMemMod &mm, int32_t comp, int32_t cs, int32_t it, float &dl);
    float CalcLenCompSize(TMemMod &mm, int32_t comp, int32_t cs, int32_t it, float &dl)
    {
        return CalcLenTechn(mm, comp, cs, it, dl);
    }

    // ---- handlers, reached by tests as the events would reach them -------------------------------------
    void FormShow();
    void FormHide();
    void SetProgMode(progmode mode, int32_t button);
    void UpdateControls();
    void MarkChanged();
    void ClearMarksClick();
    // True when the model was saved.
    bool SaveMarkedModel(bool ask);
    void TypeListClick();
    void TypeChosen(int32_t index);
    void NextTypeClick();
    void UndoClick(int32_t k);
    void ChooseClick();
    void SizeClick();
    void SizesClick();
    void SewsClick();
    void ShowTypeClick();
    void SetupClick();
    void DirectionClick();
    void CompClick();
    void ArrangeClick();
    void UnselectClick();
    void InvertClick();
    void ConditionClick(int32_t which);
    void PaintMouseDown(TMouseButton b, TShiftState s, int32_t x, int32_t y);
    void PaintMouseMove(TShiftState s, int32_t x, int32_t y);
    bool PaintKey(int32_t key);
    // The close query: true when the window may close; the result it closes with is then in result().
    bool FormCloseQuery();

    // ---- controls ------------------------------------------------------------------------------------
    QScrollArea *ScrollBox1 = nullptr;
    TPaintBox *PaintBox1 = nullptr;
    TPanelBar *StatusBar1 = nullptr;
    TRulerBar *StatusBar2 = nullptr, *StatusBar3 = nullptr;
    QComboBox *ComboBox1 = nullptr; // the segment types
    QAction *UndoAction = nullptr, *RedoAction = nullptr;
    QAction *SizesItem = nullptr, *CompItem = nullptr, *ArrangeItem = nullptr, *UnselectItem = nullptr,
            *InvertItem = nullptr, *SymItem = nullptr, *CountItem = nullptr, *SewItem = nullptr;
    // Tool button n ("ToolButton" n): 1 clear, 2 save, 3 marking, 4 piece segments, 5 type list, 6 next type,
    // 7 undo, 8 redo, 9 report, 10 move, 11 select, 12 choose, 13 window, 14 panorama, 15 piece properties,
    // 16 viewer, 17 size, 18 seams, 19 show type, 20 measure, 21 measure by lines, 22 settings, 23 direction,
    // 24 exit.
    QToolButton *Button(int32_t n) const;
    // The command behind tool button n ("ToolAction" n; the undo and redo actions for 7 and 8): the button
    // and its entry in the bar's extension menu both run it.
    QAction *Tool(int32_t n) const;

    void reject() override;
    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void PickSegmentPoint(int32_t x, int32_t y);
    // The point numbered on its piece (in the base size, held back); its number, 0 when none.
    int32_t NumberPoint(const activepoint &a);
    void AddSegment(const activepoint &b, int32_t pidB);
    void EditPieceLines(int32_t x, int32_t y);
    void StorePiece(DetRec &d, int32_t n);
    void ShowDirection();
    void ShowTypeList();

    // The open model as the window was shown: "No" to the closing question goes back to it, so that what
    // was not saved is neither kept in the open model nor counted by the caller.
    void KeepShownModel();
    void RestoreShownModel();

    bool closing_ = false;
    std::unique_ptr<ModXY> shownModel_;
    std::unique_ptr<screenmodel> shownPos_;
};

// The one marking window of the program, made on first use.
Tftech &FTech();
bool FTechExists();
