/*
 * Lets the user choose which memo columns are shown and how wide they are, in a grid of three
 * rows: title, use mark and width. Columns is the working copy: edits go into it first, and
 * ShowColumn then draws the grid column from it. A grid column stands for a position, which
 * ColumnAt turns into a column number; grid column 0 holds the row labels. The code's own writes
 * to the grid would come back through the edit and resize handlers, so filling_ shuts these while
 * it draws.
 */
#include "f_mainmemostruct.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_msg.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{
// These are the results of the two buttons; Esc closes a QDialog with 0, which is neither.
constexpr int ResultOk = 1;
constexpr int ResultCancel = 2;
} // namespace

TMainMemoStruct::TMainMemoStruct(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("MainMemoStruct"));
    setWindowTitle(TechMsg(QStringLiteral("T690"), QStringLiteral("Структура полей")));
    DefaultMemoColumns(Columns);
    LoadMemoColTitles();

    Grid = new QTableWidget(3, 1, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setWordWrap(true);
    Grid->setRowHeight(0, 2 * Grid->verticalHeader()->defaultSectionSize());

    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    CancelButton = new QPushButton(TechMsg(QStringLiteral("T691"), QStringLiteral("Отмена")), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    DefaultButton = new QPushButton(TechMsg(QStringLiteral("T692"), QStringLiteral("По умолчанию")), this);
    DefaultButton->setObjectName(QStringLiteral("DefaultButton"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DefaultButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Grid);
    layout->addLayout(buttons);
    resize(900, 220);

    connect(OkButton, &QPushButton::clicked, this, &TMainMemoStruct::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    connect(DefaultButton, &QPushButton::clicked, this, &TMainMemoStruct::DefaultButtonClick);
    connect(Grid, &QTableWidget::cellDoubleClicked, this, &TMainMemoStruct::GridDblClick);
    connect(Grid, &QTableWidget::itemChanged, this, &TMainMemoStruct::GridCellEdited);
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            &TMainMemoStruct::GridColumnResized);
}

void TMainMemoStruct::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

int32_t TMainMemoStruct::ColumnAt(int gridColumn)
{
    // 0 stands for no column: callers test for it before they index the arrays of Columns.
    return gridColumn >= 1 ? FindMemoColByPos(gridColumn) : 0;
}

int32_t TMainMemoStruct::CharPixels() const
{
    // This is the unit between characters and pixels. ShowColumn and GridColumnResized must both
    // use it, or a dragged width would not come back as the same number.
    return QFontMetrics(Grid->font()).horizontalAdvance(u'*');
}

void TMainMemoStruct::FormActivate()
{
    // With wrd set the columns can be looked at but not changed.
    Grid->setEnabled(!wrd);
    DefaultButton->setVisible(!wrd);
    if (startFrom)
        Columns = *startFrom;
    else
        ReadMemoColumns(Columns);
    FillGrid();
}

void TMainMemoStruct::FillGrid()
{
    filling_ = true;
    // One grid column more than the highest position, for the row labels.
    Grid->setColumnCount(MaxMemoColPos() + 1);
    const auto fixedItem = [](const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setFlags(Qt::ItemIsEnabled);
        return item;
    };
    Grid->setItem(0, 0, fixedItem(QString()));
    Grid->setItem(1, 0, fixedItem(QStringLiteral("Y / N")));
    Grid->setItem(2, 0, fixedItem(TechMsg(QStringLiteral("T688"), QStringLiteral("Ширина"))));
    for (int k = 1; k < Grid->columnCount(); ++k) {
        // A position may have no column; it gets an empty title, and ShowColumn leaves it alone.
        const int32_t col = ColumnAt(k);
        auto *title = fixedItem(col > 0 ? MemoColTitles[col] : QString());
        title->setTextAlignment(Qt::AlignCenter);
        Grid->setItem(0, k, title);
        Grid->setItem(1, k, fixedItem(QString()));
        auto *width = new QTableWidgetItem;
        width->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        Grid->setItem(2, k, width);
        // All three items must be in place by now, since ShowColumn uses those of rows 1 and 2
        // without a null check.
        ShowColumn(k);
    }
    filling_ = false;
}

// Shows one column as the integer widths say; the widths themselves are never recomputed from pixels here.
void TMainMemoStruct::ShowColumn(int k)
{
    const int32_t col = ColumnAt(k);
    if (col == 0)
        return;
    // The old state is put back instead of false, because FillGrid calls this in the middle of its
    // own fill and the handlers must stay shut until that ends.
    const bool wasFilling = filling_;
    filling_ = true;
    const bool used = Columns.MemoColUse[col] != 0;
    Grid->item(1, k)->setIcon(
        style()->standardIcon(used ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
    Grid->item(1, k)->setData(Qt::UserRole, used);
    Grid->item(2, k)->setText(used ? QString::number(Columns.MemoColWidth[col]) : QStringLiteral("  "));
    Grid->item(2, k)->setFlags(used ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                    : Qt::ItemIsEnabled);
    // With a character 7 pixels wide and 10 characters to show, the column is 76 pixels wide.
    Grid->setColumnWidth(k, CharPixels() * MemoColShownChars(Columns, col) + 6);
    filling_ = wasFilling;
}

void TMainMemoStruct::GridDblClick(int row, int column)
{
    if (row != 1 || wrd)
        return;
    if (ToggleMemoColUse(Columns, ColumnAt(column)))
        ShowColumn(column);
}

void TMainMemoStruct::GridCellEdited(QTableWidgetItem *item)
{
    // itemChanged also fires for the icons, flags and texts the code sets, hence the test of
    // filling_.
    if (filling_ || !item || item->row() != 2 || item->column() < 1)
        return;
    const int32_t col = ColumnAt(item->column());
    if (col == 0 || Columns.MemoColUse[col] == 0)
        return;
    // A width that is no whole number in the column's range is not taken: the column keeps its width, said
    // in a word.
    if (!SetTypedMemoColWidth(Columns, col, item->text())) {
        // The order of the tests picks the message: first no text, then text that is no number,
        // and last a whole number that was still refused, which is told the limits and the width
        // kept.
        int32_t typed = 0;
        // A shown column has a width: none is refused, naming the column.
        if (TrimStr(item->text()).isEmpty())
            WarnEmptyRequired(Grid->item(2, 0)->text() + QStringLiteral(" (") +
                              (Grid->item(0, item->column())
                                   ? Grid->item(0, item->column())->text().simplified()
                                   : QString()) +
                              QLatin1Char(')'));
        else if (!TextToInt(TrimStr(item->text()), typed))
            WarnNoNumber(item->text());
        else
            WarnNumberClamped(item->text(), QString::number(MemoColWidthMin[col]),
                              QString::number(MemoColWidthMax[col]), QString::number(Columns.MemoColWidth[col]));
    }
    // Drawn again in either case: a refused text gives way to the stored width, and an accepted
    // one resizes the column.
    ShowColumn(item->column());
}

void TMainMemoStruct::GridColumnResized(int column, int, int newSize)
{
    if (filling_)
        return;
    const int32_t col = ColumnAt(column);
    // A column not in use has no width to drag, so ShowColumn puts it back to its former size.
    if (col == 0 || Columns.MemoColUse[col] == 0) {
        ShowColumn(column);
        return;
    }
    // The pixels become a stored width first, and the redraw then snaps the column to that width.
    Columns.MemoColWidth[col] = MemoColWidthFromPixels(col, newSize, CharPixels());
    ShowColumn(column);
}

void TMainMemoStruct::OkButtonClick()
{
    // Without storeOnOk the choice stays in Columns only, and the settings are not touched.
    if (storeOnOk)
        SaveMemoColumns(Columns);
    wrd = false;
    done(ResultOk);
}

void TMainMemoStruct::DefaultButtonClick()
{
    // Only the working copy is reset, so Cancel still leaves the stored columns as they were.
    DefaultMemoColumns(Columns);
    for (int k = 1; k < Grid->columnCount(); ++k)
        ShowColumn(k);
}

int ShowMainMemoStruct(QWidget *owner, bool fromWordExport)
{
    TMainMemoStruct dialog(owner);
    // This must be set before exec, because FormActivate reads it as the dialog is shown.
    dialog.wrd = fromWordExport;
    return dialog.exec();
}
