// The division of labour's rows of the table of every window (dialog_table.h): the automatic and manual
// divisions, the split of an operation, the load chart, the place choice, the workers and their places, and
// the work-place plan, on the sample technology of a fresh setup.
#include "dialog_table.h"

#include "table_openers.h"

#include "dt_techset.h"

#include <QComboBox>
#include <QTableWidget>

using namespace Qt::Literals::StringLiterals;

namespace
{

// The manual division in the form the setting "operdivisionnew" chooses.
TOpener ManualDivision(bool newForm)
{
    return [newForm](TDialogTableTest &t) {
        OperDivisionNew = newForm;
        t.Action("ManualDivItem")->trigger();
    };
}

} // namespace

std::vector<TDialogRow> LabourRows()
{
    return {
        {.cls = "TLog1Dialog",
         .what = "Разделение труда / Algorithm I (Work type)",
         .open = Menu("AutoDivItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         // Left out, the options take the values the calculation puts for 0.
         .numbers = {Optional(u"PlusEdit"_s, "no tolerance above the takt", u"SaveBtn"_s),
                     Optional(u"MinusEdit"_s, "no tolerance below the takt", u"SaveBtn"_s),
                     Optional(u"ForvardEdit"_s, "every line of the technology", u"SaveBtn"_s),
                     Optional(u"NTypeOrgEdit"_s, "two work kinds a place", u"SaveBtn"_s),
                     Optional(u"NTypeOrgPOEdit"_s, "two operation types a place", u"SaveBtn"_s),
                     Optional(u"NumCirEdit"_s, "as many trials as lines", u"SaveBtn"_s),
                     RequiredCell(u"StringGrid1"_s, 3, 1, u"H — Workers"_s, u"@cell"_s),
                     OptionalCell(u"StringGrid2"_s, 1, 1, "the two types never share a place", u"@cell"_s)}},
        {.cls = "TLog1InfoDialog",
         .what = "Информация / Загрузка по видам работ",
         .open = Menu("KindLoadItem"),
         .kind = TRowKind::NoOk,
         .cancel = "CloseBtn"},
        {.cls = "TSelectPartsDialog",
         .what = "Фильтры / Выбор участков",
         .open = Menu("PlaceFilterItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn"},
        {.cls = "THandOperNew",
         .what = "Разделение труда / Ручной набор операций, the setting operdivisionnew on",
         .open = ManualDivision(true),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {Required(u"NumWrkEdit"_s, u"Number of workers"_s),
                     Optional(u"MinusEdit"_s, "no tolerance below the takt"),
                     Optional(u"PlusEdit"_s, "no tolerance above the takt"),
                     OptionalCell(u"StringGrid1"_s, 1, 5, "no work place", u"@cell"_s)},
         .leave = {u"OpersEdit"_s},
         .answers = {{u"T9423"_s, TMsgButton::No}}},
        {.cls = "THandOperDialog",
         .what = "Разделение труда / Ручной набор операций, the setting operdivisionnew off",
         .open = ManualDivision(false),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         // A line's workers are required, its places not (0: none).
         .numbers = {Required(u"NumWrkEdit"_s, u"Number of workers"_s),
                     Optional(u"MinusEdit"_s, "no tolerance below the takt"),
                     Optional(u"PlusEdit"_s, "no tolerance above the takt"),
                     RequiredCell(u"StringGrid1"_s, 1, 4, u"Workers"_s, u"@cell"_s),
                     OptionalCell(u"StringGrid1"_s, 1, 6, "no second place", u"@cell"_s)},
         .leave = {u"OpersEdit"_s},
         .answers = {{u"T9423"_s, TMsgButton::No}}},
        {.cls = "TOpDivOP",
         .what = "the manual division's \"/\" on the first line",
         .open = Through("THandOperNew", ManualDivision(true), "SplitBtn", "CancelBtn", nullptr,
                         [](QWidget &w) {
                             auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
                             ASSERT_NE(grid, nullptr);
                             grid->setCurrentCell(1, 1);
                         }),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         // A part has its time and its place; the window names each in its own words.
         .numbers = {Required(u"PartTimeEdit"_s, u"The part time"_s),
                     Required(u"PlaceEdit"_s, u"The place"_s)},
         .readBackAfterCommit = true},
        {.cls = "TWorkers",
         .what = "Файл / База данных / Работников",
         .open = Menu("WorkersItem"),
         .ok = "OKBtn",
         .cancel = "CancelBtn",
         .numbers = {OptionalCell(u"StringGrid1"_s, 1, 2, "no grade given")},
         .prepare =
             [](QWidget &w) {
                 // A brigade of the fresh setup, and a worker in it to give a grade to.
                 auto *brigade = w.findChild<QComboBox *>(u"BrigadeBox"_s);
                 ASSERT_NE(brigade, nullptr);
                 if (brigade->count() == 0) {
                     brigade->setEditText(u"1"_s);
                     TDialogTableTest::Press(w, "NewBtn");
                 }
                 auto *grid = w.findChild<QTableWidget *>(u"StringGrid1"_s);
                 ASSERT_NE(grid, nullptr);
                 for (int c : {0, 1})
                     if (!grid->item(1, c) || grid->item(1, c)->text().isEmpty())
                         grid->setItem(1, c, new QTableWidgetItem(c == 0 ? u"101"_s : u"Иванова"_s));
             }},
        {.cls = "TConPartsDialog",
         .what = "Файл / Связать участки",
         .open = Menu("FileConPartsItem"),
         .kind = TRowKind::NoOk,
         .cancel = "ExitBtn"},
        // The plan's sides and template are taken by its one way out, "Выход", as they are typed: it has no
        // Cancel to leave edits by.
        {.cls = "TWRKPlan",
         .what = "Разделение труда / Планировка рабочих мест",
         .open = Menu("WorkPlanItem"),
         .kind = TRowKind::NoOk,
         .cancel = "ToolButton5",
         .noEdits = true},
    };
}
