/*
 * Shows the price table as an editable grid of factors or of rates, and lets the user load, save
 * or accept it. The grid is drawn from factors_, with the drawn texts kept in filled_; ReadGrid
 * hands both to ReadPriceGrid together with the present cell texts and gets back a table of
 * factors. A change of view reads the grid, makes the result the new factors_ and draws again. OK
 * writes the table to its file before it replaces PriceTable. While filling_ is set, cell changes
 * made by the code do not count as edits.
 */
#include "f_calcprice.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_techset.h"
#include "op_edit.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "te_dlgbody.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
const QString Sec = QStringLiteral("TECHNOLOG");
// The value under this key is a whole file path, the table last loaded or saved, which
// PriceFileRequest splits into folder and file name.
const QString DirKey = QStringLiteral("PriceTablesDir");

TFileDialogRequest PriceFileRequest(bool save)
{
    TFileDialogRequest request;
    request.save = save;
    request.filter = Tech("T267", u"Таблица расценок") + QStringLiteral("|*.ptd|") +
                     Tech("T39", u"Все файлы") + QStringLiteral("|*.*");
    request.defaultExt = QStringLiteral("ptd");
    const QString start = RegIni ? LocalPath(RegIni->ReadString(Sec, DirKey, GetPriceTableFileName()))
                                 : GetPriceTableFileName();
    request.initialDir = DirOfPath(start);
    request.fileName = FileNamePart(start);
    request.mustExist = !save;
    request.confirmOverwrite = save;
    return request;
}
} // namespace

