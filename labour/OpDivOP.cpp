/*
 * Splits one operation: shows the line in cop with its places, proposes an equal share of its time
 * for the chosen number of parts, and takes the time and place of the part. cop must be filled
 * before the dialog is shown, because showEvent reads everything from it. The answer comes back in
 * rep, set by each choice of parts, and in cop.OpCurTime and cop.OpCurUch, set only by OK. The
 * result is 1 for OK and 2 for cancel.
 */
#include "OpDivOP.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_msg.h"
#include "dl_opdiv.h"
#include "dt_norm.h"
#include "dt_time.h"
#include "f_handoper.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{
QPointer<TOpDivOP> opDivOPInstance;

QString MsgOpDivOP(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}
} // namespace

// Null until CreateOpDivOP has been called, and again once the dialog has been deleted.
TOpDivOP *OpDivOPInstance()
{
    return opDivOPInstance;
}

void CreateOpDivOP(QWidget *owner)
{
    if (!opDivOPInstance)
        opDivOPInstance = new TOpDivOP(owner);
}

TOpDivOP::TOpDivOP(QWidget *owner) : QDialog(owner)
{
    setObjectName(u"OpDivOP"_s);
    setWindowTitle(MsgOpDivOP("T9410", u"Разделить операцию"_s));
    const auto edit = [this](const char *name, bool readOnly) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        return e;
    };
    NameEdit = edit("NameEdit", true);
    TimeEdit = edit("TimeEdit", true);
    PartTimeEdit = edit("PartTimeEdit", false);
    PlaceEdit = edit("PlaceEdit", false);
    PlaceGrid = new QTableWidget(0, 2, this);
    PlaceGrid->setObjectName(u"PlaceGrid"_s);
    PlaceGrid->horizontalHeader()->hide();
    PlaceGrid->verticalHeader()->hide();
    PlaceGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PlaceGrid->setFixedHeight(140);
    group_ = new QButtonGroup(this);
    group_->setExclusive(true);
    auto *parts = new QHBoxLayout;
    parts->addWidget(new QLabel(MsgOpDivOP("T9411", u"Число частей"_s), this));
    for (int32_t k = 1; k <= MaxSplitButtons; ++k) {
        auto *b = new QPushButton(QString::number(k), this);
        b->setObjectName(u"PartBtn%1"_s.arg(k));
        b->setCheckable(true);
        // An auto-default button can become the one Enter presses; with these left out, Enter does
        // not choose a number of parts and overwrite a typed time.
        b->setAutoDefault(false);
        b->setMaximumWidth(36);
        // The button's id in the group is its number of parts, while its index in PartBtns is one
        // less.
        group_->addButton(b, k);
        PartBtns[std::size_t(k - 1)] = b;
        parts->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, k] { PartsClick(k); });
    }
    parts->addStretch();
    OKBtn = new QPushButton(MsgOpDivOP("T9408", u"OK"_s), this);
    OKBtn->setObjectName(u"OKBtn"_s);
    CancelBtn = new QPushButton(MsgOpDivOP("T9409", u"Отмена"_s), this);
    CancelBtn->setObjectName(u"CancelBtn"_s);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(MsgOpDivOP("T1190", u"Наименование операции"_s), this), 0, 0);
    fields->addWidget(NameEdit, 0, 1);
    TimeLabel = new QLabel(this);
    TimeLabel->setObjectName(u"TimeLabel"_s);
    PartTimeLabel = new QLabel(this);
    PartTimeLabel->setObjectName(u"PartTimeLabel"_s);
    fields->addWidget(TimeLabel, 1, 0);
    fields->addWidget(TimeEdit, 1, 1);
    fields->addWidget(PartTimeLabel, 2, 0);
    fields->addWidget(PartTimeEdit, 2, 1);
    fields->addWidget(new QLabel(MsgOpDivOP("T9414", u"Участок"_s), this), 3, 0);
    fields->addWidget(PlaceEdit, 3, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(PlaceGrid);
    layout->addLayout(parts);
    layout->addLayout(buttons);
    resize(420, 360);
    connect(OKBtn, &QPushButton::clicked, this, &TOpDivOP::OKClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TOpDivOP::reject);
}

