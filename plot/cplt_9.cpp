/*
 * Lets the user give each gradation its own colour in a two-column table of numbers and swatches.
 * FormActivate copies the shared colours into GC, ChangeClick edits that copy, and OkClick copies
 * it back, so leaving by cancel changes nothing. Table row r stands for GC[r + 1]; slot 0 has no
 * row.
 */
#include "cplt_9.h"

#include "d_msg.h"
#include "p_canvas.h"
#include "p_dialogs.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{

// Paints every cell through the dialog's DrawCell, so the table needs no items and GC stays the
// one source of what is shown. The painter is saved and restored because DrawCell changes its pen.
class TGradeCellPainter : public QStyledItemDelegate
{
public:
    TGradeCellPainter(const Tcplt9 &owner, QObject *parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        owner_.DrawCell(index.column(), index.row(), option.rect, *painter);
        painter->restore();
    }

private:
    const Tcplt9 &owner_;
};

} // namespace

// A page plot gets all 15 rows; otherwise the pen count is held to 0..15, so 8 pens give 8 rows
// and 20 give 15.
int32_t GradeColorRows(int32_t model, int32_t penCount)
{
    return std::clamp(IsPagePlot(model) ? 15 : penCount, 0, 15);
}

// Builds "COLORA=" to "COLORO=" entries from slots 1 to 15, each with eight hex digits: 255 in
// slot 1 gives "COLORA=000000FF". The unsigned cast keeps a negative value from printing a minus
// sign.
QStringList GradeCustomColors(const std::array<int32_t, 15 + 1> &gc)
{
    QStringList colors;
    for (int32_t i = 1; i <= 15; ++i)
        colors << u"COLOR"_s + QChar(u'A' + i - 1) + u'=' +
                      QString::number(uint32_t(gc[i]), 16).rightJustified(8, u'0').toUpper();
    return colors;
}

Tcplt9::Tcplt9(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"cplt9"_s);
    setWindowTitle(PlotterMsg(u"pm142"_s, u"Раскраска градаций"_s));
    StringGrid1 = new QTableWidget(0, 2, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 80);
    StringGrid1->setColumnWidth(1, 233);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setItemDelegate(new TGradeCellPainter(*this, StringGrid1));
    StringGrid1->setMinimumWidth(80 + 233 + 24);
    connect(StringGrid1, &QTableWidget::cellClicked, this, [this] { ChangeClick(); });
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Button1 = button("Button1", PlotterMsg(u"pm144"_s, u"Изменить"_s));
    Button2 = button("Button2", u"OK"_s);
    Button3 = button("Button3", PlotterMsg(u"pm143"_s, u"Отмена"_s));
    connect(Button1, &QPushButton::clicked, this, &Tcplt9::ChangeClick);
    connect(Button2, &QPushButton::clicked, this, &Tcplt9::OkClick);
    connect(Button3, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // Enter takes the colours as they are; the first button, "Изменить", would open the colour dialog.
    Button2->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addLayout(buttons);
    resize(360, 420);
}

void Tcplt9::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// Runs at each show and reloads GC, so colours left by a cancelled session are dropped.
void Tcplt9::FormActivate()
{
    StringGrid1->setRowCount(GradeColorRows(PlotIO.PlotType, PlotPenCount));
    GC = PlotPrm.PLOTGC;
    // ChangeClick works on the current row, so one is chosen in advance for the button to act on.
    if (StringGrid1->rowCount() > 0 && StringGrid1->currentRow() < 0) {
        const QSignalBlocker quiet(StringGrid1);
        StringGrid1->setCurrentCell(0, 1);
    }
}

void Tcplt9::DrawCell(int32_t col, int32_t row, const QRect &rect, QPainter &painter) const
{
    painter.fillRect(rect, Qt::white);
    // GC has 16 slots, so row 14 is the last that can be looked up as row + 1.
    if (row < 0 || row >= 15)
        return;
    if (col == 0) {
        painter.setPen(Qt::black);
        painter.drawText(QRect(rect.topLeft() + QPoint(10, 3), rect.bottomRight()), Qt::AlignLeft | Qt::AlignTop,
                         QString::number(row + 1));
    } else {
        painter.fillRect(rect, WinColor(GC[row + 1]));
    }
}

void Tcplt9::ChangeClick()
{
    const int32_t row = StringGrid1->currentRow();
    if (row < 0 || row >= StringGrid1->rowCount())
        return;
    // The dialog starts from this local copy and GC is written just after it is accepted.
    int32_t color = GC[row + 1];
    if (!DialogService().CustomColorDialog(color, GradeCustomColors(GC)))
        return;
    GC[row + 1] = color;
    // No table item changes, so the view must be told to repaint.
    StringGrid1->viewport()->update();
}

void Tcplt9::OkClick()
{
    PlotPrm.PLOTGC = GC;
    done(mrOk);
}
