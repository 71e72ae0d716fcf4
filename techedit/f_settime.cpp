/*
 * Lets the user view and change the global TimeFactor in a small modal form. Each show writes the
 * factor of the moment into the number box, and OK stores the box's value back only when it can be
 * taken, so a refused entry leaves both the dialog open and TimeFactor untouched. Cancel closes
 * without storing anything.
 */
#include "f_settime.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_windows.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TSetTime *SetTime = nullptr;

// Order matters: 0 becomes 1 before the clamp, which would otherwise raise it to 0.1. So "0" gives
// 1, "0.05" gives 0.1, "25" gives 10 and "-3" gives 0.1.
float TimeFactorFromText(const QString &text)
{
    float x = ParseFloat(TrimStr(text));
    if (x == 0.0f)
        x = 1.0f;
    return std::clamp(x, 0.1f, 10.0f);
}

TSetTime::TSetTime(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetTime"));
    SetWholeTitle(this, TechMsg(QStringLiteral("T1150"), QStringLiteral("Изменение времени операций")));
    Label1 = new QLabel(TechMsg(QStringLiteral("T1151"), QStringLiteral("Коэффициент  (0.1-10)")), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new TNumberEdit(0.1, 10, TNumberEdit::Real, this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->SetRequired(Label1->text());
    OkBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBtn->setObjectName(QStringLiteral("OkBtn"));
    OkBtn->setDefault(true);
    CancelBtn = new QPushButton(TechMsg(QStringLiteral("T1152"), QStringLiteral("Отмена")), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addLayout(buttons);

    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (OkBtnClick())
            done(mrOk);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

QString TimeFactorText()
{
    // Nine significant digits are enough to tell any two float values apart, so the text reads
    // back as the same factor.
    return QString::number(SingleDecimal(TimeFactor), 'g', 9);
}

void TSetTime::FormActivate()
{
    SetWholeTitle(this, TechMsg(QStringLiteral("T1150"), QStringLiteral("Изменение времени операций")));
    Edit1->setText(TimeFactorText());
}

bool TSetTime::OkBtnClick()
{
    // A factor of 0 leaves the times as they are: 1, said in a word when it was typed so. None is refused, as
    // a text that is no number is.
    const QString typed = Edit1->Typed();
    // ConvError must be read straight after this parse. Zero is settled ahead of TakeNumbers
    // because it lies outside the box's 0.1..10 range.
    const float x = ParseFloat(TrimStr(typed));
    if (!Edit1->IsBlank() && ConvError == 0 && x == 0.0f) {
        if (Edit1->isModified())
            WarnNumberClamped(typed, FloatToShortText(0.1f), FloatToShortText(10), QStringLiteral("1"));
        TimeFactor = 1.0f;
        return true;
    }
    if (!TakeNumbers(*this))
        return false;
    TimeFactor = Edit1->Float();
    return true;
}

void TSetTime::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}