void TOpDivOP::showEvent(QShowEvent *event)
{
    FillFromLine();
    QDialog::showEvent(event);
}

void TOpDivOP::FillFromLine()
{
    // The dialog outlives a change of the table's unit; "0.910" beside a part of "27.31" must say which is
    // minutes and which seconds.
    TimeLabel->setText(MsgOpDivOP("T9412", u"Время"_s) + ParenText(GetTimeUnitCaption(TimeUnitMain)));
    PartTimeLabel->setText(MsgOpDivOP("T9413", u"Время расч."_s) +
                           ParenText(GetTimeUnitCaption(TimeUnitSeconds)));
    NameEdit->setText(cop.OpName);
    // The operation's whole name, as the window that splits it shows it.
    FitEditToText(NameEdit);
    TimeEdit->setText(FormatTimeMain(GetOpNormTime(cop)));
    // Place 0 is shown as well, so num = 2 gives three rows, 0 to 2. The clamp keeps the loop
    // inside the place arrays whatever num holds.
    const int32_t last = std::clamp(cop.OPUCh.num, 0, MaxExtraPlaces);
    PlaceGrid->setRowCount(last + 1);
    for (int32_t i = 0; i <= last; ++i) {
        SetGridCell(PlaceGrid, 0, i, QString::number(cop.OPUCh.nom[std::size_t(i)]));
        SetGridCell(PlaceGrid, 1, i, FormatTimeMain(CalcNormTime(cop.OpNUT, cop.OPUCh.tim[std::size_t(i)])));
    }
    for (int32_t k = 1; k <= MaxSplitButtons; ++k)
        PartBtns[std::size_t(k - 1)]->setEnabled(SplitButtonEnabled(cop.OPUCh.num, k));
    // Two parts are proposed if button 2 can be used, otherwise one; the buttons must therefore be
    // enabled or disabled first. The call also fills the part's time.
    PartsClick(PartBtns[1]->isEnabled() ? 2 : 1);
    PlaceEdit->setText(QString::number(cop.OpNPart));
}

// Runs on a click and from FillFromLine, so it checks the button itself; that sends no clicked
// signal and does not come back here. A time typed earlier is replaced by the new share: a norm
// time of 54.62 in 2 parts proposes 27.31.
void TOpDivOP::PartsClick(int32_t k)
{
    PartBtns[std::size_t(k - 1)]->setChecked(true);
    // Counts the parts beyond the first: three parts give 2, and an undivided operation gives 0.
    rep = k - 1;
    // The dialog speaks in norm times, as "Время" and the view do; the line stores its time before the added
    // percent and the time factor, in hundredths of a second as the file keeps a part: the part proposed is
    // the share it will have.
    PartTimeEdit->setText(
        QString::number(SingleDecimal(KeptPlaceTime(SingleDecimal(GetOpNormTime(cop)) / k))));
}

void TOpDivOP::OKClick()
{
    // If the check fails, the dialog stays open and cop is untouched.
    if (!CheckPartFields(PartTimeEdit->text(), PlaceEdit->text()))
        return;
    // The box holds a norm time, so it is turned back into the time the line stores before it goes
    // into cop.
    cop.OpCurTime = StoredPartTime(cop, TakePartTime(PartTimeEdit->text(), GetOpNormTime(cop)));
    cop.OpCurUch = TakePartPlace(PlaceEdit->text());
    done(1);
}

// Escape and the close box also end here, with 2 in place of Qt's usual 0. rep may have changed by
// then, but OpCurTime and OpCurUch have not been written.
void TOpDivOP::reject()
{
    done(2);
}
