/*
 * Works out scale corrections from a test drawing: the user enters the lengths asked for and those
 * measured, and ComputeCalibration turns them into one multiplier per axis. FormActivate copies
 * the stored multipliers and gap correction from PlotPrm into the dialog at each show. Apply and
 * the cancel-calibration button change only those copies and enable OK, which just closes with
 * mrOk; the results stay in the dialog's fields.
 */
#include "cplt_f8.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_units.h"
#include "d_unitpanels.h"
#include "p_dialogs.h"
#include "pl_params.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

// On entry c must hold the multipliers the test was drawn with, because they are divided out of
// the measured lengths before the new ones are formed. With XMult 1.25, given 1100 and measured
// 1000, xt becomes 800 and the new XMult 1100 / 800 = 1.375.
void ComputeCalibration(TCalibrationResult &c, float givenX, float measuredX, float givenY, float measuredY,
                        float gap)
{
    c.x0 = givenX;
    c.y0 = givenY;
    // A multiplier within 0.1 of zero counts as 1 here, which also keeps the division away from
    // zero.
    c.xt = measuredX * (std::fabs(c.XMult) <= 0.1f ? 1.0f : 1.0f / c.XMult);
    c.yt = measuredY * (std::fabs(c.YMult) <= 0.1f ? 1.0f : 1.0f / c.YMult);
    c.GAP = gap;
    // A given length of 0 leaves that axis with its old multiplier, so one axis can be calibrated
    // alone. When a length was given but xt is at most 0.1, the multiplier falls back to 1 instead
    // of growing huge.
    if (c.x0 > 0)
        c.XMult = c.xt <= 0.1f ? 1.0f : c.x0 / c.xt;
    if (c.y0 > 0)
        c.YMult = c.yt <= 0.1f ? 1.0f : c.y0 / c.yt;
}

Tcpltf8::Tcpltf8(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"cpltf8"_s);
    setWindowTitle(PlotterMsg(u"p02"_s, u"Калибровка"_s));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        // textChanged also fires when code sets the text, so filling_ separates typing from
        // FormActivate's own filling; only typing enables Apply.
        connect(e, &QLineEdit::textChanged, this, [this] {
            if (!filling_)
                Button3->setEnabled(true);
        });
        return e;
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    Edit5 = edit("Edit5");
    auto *group = new QGroupBox(PlotterMsg(u"p03"_s, u"Результаты зарисовки"_s), this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(PlotterMsg(u"p04"_s, u"Задано"_s), group), 0, 1);
    grid->addWidget(new QLabel(PlotterMsg(u"p05"_s, u"Получено"_s), group), 0, 2);
    grid->addWidget(new QLabel(u"X "_s, group), 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(Edit2, 1, 2);
    grid->addWidget(new QLabel(u"Y"_s, group), 2, 0);
    grid->addWidget(Edit3, 2, 1);
    grid->addWidget(Edit4, 2, 2);
    auto *gapLabel = new QLabel(PlotterMsg(u"p06"_s, u"Коррекция протяжки"_s) + LengthUnitCaption(), this);
    Label5 = new QLabel(this);
    Label5->setObjectName(u"Label5"_s);
    Label6 = new QLabel(this);
    Label6->setObjectName(u"Label6"_s);
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Button3 = button("Button3", PlotterMsg(u"p08"_s, u"Применить"_s));
    Button4 = button("Button4", PlotterMsg(u"p07"_s, u"Отменить калибровку"_s));
    Button1 = button("Button1", u"OK"_s);
    Button2 = button("Button2", SysMsg(u"B01"_s, u"Отмена"_s));
    connect(Button3, &QPushButton::clicked, this, &Tcpltf8::ApplyClick);
    connect(Button4, &QPushButton::clicked, this, &Tcpltf8::CancelCalibrationClick);
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *gapRow = new QHBoxLayout;
    gapRow->addWidget(gapLabel);
    gapRow->addWidget(Edit5);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(gapRow);
    layout->addWidget(Label5);
    layout->addWidget(Label6);
    layout->addLayout(buttons);
}

void Tcpltf8::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void Tcpltf8::FormActivate()
{
    XMult = PlotPrm.PlotCorX;
    YMult = PlotPrm.PlotCorY;
    GAP = PlotPrm.PlotGapCor;
    // The flag must enclose the fill, since SetEditLength changes the text of Edit5 and its
    // handler would take that for typing.
    filling_ = true;
    SetEditLength(Edit5, GAP);
    filling_ = false;
    ShowCoefficients();
    // OK stays disabled until Apply or the cancel-calibration button has produced values to
    // accept.
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    Button4->setEnabled(XMult != 1 || YMult != 1);
}

void Tcpltf8::ShowCoefficients()
{
    Label5->setText(SubstStr(PlotterMsg(u"plt41"_s, u"Коэффициент X: %s"_s), KeptShortText(XMult)));
    Label6->setText(SubstStr(PlotterMsg(u"plt42"_s, u"Коэффициент Y: %s"_s), KeptShortText(YMult)));
}

void Tcpltf8::ApplyClick()
{
    // Results are built in a local copy seeded with the current multipliers, which
    // ComputeCalibration needs as input.
    TCalibrationResult c;
    c.XMult = XMult;
    c.YMult = YMult;
    // A box refused as no number leaves the calibration as it was.
    const TTypedNumbers typed;
    // All five boxes are read before the refusal test, so a single bad entry returns with no field
    // changed. Lengths are limited to 0..20000, while the gap correction may be negative, down to
    // -1000.
    const float givenX = EditFloatClamped(Edit1, 0, 20000);
    const float givenY = EditFloatClamped(Edit3, 0, 20000);
    const float measuredX = EditFloatClamped(Edit2, 0, 20000);
    const float measuredY = EditFloatClamped(Edit4, 0, 20000);
    const float gap = GetEditLength(Edit5, -1000, 1000);
    if (typed.Refused())
        return;
    ComputeCalibration(c, givenX, measuredX, givenY, measuredY, gap);
    x0 = c.x0;
    y0 = c.y0;
    xt = c.xt;
    yt = c.yt;
    XMult = c.XMult;
    YMult = c.YMult;
    GAP = c.GAP;
    ShowCoefficients();
    Button1->setEnabled(true);
    Button4->setEnabled(true);
}

void Tcpltf8::CancelCalibrationClick()
{
    // Multipliers of 1 and a gap of 0 mean no correction. They are set only in the dialog, and OK
    // is enabled so that the reset can be confirmed.
    XMult = 1;
    YMult = 1;
    GAP = 0;
    ShowCoefficients();
    Button1->setEnabled(true);
}
