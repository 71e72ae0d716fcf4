/*
 * Lets the user pick a plotter in a modal dialog that is kept between calls. ChoosePlotter creates
 * the dialog when needed and runs it; showing it refills the list through FormActivate, and OK
 * stores the selection in plt, which ChoosePlotter reads once exec returns. The settings button
 * lends the selection to the global CurrentPlotter while the settings dialog runs.
 */
#include "cplt_f4.h"

#include "cplt_f3.h"
#include "d_controls.h"
#include "d_msg.h"
#include "p_dialogs.h"
#include "pl_plotters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

QPointer<Tcpltf4n> cpltf4n;

Tcpltf4n::Tcpltf4n(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"cpltf4n"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // Room for a plotter's model and where it writes, and for the whole title above.
    ComboBox1->setMinimumContentsLength(32);
    SpeedButton4 = new QToolButton(this);
    SpeedButton4->setObjectName(u"SpeedButton4"_s);
    SpeedButton4->setText(u"..."_s);
    Button1 = new QPushButton(u"OK"_s, this);
    Button1->setObjectName(u"Button1"_s);
    Button2 = new QPushButton(this);
    Button2->setObjectName(u"Button2"_s);
    connect(Button1, &QPushButton::clicked, this, &Tcpltf4n::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(SpeedButton4, &QToolButton::clicked, this, &Tcpltf4n::SpeedButton4Click);
    auto *row = new QHBoxLayout;
    row->addWidget(ComboBox1, 1);
    row->addWidget(SpeedButton4);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // FormCreate
    Button2->setText(SysMsg(u"B01"_s, u"Отмена"_s));
    plt = 1;
    SpeedButton4->setToolTip(PlotterMsg(u"p18"_s, u"Settings"_s));
}

void Tcpltf4n::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; refilling then would lose a selection not yet confirmed with OK.
    if (!event->spontaneous())
        FormActivate();
    QDialog::showEvent(event);
}

void Tcpltf4n::FormActivate()
{
    setWindowTitle(PlotterMsg(u"P01"_s, u"Выбор плоттера"_s));
    QStringList list;
    FillPlotterList(list);
    ComboBox1->clear();
    ComboBox1->addItems(list);
    // plt counts from 1 and rows from 0, so 3 selects row 2. If only two plotters remain, 2 < 2
    // fails and nothing is selected; plt 0 also gives -1.
    ComboBox1->setCurrentIndex(plt - 1 < ComboBox1->count() ? plt - 1 : -1);
    WidenComboToEntries(ComboBox1);
}

void Tcpltf4n::Button1Click()
{
    plt = ComboBox1->currentIndex() + 1;
    done(mrOk);
}

void Tcpltf4n::SpeedButton4Click()
{
    // The settings dialog works on CurrentPlotter, so the old number must be put back afterwards.
    // plt stays unchanged until OK.
    const int32_t saved = CurrentPlotter;
    CurrentPlotter = ComboBox1->currentIndex() + 1;
    ShowPlotSettings();
    CurrentPlotter = saved;
    FreePlotSettings();
}

bool ChoosePlotter(int32_t &plt)
{
    if (!cpltf4n)
        cpltf4n = new Tcpltf4n;
    const bool chosen = cpltf4n->exec() == mrOk;
    // Written after Cancel too, with the number last confirmed or the initial 1, so callers must
    // test the result first.
    plt = cpltf4n->plt;
    return chosen;
}
