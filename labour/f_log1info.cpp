#include "f_log1info.h"

#include "d_Common.h"
#include "d_msg.h"
#include "dl_handoper.h"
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
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
QPointer<TLog1InfoDialog> log1infoInstance;

QColor WinColour(int32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
} // namespace

TLog1InfoDialog &Log1InfoDialog(QWidget *owner)
{
    if (!log1infoInstance)
        log1infoInstance = new TLog1InfoDialog(owner);
    return *log1infoInstance;
}

void KeepWithinScreen(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // Before its first showing a window's frame is not known yet; its own size stands for it then.
    const QRect frame = window->frameGeometry();
    const int32_t x = std::max(std::min(frame.x(), area.x() + area.width() - frame.width()), area.x());
    const int32_t y = std::max(std::min(frame.y(), area.y() + area.height() - frame.height()), area.y());
    if (QPoint(x, y) != frame.topLeft())
        window->move(x, y);
}

TLog1InfoDialog &ShowLoadChartBeside(QWidget *caller)
{
    TLog1InfoDialog &chart = Log1InfoDialog(caller);
    // A window below a modal one is shut out from input; the chart therefore belongs to the window that
    // shows it.
    if (chart.parentWidget() != caller)
        chart.setParent(caller, chart.windowFlags());
    chart.move(caller->frameGeometry().topRight() + QPoint(1, 0));
    KeepWithinScreen(&chart);
    chart.show();
    KeepWithinScreen(&chart);
    chart.raise();
    chart.activateWindow();
    return chart;
}

void RefreshLoadChart(const TShownTimes *figures)
{
    if (log1infoInstance && log1infoInstance->isVisible())
        log1infoInstance->Rebuild(figures);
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
        for (std::size_t k = 0; k < std::size_t(ChartKinds); ++k) {
            const int32_t height = int32_t(RoundHalfEven(double(info.f[k]) * double(chart.sc)));
            if (height == 0)
                continue;
            canvas.fillRect(QRect(info.xl, y - height, info.xr - info.xl, height), WinColour(KindColours[k]));
            y -= height;
        }
        // Centred under its bar, which is at least as wide as the number (LeastBarWidth).
        const QFontMetrics metrics(canvas.font());
        const QString number = QString::number(info.num);
        canvas.drawText(QPoint((info.xl + info.xr + 1 - metrics.horizontalAdvance(number)) / 2,
                               h - 18 + metrics.ascent()),
                        number);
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
    // Bars of the narrowest width that the box cannot hold side by side scroll sideways.
    ChartBox = new QScrollArea(this);
    ChartBox->setObjectName(QStringLiteral("ChartBox"));
    ChartBox->setWidget(PaintBox1);
    ChartBox->setWidgetResizable(true);
    ChartBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ChartBox->setFrameShape(QFrame::NoFrame);
    auto *figures = new QGridLayout;
    for (int32_t k = 0; k < ChartKinds; ++k) {
        QPixmap picture(24, 24);
        picture.fill(WinColour(KindColours[std::size_t(k)]));
        {
            QPainter paint(&picture);
            paint.setPen(Qt::black);
            paint.drawText(QPoint(12, 8 + paint.fontMetrics().ascent()),
                           k < 6 ? GetWorkKindLetter(k + 1) : QStringLiteral("X"));
        }
        auto *legend = new QLabel(this);
        legend->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        legend->setPixmap(picture);
        legend->setToolTip(k < 6 ? GetWorkKindName(k + 1)
                                 : TechMsg(QStringLiteral("T9322"), QStringLiteral("прочие виды работ")));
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
    layout->addWidget(ChartBox, 1);
    layout->addLayout(figures);
    layout->addWidget(CloseBtn, 0, Qt::AlignRight);
    resize(600, 400);
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

int32_t TLog1InfoDialog::LeastBarWidth() const
{
    // Under each bar its place's number, whole and apart from its neighbour's.
    int32_t largest = LargestListedPlace(*CurOps);
    for (int32_t i = 1; i <= LineCount(*CurOps); ++i)
        largest = std::max<int32_t>(largest, CurOps->o[i].OpNPart);
    return PaintBox1->fontMetrics().horizontalAdvance(QString::number(std::clamp(largest, 1, MaxPlace)));
}

void TLog1InfoDialog::Rebuild(const TShownTimes *figures)
{
    if (!CurOps)
        return;
    // The bars are fitted to the box as it stands on the screen; the paint box is made wider, and scrolls,
    // only where the narrowest bars do not fit.
    BuildPartLoad(p, *CurOps, ChartBox->viewport()->width(), PaintBox1->height(), figures, LeastBarWidth());
    HasData = true;
    PaintBox1->setMinimumWidth(std::max(400, PartLoadWidth(p)));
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
    for (std::size_t k = 0; k < std::size_t(ChartKinds); ++k) {
        if (i < 0) {
            CountLabels[k]->clear();
            TimeLabels[k]->clear();
            continue;
        }
        const partinfo &info = p.p[std::size_t(i)];
        CountLabels[k]->setText(QString::number(info.n[k]));
        TimeLabels[k]->setText(info.shown[k]);
    }
}

void TLog1InfoDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Rebuild();
}

void TLog1InfoDialog::hideEvent(QHideEvent *event)
{
    DropData();
    QDialog::hideEvent(event);
}

void TLog1InfoDialog::changeEvent(QEvent *event)
{
    // The figures are rebuilt whenever the chart comes to the front, since the document may have changed
    // meanwhile. Behind the window it stands beside it keeps them, so that both can be read together.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Rebuild();
    QDialog::changeEvent(event);
}
