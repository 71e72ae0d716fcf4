/*
 * Shows the pens with their colours and lets the user change a colour with a click. The table
 * holds no data: a delegate sends each cell back to the dialog, which paints it from cpen and the
 * stored colours. A click writes the new colour to the settings and asks for a repaint, so there
 * is nothing to save when the dialog closes.
 */
#include "f_pencolors.h"

#include "d_msg.h"
#include "d_regini.h"
#include "p_canvas.h"
#include "p_dialogs.h"
#include "v_colors.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{

const QString PenSection = u"tsthpgl"_s;

// Every cell is painted by the dialog itself: the grid holds no items.
class TPenCellPainter : public QStyledItemDelegate
{
public:
    TPenCellPainter(const Tpencolors &owner, QObject *parent) : QStyledItemDelegate(parent), owner_(owner) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The dialog changes the painter's pen, so the state is restored before the next cell is
        // painted.
        painter->save();
        owner_.DrawGrid1DrawCell(index.column(), index.row(), option.rect, *painter);
        painter->restore();
    }

private:
    const Tpencolors &owner_;
};

} // namespace

Tpencolors::Tpencolors(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"pencolors"_s);
    DrawGrid1 = new QTableWidget(PenColorRows, 2, this);
    DrawGrid1->setObjectName(u"DrawGrid1"_s);
    DrawGrid1->horizontalHeader()->hide();
    DrawGrid1->verticalHeader()->hide();
    DrawGrid1->setColumnWidth(0, 64);
    DrawGrid1->setColumnWidth(1, 133);
    DrawGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DrawGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // setItemDelegate takes no ownership, so the grid is made the delegate's parent and deletes
    // it.
    DrawGrid1->setItemDelegate(new TPenCellPainter(*this, DrawGrid1));
    DrawGrid1->setMinimumWidth(64 + 133 + 24);
    // Row 0 is the fixed header: it is never selected.
    connect(DrawGrid1, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (row >= 1)
            DrawGrid1SelectCell(col, row);
    });

    Button1 = new QPushButton(PatternMsg(u"cpc03"_s, u"OK"_s), this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(DrawGrid1);
    layout->addLayout(buttons);
    resize(260, 420);
    FormCreate();
}

void Tpencolors::FormCreate()
{
    cpen = 0;
    capt.clear();
}

// Runs at each show, so a caption or current pen set after construction still takes effect. The +
// 1 steps over the header row.
void Tpencolors::FormShow()
{
    setWindowTitle(capt.isEmpty() ? PatternMsg(u"cpc02"_s, u"Цвета"_s) : capt);
    const QSignalBlocker quiet(DrawGrid1);
    DrawGrid1->setCurrentCell(cpen + 1, 0);
}

void Tpencolors::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void Tpencolors::DrawGrid1DrawCell(int32_t col, int32_t row, const QRect &rect, QPainter &painter) const
{
    const QPoint textAt = rect.topLeft() + QPoint(5, 5);
    auto drawText = [&](const QString &text, const QColor &color) {
        painter.fillRect(rect, Qt::white);
        painter.setPen(color);
        painter.drawText(QRect(textAt, rect.bottomRight()), Qt::AlignLeft | Qt::AlignTop, text);
    };
    if (row == 0) {
        painter.fillRect(rect, palette().button());
        if (col == 0) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(textAt, rect.bottomRight()), Qt::AlignLeft | Qt::AlignTop, u"#"_s);
        }
        return;
    }
    // Row 0 is the header, so row 5 stands for pen 4.
    const int32_t pen = row - 1;
    if (col == 0)
        drawText(QString::number(pen), row == cpen + 1 ? QColor(Qt::red) : QColor(Qt::black));
    else
        painter.fillRect(rect, WinColor(ReadHPGLPenColor(pen)));
}

void Tpencolors::DrawGrid1SelectCell(int32_t col, int32_t row)
{
    const int32_t pen = row - 1;
    // Accepts pens 0..48: with 50 rows, the last row is 49 and gives pen 48.
    if (pen < 0 || pen >= PenColorRows - 1)
        return;
    if (col == 1) {
        int32_t color = ReadHPGLPenColor(pen);
        // Cancelling leaves before cpen is set, so the current pen stays as it was.
        if (!DialogService().ColorDialog(color))
            return;
        RegIni->WriteInteger(PenSection, u"pen %1"_s.arg(pen), color);
    }
    cpen = pen;
    // The grid cannot notice a change in cpen or in the settings, so the repaint must be asked for
    // here.
    DrawGrid1->viewport()->update();
}