TCalcPriceDlg::TCalcPriceDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalcPriceDlg"));
    setWindowTitle(Tech("T260", u"Таблица расценок"));

    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);

    StringGrid1 = new QTableWidget(body);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    // Column 0 holds the row headings, so column k is work kind k and row g is grade g throughout
    // the dialog.
    StringGrid1->setColumnCount(1 + MaxWorkKinds);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixed(StringGrid1, 1, 1);
    StringGrid1->setColumnWidth(0, 200);
    for (int32_t k = 1; k <= MaxWorkKinds; ++k)
        StringGrid1->setColumnWidth(k, 90);
    StringGrid1->setMinimumWidth(200 + 90 * MaxWorkKinds + 4);
    layout->addWidget(StringGrid1, 1);

    auto *kinds = new QGridLayout;
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        KindLabels[std::size_t(k)] = new QLabel(body);
        KindLabels[std::size_t(k)]->setObjectName(QStringLiteral("KindLabel%1").arg(k));
        // Three labels to a row: k = 4 gives row 1, column 0.
        kinds->addWidget(KindLabels[std::size_t(k)], (k - 1) / 3, (k - 1) % 3);
    }
    layout->addLayout(kinds);

    auto *options = new QHBoxLayout;
    options->addWidget(new QLabel(Tech("T264", u"Формат"), body));
    FormatEdit = new TFormatEdit(body);
    FormatEdit->setObjectName(QStringLiteral("FormatEdit"));
    MarkRequired(FormatEdit, Tech("T264", u"Формат"));
    FormatEdit->setMaximumWidth(80);
    options->addWidget(FormatEdit);
    options->addSpacing(20);
    FactorRadio = new QRadioButton(Tech("T265", u"Коэфф."), body);
    FactorRadio->setObjectName(QStringLiteral("FactorRadio"));
    RateRadio = new QRadioButton(Tech("T266", u"Ставка"), body);
    RateRadio->setObjectName(QStringLiteral("RateRadio"));
    SwapBtn = new QPushButton(QStringLiteral("<>"), body);
    SwapBtn->setObjectName(QStringLiteral("SwapBtn"));
    options->addWidget(FactorRadio);
    options->addWidget(SwapBtn);
    options->addWidget(RateRadio);
    options->addStretch();
    layout->addLayout(options);

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    LoadBtn = button("LoadBtn", Tech("T262", u"Загрузить"));
    SaveBtn = button("SaveBtn", Tech("T263", u"Сохранить"));
    OKBtn = button("OKBtn", QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", Tech("T261", u"Отмена"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LoadBtn);
    buttons->addWidget(SaveBtn);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(780, 480);
    FitDialogToScreen(*this);

    connect(StringGrid1, &QTableWidget::cellChanged, this, [this] {
        if (!filling_)
            changed = true;
    });
    // A radio button changes how the table is shown, never its values.
    connect(FactorRadio, &QRadioButton::clicked, this, [this] { ShowAs(false); });
    connect(RateRadio, &QRadioButton::clicked, this, [this] { ShowAs(true); });
    connect(SwapBtn, &QPushButton::clicked, this, [this] { SwapBtnClick(); });
    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadBtnClick(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    // ExecCalcPriceDlg passes changed on whatever the result is, so edits dropped here must not
    // leave it set.
    connect(CancelBtn, &QPushButton::clicked, this, [this] {
        changed = false;
        done(mrCancel);
    });
}

void TCalcPriceDlg::FormShow()
{
    // Both copies start from the table in use, but only pr is turned into rates; factors_ stays in
    // factors, as PriceGridTexts and ReadPriceGrid are given it.
    factors_ = PriceTable;
    pr = PriceTable;
    if (pr.showsalary)
        PriceFactorsToRates(pr);
    const int32_t grades = qBound(1, int32_t(MaxGrade), MaxGrades);
    filling_ = true;
    StringGrid1->setRowCount(grades + 1);
    // SetGridCell and GridCell take column then row, while item() and setCurrentCell() take row
    // then column; swapping them compiles without a word.
    SetGridCell(StringGrid1, 0, 0, PriceCornerHeading());
    for (int32_t k = 1; k <= MaxWorkKinds; ++k) {
        SetGridCell(StringGrid1, k, 0, PriceKindHeading(k));
        StringGrid1->item(0, k)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        KindLabels[std::size_t(k)]->setText(GetWorkKindLetter(k) + QStringLiteral(" - ") +
                                            GetWorkKindName(k));
    }
    // The headings are part of the grid, as the dialog counts its cells, but are not typed over.
    for (int32_t c = 0; c <= MaxWorkKinds; ++c)
        StringGrid1->item(0, c)->setFlags(Qt::ItemIsEnabled);
    filling_ = false;
    // The format has to be in the edit before FillGrid, which draws the figures with its text.
    FormatEdit->setText(ReadPriceFormat());
    FillGrid();
    changed = false;
    edited_ = false;
    setWindowTitle(Tech("T260", u"Таблица расценок"));
}

void TCalcPriceDlg::FillGrid()
{
    // Setting the radio button below raises no clicked signal, so it does not lead back into
    // ShowAs.
    filling_ = true;
    (pr.showsalary ? RateRadio : FactorRadio)->setChecked(true);
    const int32_t grades = StringGrid1->rowCount() - 1;
    const TPriceCells cells = PriceGridTexts(factors_, pr.showsalary, FormatEdit->text(), grades);
    // These texts are the yardstick for the next ReadGrid, so they must be replaced at every fill;
    // old ones would make untouched cells look typed over.
    filled_ = cells;
    for (int32_t g = 1; g <= grades; ++g) {
        SetGridCell(StringGrid1, 0, g, PriceRowHeading(g, pr.showsalary));
        StringGrid1->item(g, 0)->setFlags(Qt::ItemIsEnabled);
        for (int32_t k = 1; k <= MaxWorkKinds; ++k)
            SetGridCell(StringGrid1, k, g, cells[std::size_t(k)][std::size_t(g)]);
    }
    // Each column as wide as its widest figure: a figure is shown whole, never cut to the column.
    for (int32_t c = 0; c <= MaxWorkKinds; ++c) {
        StringGrid1->resizeColumnToContents(c);
        // The fixed widths are a lower limit: a figure column that needs 60 pixels stays at 90,
        // one that needs 120 gets 120.
        StringGrid1->setColumnWidth(c, std::max(c == 0 ? 200 : 90, StringGrid1->columnWidth(c)));
    }
    filling_ = false;
}

TPriceCells TCalcPriceDlg::CellTexts() const
{
    TPriceCells cells;
    // The second bound keeps the grade index inside the array whatever the row count; the slots
    // for row 0 and column 0 stay empty.
    for (int32_t g = 1; g < StringGrid1->rowCount() && g <= MaxGrades; ++g)
        for (int32_t k = 1; k <= MaxWorkKinds; ++k)
            cells[std::size_t(k)][std::size_t(g)] = GridCell(StringGrid1, k, g);
    return cells;
}

bool TCalcPriceDlg::ReadGrid(TPriceGridRead &read)
{
    read = ReadPriceGrid(CellTexts(), filled_, factors_, pr.showsalary, StringGrid1->rowCount() - 1);
    // Kinds count from 1, so badKind 0 means that every cell could be read.
    if (read.badKind != 0) {
        QTableWidgetItem *item = StringGrid1->item(read.badGrade, read.badKind);
        if (read.blank)
            WarnEmptyRequired(TrimStr(GridCell(StringGrid1, read.badKind, 0)) + QStringLiteral(" — ") +
                              TrimStr(GridCell(StringGrid1, 0, read.badGrade)));
        else
            ShowWarning(Tech("tlen1", u"Неверное значение") + QStringLiteral(" : ") +
                        (item ? item->text() : QString()));
        StringGrid1->setCurrentCell(read.badGrade, read.badKind);
        StringGrid1->setFocus();
        return false;
    }
    // A number out of range does not fail the read: 1500 is reported, shown as 1000 and the loop
    // goes on. The corrected text is written with filling_ set, so that the correction itself does
    // not raise changed.
    for (const TPriceGridRead::TClamped &c : read.clamped) {
        const QString taken = FloatToShortText(c.taken);
        WarnNumberClamped(c.typed, QStringLiteral("0"), QStringLiteral("1000"), taken);
        filling_ = true;
        SetGridCell(StringGrid1, c.kind, c.grade, taken);
        filling_ = false;
    }
    return true;
}

bool TCalcPriceDlg::FormatTaken()
{
    // A format is how the grid shows its figures; one that is no "w.d" is refused, not taken as another.
    return static_cast<TFormatEdit *>(FormatEdit)->Take();
}

void TCalcPriceDlg::OKBtnClick()
{
    TPriceGridRead read;
    // The format is checked first, and nothing is stored or closed unless both checks pass.
    if (!FormatTaken() || !ReadGrid(read))
        return;
    // A grid that was neither typed over nor loaded, shown as it was stored, is the stored table: nothing to
    // write. A table that could not be written stays in the window, and the one in use is what the file holds.
    if (edited_ || read.typed || read.table.showsalary != PriceTable.showsalary) {
        if (!SavePriceTable(read.table, GetPriceTableFileName())) {
            // Declined over another program's table: the one in use and on screen is what the file holds.
            if (WriteRefused(GetPriceTableFileName()) && LoadPriceTable(PriceTable, GetPriceTableFileName()))
                FormShow();
            // After any other failure the typed figures stay in the grid. The dialog remains open
            // either way.
            return;
        }
        PriceTable = read.table;
    }
    // A figure typed back as it showed changes no price: the caller offers to price the lines from the table
    // only after an edit or a load.
    changed = edited_ || read.typed;
    StorePriceFormat(FormatEdit->text());
    done(mrOk);
}

void TCalcPriceDlg::ShowAs(bool rates)
{
    TPriceGridRead read;
    // When a radio button was clicked, Qt has already moved the mark, so a refused read must set
    // it back to the view pr still describes.
    if (!ReadGrid(read)) {
        // The view stays as it was until the cell is mended.
        filling_ = true;
        (pr.showsalary ? RateRadio : FactorRadio)->setChecked(true);
        filling_ = false;
        return;
    }
    // The edit has to be remembered now: FillGrid below replaces filled_, and from then on the
    // typed figures count as the ones shown.
    edited_ = edited_ || read.typed;
    changed = changed || read.typed;
    factors_ = read.table;
    factors_.showsalary = rates;
    // The rates are worked out from the factors at each switch, not from rates converted earlier,
    // so going to and fro does not convert a conversion.
    pr = factors_;
    if (rates)
        PriceFactorsToRates(pr);
    FillGrid();
}

void TCalcPriceDlg::LoadBtnClick()
{
    QString name;
    if (!DialogService().FileDialog(PriceFileRequest(false), name))
        return;
    // A table that cannot be read leaves the one on screen as it is.
    prctb loaded;
    if (!LoadPriceTable(loaded, name))
        return;
    // The loaded table replaces whatever was typed, without reading the grid first. PriceTable
    // itself stays as it is until OK.
    factors_ = loaded;
    pr = loaded;
    if (pr.showsalary)
        PriceFactorsToRates(pr);
    if (RegIni)
        RegIni->WriteString(Sec, DirKey, name);
    FillGrid();
    setWindowTitle(ColonText(Tech("T255", u"Таблица расценок")) + pr.Name);
    changed = true;
    // The grid now shows exactly what filled_ holds, so ReadGrid would find nothing typed; without
    // this flag OK could close without saving the loaded table.
    edited_ = true;
}

void TCalcPriceDlg::SaveBtnClick()
{
    QString name;
    if (!DialogService().FileDialog(PriceFileRequest(true), name))
        return;
    TPriceGridRead read;
    // The grid is read only after a name was chosen, and a bad cell ends the save with that cell
    // selected.
    if (!FormatTaken() || !ReadGrid(read))
        return;
    StorePriceFormat(FormatEdit->text());
    // Only this copy takes the chosen name. PriceTable, factors_ and edited_ stay as they were, so
    // saving to a named file does not stand in for OK.
    prctb table = read.table;
    table.Name = name;
    if (!SavePriceTable(table, name))
        return;
    if (RegIni)
        RegIni->WriteString(Sec, DirKey, name);
}

void TCalcPriceDlg::SwapBtnClick()
{
    // ShowAs moves the radio mark through FillGrid, so the button need not touch it.
    ShowAs(!pr.showsalary);
}

void TCalcPriceDlg::showEvent(QShowEvent *event)
{
    // The dialog object is kept between runs, so each show starts again from PriceTable and drops
    // what a cancelled run left behind.
    FormShow();
    QDialog::showEvent(event);
}

TCalcPriceDlg &CalcPriceDialog(QWidget *owner)
{
    // The owner deletes its child dialog, and QPointer then turns null, so the next call builds a
    // new one instead of using a dead pointer. While a dialog exists, the owner argument has no
    // effect.
    static QPointer<TCalcPriceDlg> dialog;
    if (!dialog)
        dialog = new TCalcPriceDlg(owner);
    return *dialog;
}

int32_t ExecCalcPriceDlg(QWidget *owner, bool &changed)
{
    TCalcPriceDlg &dialog = CalcPriceDialog(owner);
    const int32_t result = dialog.exec();
    changed = dialog.changed;
    return result;
}
