/*
 * Lets the user choose which operation numbers are shown, by editing the shared pair OpFilterFrom
 * and OpFilterTo. Each showing copies that pair into the two fields. OK sends the fields through
 * StoreOpNumRange, which writes the pair back only when both were accepted, while the button for
 * everything resets the filter without reading them. Both ways end with mrOk; Cancel leaves the
 * pair alone.
 */
#include "f_opselnum.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_windows.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TOpSelNumDlg *OpSelNumDlg = nullptr;

// With five lines numbered 10 to 50 the bound is max(1, 5, 50) = 50; with twelve lines numbered 1
// to 8 it is 12. Without CurOps it is 1, so the range can only be 1 to 1.
bool StoreOpNumRange(QLineEdit *from, QLineEdit *to)
{
    // The range is held to the number of lines. The filter compares operation numbers, though, and those may
    // run past the line count (10, 20, 30, ..., or numbers left after lines were deleted): the highest number
    // then bounds it instead, or those operations could never be shown.
    const int32_t high = CurOps ? std::max({1, LineCount(*CurOps), MaxOpNumOfOps(*CurOps)}) : 1;
    // Has to exist before the two reads, because Refused() is asked about them afterwards.
    const TTypedNumbers typed;
    const int32_t first = EditIntClamped(from, 1, high);
    const int32_t last = EditIntClamped(to, 1, high);
    // Asked only after both fields are read and before either global is written, so a refusal
    // never leaves half a new range.
    if (typed.Refused())
        return false;
    OpFilterFrom = first;
    OpFilterTo = last;
    return true;
}

TOpSelNumDlg::TOpSelNumDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpSelNumDlg"));
    SetWholeTitle(this, TechMsg(QStringLiteral("T830"), QStringLiteral("Выбор операций")));
    const auto label = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    const auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    Label1 = label("Label1");
    Label2 = label("Label2");
    Label3 = label("Label3");
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    OkBtn = button("OkBtn");
    OkBtn->setDefault(true);
    AllBtn = button("AllBtn");
    CancelBtn = button("CancelBtn");

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(AllBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Label3);
    layout->addLayout(buttons);

    // A refused number keeps the dialog open with the typed text still in place.
    connect(OkBtn, &QPushButton::clicked, this, [this] {
        if (StoreOpNumRange(Edit1, Edit2))
            done(mrOk);
    });
    connect(AllBtn, &QPushButton::clicked, this, [this] {
        ResetOpFilter();
        done(mrOk);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// The constructor leaves labels and buttons without text; they get it here, at each showing,
// together with the current range, which replaces anything typed before a Cancel.
void TOpSelNumDlg::FormShow()
{
    SetWholeTitle(this, TechMsg(QStringLiteral("T830"), QStringLiteral("Выбор операций")));
    Label1->setText(TechMsg(QStringLiteral("T831"), QStringLiteral("Первая операция")));
    Label2->setText(TechMsg(QStringLiteral("T832"), QStringLiteral("Последняя операция")));
    // The range the filter shows has both its ends.
    MarkRequired(Edit1, Label1->text());
    // Takes the label's text, so the labels must be filled first.
    MarkRequired(Edit2, Label2->text());
    OkBtn->setText(TechMsg(QStringLiteral("T833"), QStringLiteral("OK")));
    AllBtn->setText(TechMsg(QStringLiteral("T834"), QStringLiteral("Все")));
    CancelBtn->setText(TechMsg(QStringLiteral("T835"), QStringLiteral("Отмена")));
    Edit1->setText(QString::number(OpFilterFrom));
    Edit2->setText(QString::number(OpFilterTo));
    Label3->setText(ColonText(TechMsg(QStringLiteral("T820"), QStringLiteral("Строк"))) +
                    QString::number(CurOps ? CurOps->NumberOpers : 0));
}

void TOpSelNumDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}
