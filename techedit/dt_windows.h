// The windows and routines the main window opens that other units provide: the division of labour, the
// reports and exports, the model viewer, and the dialogs of the technology editor built apart from the main
// window (technology editor). Each is a hook filled in at program start by the unit that owns the window; a
// command whose hook is empty stays disabled.
#pragma once

#include "d_list.h"
#include "dt_root.h"
#include "p_dialogs.h" // mrOk, mrCancel

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

struct TTechWindows {
    // ---- division of labour and work places: each works on CurOps and answers with its modal result ------
    std::function<void()> CreateOpDivOP;        // TOpDivOP, created once after the main window
    std::function<int32_t()> HandOperDialog;    // THandOperDialog, the older manual division
    std::function<int32_t()> HandOperNew;       // THandOperNew; may leave CurOps->FormByParts on
    std::function<int32_t()> Log1Dialog;        // TLog1Dialog, the automatic division
    std::function<int32_t()> ConPartsDialog;    // TConPartsDialog
    std::function<int32_t()> SelectPartsDialog; // TSelectPartsDialog: sets the place list of the filter
    std::function<int32_t()> Log1InfoDialog;    // TLog1InfoDialog
    std::function<int32_t()> Workers;           // TWorkers
    std::function<int32_t()> WRKPlan;           // TWRKPlan

    // ---- reports, printing and exports ------------------------------------------------------------------
    std::function<int32_t()> OpSet1Dlg; // TOpSet1Dlg, the print settings
    // Tfrxtechx.FrPrint with curop set: prints or previews the technology with a report template.
    std::function<void(const Op &curop, const QString &templateFile)> FrPrint;
    // Tfrrx.PrintStringlist: prints the lines of the view under a title, in landscape with the screen-print
    // font size of the print settings.
    std::function<void(const QStringList &lines, const QString &title)> PrintStringlist;
    std::function<void()> ExportMSWord;               // TExportMSWord for the whole technology
    std::function<int32_t()> EOstep;                  // TEOstep, the accounting export of a list
    std::function<void(const Ops &doc)> EOstepExport; // TEOstep.ExportCurrent
    std::function<void()> ExportTechToTextFile;       // the plain-text export

    // ---- model viewer -----------------------------------------------------------------------------------
    // TFModel.AskOldOrDummy: true when the user chose a model, which is then in dp.
    std::function<bool(dlgprocessor &dp, const QString &selectionFile)> AskOldOrDummy;
    // TFSize: the size chooser; 1 when a size was chosen (into csize).
    std::function<int32_t(const ModelRec &model, uint16_t &csize)> FSize;

    // ---- dialogs of the technology editor -----------------------------------------------------------------
    // TReadRoutDlg: OK when a stored technology was chosen; curdp then holds its model and number, base the
    // model base it was found in.
    std::function<int32_t(dlgprocessor &curdp, int32_t &base)> ReadRoutDlg;
    // TOpWtDlg: OK only when the technology was written into the model's folder.
    std::function<int32_t()> OpWtDlg;
    std::function<int32_t()> Techn;        // Tdtechn, the technologist
    std::function<int32_t()> MachDlg;      // TMachDlg, the machines of the technology and their threads
    std::function<int32_t()> OpSet2Dialog; // TOpSet2Dialog, the calculation settings
    std::function<int32_t()> WrkInfDlg;    // TWrkInfDlg, the program settings
    std::function<int32_t(bool &changed)> CalcPriceDlg;             // TCalcPriceDlg, the price table
    std::function<int32_t()> MachDBDialog;                          // TMachDBDialog
    std::function<int32_t()> AMachDBDialog;                         // TAMachDBDialog
    std::function<int32_t(bool onlyopers, bool onlynode)> GroupDlg; // TGroupDlg
    std::function<int32_t()> TechProc;                              // TTechProc, the techniques
    std::function<int32_t()> YarnListDBDlg;                         // TYarnListDBDlg, the thread list

    // ---- windows of the views the editor opens ----------------------------------------------------------
    // Tlist9, the list editor, on list kind listnum: edits list (items and file name) in place; true when
    // closed with OK (listok).
    std::function<bool(int32_t listnum, TList &list)> List9;

    // ---- the seam table of an operation (pattern views) ------------------------------------------------
    // TOpLenDialogx: the seam rows of curop shown, edited and measured on the technology's model; unless the
    // result is Cancel, curop holds the operation with its new seam rows and every other field unchanged.
    std::function<int32_t(Op &curop)> OpLenDialogx;

    // ---- the instruction card's report ------------------------------------------------------------------
    // Tfrxtechx.FrPriem: the instruction card of the operation, with "temppic.bmp" of the work folder as its
    // picture.
    std::function<void(const Op &curop)> FrPriem;
    // The card written into a new word-processor document, with "temppic.bmp" when it has a picture name.
    std::function<void(const Op &curop)> CardToWord;
    // TExportMSWord opened from the card: its OK stores the settings and exports nothing.
    std::function<int32_t()> CardWordSettings;
};

// The one hook set of the program; the units that own the windows fill it in before the main window opens.
extern TTechWindows TechWindows;

// Fills in the windows of the technology editor that exist in this library (reading and writing stored
// technologies, the operation dialog for the line commands, the picking and node dialogs, the techniques
// window, the price table and both settings dialogs, the equipment dialogs). The program calls it before the
// main window opens; the hooks of the other subsystems are filled in by their own libraries.
void InstallEditorWindows();
