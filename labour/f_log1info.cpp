#include "f_log1info.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dt_ops.h"
#include "dt_time.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
QPointer<TLog1InfoDialog> instance;

QColor WinColour(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
} // namespace

TLog1InfoDialog &Log1InfoDialog(QWidget *owner)
{
    if (!instance)
        instance = new TLog1InfoDialog(owner);
    return *instance;
}

TPartChart::TPartChart(TLog1InfoDialog *owner) : QWidget(owner), owner_(owner)
{
    setObjectName(QStringLiteral("PaintBox1"));
    setMouseTracking(true);
    setMinimumSize(400, 240);
}

void TPartChart::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    const int32_t w = width(), h = height();
    canvas.fillRect(rect(), palette().color(QPalette::Button));
    canvas.setPen(QPen(Qt::black, 2));
    canvas.drawLine(20, h - 20, w - 20, h - 20);
    canvas.drawLine(20, h - 20, 20, 20);
    if (!owner_->HasData)
        return;
    const parts &chart = owner_->p;
    canvas.setPen(Qt::black);
    for (const partinfo &info : chart.p) {
        int32_t y = h - 21;
        for (std::size_t k = 0; k < 6; ++k) {
            const int32_t height = int32_t(RoundHalfEven(double(info.f[k]) * double(chart.sc)));
            if (height == 0)
                continue;
            canvas.fillRect(QRect(info.xl, y - height, info.xr - info.xl, height), WinColour(KindColours[k]));
            y -= height;
        }
        const QFontMetrics metrics(canvas.font());
        canvas.drawText(QPoint((info.xl + info.xr) / 2 - 5, h - 18 + metrics.ascent()),
                        QString::number(info.num));
    }
}

void TPartChart::resizeEvent(QResizeEvent *)
{
    if (owner_->HasData)
        owner_->Rebuild();
}

void TPartChart::mouseMoveEvent(QMouseEvent *event)
{
    owner_->ShowFiguresAt(int32_t(event->position().x()));
}

TLog1InfoDialog::TLog1InfoDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Log1InfoDialog"));
    setWindowTitle(
        TechMsg(QStringLiteral("T1320"), QStringLiteral("Распределение времени операций по участкам")));
    PaintBox1 = new TPartChart(this);
    auto *figures = new QGridLayout;
    for (int32_t k = 0; k < 6; ++k) {
        QPixmap picture(24, 24);
        picture.fill(WinColour(KindColours[std::size_t(k)]));
        {
            QPainter paint(&picture);
            paint.setPen(Qt::black);
            paint.drawText(QPoint(12, 8 + paint.fontMetrics().ascent()), GetWorkKindLetter(k + 1));
        }
        auto *legend = new QLabel(this);
        legend->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        legend->setPixmap(picture);
        legend->setToolTip(GetWorkKindName(k + 1));
        Legend[std::size_t(k)] = legend;
        auto *count = new QLabel(this);
        count->setObjectName(QStringLiteral("CountLabel%1").arg(k + 1));
        count->setMinimumWidth(60);
        CountLabels[std::size_t(k)] = count;
        auto *time = new QLabel(this);
        time->setObjectName(QStringLiteral("TimeLabel%1").arg(k + 1));
        TimeLabels[std::size_t(k)] = time;
        figures->addWidget(legend, 0, k);
        figures->addWidget(count, 1, k);
        figures->addWidget(time, 2, k);
    }
    CloseBtn = new QPushButton(TechMsg(QStringLiteral("T1321"), QStringLiteral("Закрыть")), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PaintBox1, 1);
    layout->addLayout(figures);
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);
    resize(720, 420);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

void TLog1InfoDialog::Rebuild()
{
    if (!CurOps)
        return;
    BuildPartLoad(p, *CurOps, PaintBox1->width(), PaintBox1->height());
    HasData = true;
    PaintBox1->update();
}

void TLog1InfoDialog::DropData()
{
    p = parts();
    HasData = false;
    ShowFiguresAt(-1);
    PaintBox1->update();
}

void TLog1InfoDialog::ShowFiguresAt(int32_t x)
{
    const int32_t i = HasData ? PartAtX(p, x) : -1;
    for (std::size_t k = 0; k < 6; ++k) {
        if (i < 0) {
            CountLabels[k]->clear();
            TimeLabels[k]->clear();
            continue;
        }
        const partinfo &info = p.p[std::size_t(i)];
        CountLabels[k]->setText(QString::number(info.n[k]));
        TimeLabels[k]->setText(FormatTimeAlt(info.f[k]));
    }
}

void TLog1InfoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Rebuild();
}

void TLog1InfoDialog::changeEvent(QEvent *event)
{
    // The figures are rebuilt whenever the chart comes to the front, since the document may have changed
    // meanwhile; behind another window it keeps nothing.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Rebuild();
        else
            DropData();
    }
    QDialog::changeEvent(event);
}
