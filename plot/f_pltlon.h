// The output-to-plotter dialog "Вывод на плоттер": a grades, marker or segments job shown on the chosen
// plotter's media, queued (OK) or plotted at once to a file ("Файл") (markers, plotting and cutting).
#pragma once

#include "d_plotgrade.h"
#include "pl_dialect.h"
#include "pl_queue.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QEvent;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;
class TMemMod;
struct fullmark;

// What the dialog needs of the plotting of one queue entry, filled at start-up by the plot engine. Unset, the
// plotter is loaded by the dialog's own reading of its settings, a marker has no title, and "Файл" plots
// nothing.
struct TPlotEntryServices {
    void (*LoadPlotterForJob)(int32_t n, PlotDrawType kind) = nullptr;
    // Starts the job and draws picture p of PlotPictures; the dialog ends the job.
    void (*PlotQueueEntry)(fullmark *marker, plotgrade *grades, int32_t p) = nullptr;
    // The length one title block takes along a laid-out marker, mm.
    float (*MarkerTitleWidth)(fullmark &marker) = nullptr;
};
extern TPlotEntryServices PlotEntryServices;

// The dialog's preview window, drawing on the paint box it was made for; the plot preview fills it in.
class TPlotPreview
{
public:
    virtual ~TPlotPreview() = default;
    // (0, 0) to (length, width) with the view margin, shown whole.
    virtual void FitMedia(float length, float width, float frame) = 0;
    virtual void ZoomByFrame() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;
    virtual void ShowWhole() = 0;
    // Called from the paint box's paint event: one sheet (numbered from 1) at its shift, then the picture.
    virtual void DrawMedia(int32_t xn, int32_t yn, float xshift, float yshift) = 0;
    virtual void DrawPictureFile(int32_t plotter, fullmark *marker, PlotDrawType kind, const QString &file,
                                 plotgrade *grades, float xshift, float yshift) = 0;
    // Mouse, wheel and double-click events of the paint box; true when taken.
    virtual bool HandleEvent(QEvent *event) = 0;
};
extern std::function<std::unique_ptr<TPlotPreview>(QWidget *paintBox)> MakePlotPreview;

// The settings dialog of plotting (its pieces or its marker page); unset, the settings button stays disabled.
extern std::function<bool(QWidget *owner, bool markerPage)> PlotSettingsDialog;

class Tfpltlon : public QDialog
{
public:
    explicit Tfpltlon(QWidget *parent = nullptr);
    ~Tfpltlon() override;

    float plotpicsizex0 = 0, plotpicsizey0 = 0;
    QString prevname;
    int32_t prevnum = 0;
    bool exfile = false;
    QString filen;
    QString modnam;
    bool showpic = false;
    PlotDrawType plotmode = PltNone;
    std::unique_ptr<TPlotPreview> mw;
    fullmark *mm = nullptr;
    queuerec q;
    std::unique_ptr<plotgrade> pg;
    calcgrdparam gr;
    TMemMod *mmd = nullptr;
    uint8_t modetype = 0;
    uint16_t copy = 1;

    QToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr,
                *ToolButton4 = nullptr, *ToolButton5 = nullptr, *ToolButton6 = nullptr,
                *ToolButton7 = nullptr;
    QComboBox *ComboBox1 = nullptr; // plotters
    QCheckBox *CheckBox1 = nullptr; // preview
    QGroupBox *GroupBox1 = nullptr; // marker copies
    QLabel *Label1 = nullptr;
    QLineEdit *Edit1 = nullptr; // copies
    QToolButton *UpDown1Up = nullptr, *UpDown1Down = nullptr;
    QGroupBox *GroupBox2 = nullptr; // grades
    QLabel *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLineEdit *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr; // width, gap, optimisation time
    QCheckBox *CheckBox2 = nullptr, *CheckBox3 = nullptr, *CheckBox4 = nullptr; // symmetry, seams, compaction
    QListWidget *ListBox1 = nullptr;                                            // sizes
    QPushButton *Button3 = nullptr;                                             // "Размер"
    QLabel *Label5 = nullptr;                                                   // plot size
    QPushButton *OkBtn = nullptr, *CancelBtn = nullptr, *FileBtn = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QWidget *PaintBox1 = nullptr;

    // The entries: the dialog shown modally for a job; true when it was queued (or accepted).
    bool SendPlotMod(TMemMod &mod);
    bool SendPlotLO(fullmark &marker, bool send);
    bool SendPlotSegm(const QString &fileName, float width, float length);
    // The halves of SendPlotMod and SendPlotLO around the modal show, for tests that press the buttons.
    void BeginPlotMod(TMemMod &mod);
    bool EndPlotMod(int32_t result);
    void BeginPlotLO(fullmark &marker);
    bool EndPlotLO(int32_t result, bool send);

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void ShowPreviewPanel(bool on);
    void PreviewCheckClick();
    void RebuildPreview();
    void LoadGradeSettings();
    // False, the settings as they were, when a box holds no number (named in a warning).
    bool TakeGradeSettings();
    void BuildGradeFile();
    void PaintPreview();
    void OkClick();
    void FileClick();
    void QueueClick();
    void SettingsClick();
    void PlotterChange();
    void SizeClick();
    void SizeListClick();
    // Copies box as typed, clamped to 1..100 and rewritten.
    uint16_t TakeCopies();
    // The boxes of the job's kind taken; false when one holds no number.
    bool TakeJobBoxes();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillPlotters();
    // The plotter box as wide as its widest entry where the screen leaves room beside the tools.
    void FitPlotterBox();
    void FillSizes();
    void DeleteJobFile();
    void LoadJobPlotter(int32_t n, PlotDrawType kind);
    void StoreShowSettings();
    // What OK stores once the job went to the queue: the preview choice and the sheet sized to the plot.
    void StoreOkSettings();
    // Enter presses OK: the focus goes where it does not take Enter from it.
    void FocusDefault();
    // A grades job whose file could not be made, or is gone: nothing to queue or plot.
    bool JobFileMissing() const;
    bool GradeSettingsChanged();
    QHBoxLayout *tools_ = nullptr;
    bool fileOutputPossible_ = false;
    // The grades job went to the queue at OK (which a refusal leaves open).
    bool queued_ = false;
    calcgrdparam builtgr_;
    std::vector<bool> builtSizes_;
};

// The dialog of the program: created on first use and kept.
Tfpltlon &PlotOutputDialog(QWidget *owner = nullptr);
// The viewer's plot command: the grades of the open model.
bool SendModelToPlotter(TMemMod &mod);
