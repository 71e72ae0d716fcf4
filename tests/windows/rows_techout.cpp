// The reports' and exports' rows of the table of every window (dialog_table.h): print settings and their
// column structure, the print setup, the text window and its search, the report preview, the Word export and
// the accounting export, on the sample technology of a fresh setup.
#include "dialog_table.h"

#include "table_openers.h"

#include "EOstep.h"
#include "f_meminf.h"
#include "f_prn.h"
#include "p_docx.h"

using namespace Qt::Literals::StringLiterals;

namespace
{

// The text window as the program's information commands show it: a list of lines.
void TextWindow(TDialogTableTest &t)
{
    GetMemInf(&t.Main()).ShowList({u"Участок 1"_s, u"Участок 2"_s});
}

} // namespace

std::vector<TDialogRow> TechoutRows()
{
    return {
        {.cls = "TOpSet1Dlg",
         .what = "Настройки / Установки печати",
         .open = Menu("PrintSetItem"),
         .ok = "BitBtn1",
         .cancel = "BitBtn2",
         .numbers = {Optional(u"LabeledEdit1"_s, "no separating line after an operation"),
                     Optional(u"LabeledEdit2"_s, "no separating line after a node"),
                     Optional(u"LabeledEdit3"_s, "no blank before the machine"),
                     Required(u"LabeledEdit4"_s, u"Total — Format"_s),
                     Required(u"LabeledEdit5"_s, u"Table — Format"_s),
                     Required(u"LabeledEdit6"_s, u"Output — Format"_s),
                     Required(u"LabeledEdit8"_s, u"Format (table)"_s),
                     Required(u"LabeledEdit9"_s, u"Format (totals)"_s),
                     Required(u"ComboBox1"_s, u"Font size (screen print)"_s)},
         .leave = {u"Edit1"_s}},
        {.cls = "TMainMemoStruct",
         .what = "the print settings' Основная информация",
         .open = Through("TOpSet1Dlg", Menu("PrintSetItem"), "Button2", "BitBtn2"),
         .ok = "OkButton",
         .cancel = "CancelButton",
         // A shown column has a width.
         .numbers = {RequiredCell(u"Grid"_s, 2, 1, u"Width (No)"_s, u"@cell"_s)},
         .readBackAfterCommit = true},
        {.cls = "TPRN",
         .what = "the text window's Установки принтера",
         .open = [](TDialogTableTest &t) { GetPRN(&t.Main()).PrinterSetup(TextType); },
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .numbers = {Optional(u"EditLeft"_s, "no margin"), Optional(u"EditBottom"_s, "no margin"),
                     Optional(u"EditTop"_s, "no margin"),
                     Optional(u"EditSpacing"_s, "no space between lines"),
                     Required(u"EditLineWidth"_s, u"Line width (pixels)"_s),
                     Required(u"PieceScale"_s, u"Pieces — Scale"_s),
                     Required(u"MarkScale"_s, u"Marker — Scale"_s),
                     Required(u"TraceScale"_s, u"Trace — Scale"_s),
                     Required(u"TechScale"_s, u"Technology — Scale"_s),
                     Required(u"LengthPanel/Edit1"_s, u"Length units — Format"_s),
                     Required(u"AreaPanel/Edit1"_s, u"Area units — Format"_s)},
         // Its Esc asks before it closes.
         .answers = {{u"cm000"_s, TMsgButton::Ok}}},
        {.cls = "TMemInf",
         .what = "the text window",
         .open = TextWindow,
         .kind = TRowKind::NoOk,
         .noEdits = true},
        {.cls = "TFindDialog",
         .what = "the text window's Найти",
         .open = Through("TMemInf", TextWindow, "FindBtn", nullptr),
         .kind = TRowKind::NoOk,
         // Enter looks for the text of the box, here none.
         .answers = {{u"cm074"_s, TMsgButton::Ok}}},
        {.cls = "TReportPreview",
         .what = "Печать / Печать по шаблону, its preview",
         .open = Menu("PrintFRItem"),
         .kind = TRowKind::NoOk,
         .noEdits = true},
        {.cls = "TExportMSWord",
         .what = "Файл / Экспорт в MS Word",
         .open = Menu("ExportWordItem"),
         .kind = TRowKind::Command,
         .ok = "BitBtn1",
         .cancel = "BitBtn2",
         // A column width of 0 is the width its values need.
         .numbers = {Required(u"Edit1"_s, u"Paper width"_s), Optional(u"Edit2"_s, "a fitted width"),
                     Optional(u"Edit3"_s, "a fitted width"), Optional(u"Edit4"_s, "a fitted width"),
                     Optional(u"Edit5"_s, "a fitted width"), Optional(u"Edit6"_s, "a fitted width"),
                     Optional(u"Edit11"_s, "a fitted width"), Optional(u"Edit13"_s, "a fitted width"),
                     Optional(u"Edit14"_s, "a fitted width"), Optional(u"Edit15"_s, "a fitted width"),
                     Optional(u"Edit16"_s, "a fitted width")}},
        // A fresh setup has no list of the accounting export yet: the window says so as it opens.
        {.cls = "TEOstep",
         .what = "Файл / Экспорт в файл, the accounting export",
         .open = Menu("ExportFileItem"),
         .kind = TRowKind::Command,
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .answers = {{u"TEO10"_s, TMsgButton::Ok}}},
        {.cls = "Teostep1",
         .what = "the accounting export's Установки",
         .open = Through("TEOstep", Menu("ExportFileItem"), "SetupBtn", "CancelBtn"),
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .answers = {{u"TEO10"_s, TMsgButton::Ok}}},
        // Its OK makes the list of the models chosen (all, as it opens); once made, OK says the list is
        // there.
        {.cls = "Teostep2",
         .what = "the accounting export's pop-up Создать",
         .open = [](TDialogTableTest &) { eostep2().exec(); },
         .kind = TRowKind::Command,
         .ok = "OkBtn",
         .cancel = "CancelBtn",
         .answers = {{u"TEO26"_s, TMsgButton::Ok}},
         .okRefusedUntouched = true,
         .commandWrites = {u"KORVANTI/ExData/EXPOSPT.DAT"_s}},
    };
}
