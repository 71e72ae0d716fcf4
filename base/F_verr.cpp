/*
 * Keeps one modal window for the whole run: ShowFverr creates it at the first call and runs its
 * loop, each showing sets the caption again, and OK hands the check box over to the global
 * ShowVersionWarning before the dialog closes.
 */
#include "F_verr.h"

#include "d_msg.h"
#include "d_vercheck.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tfverr *fverr = nullptr;

Tfverr::Tfverr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fverr"));
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    CheckBox1 = new QCheckBox(this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Label1);
    bottom->addStretch();
    bottom->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label4);
    layout->addWidget(CheckBox1);
    layout->addLayout(bottom);

    // These texts are fetched once, while the window is built; the caption alone is read anew at
    // each showing.
    Label4->setText(SysMsg(QStringLiteral("cm049")) + QStringLiteral(" / ") + SysMsg(QStringLiteral("sm79")));
    CheckBox1->setText(
        SysMsg(QStringLiteral("sm75"), QStringLiteral("Не показывать больше это предупреждение")));
    Label1->setText(QStringLiteral("fv : ") + QString::number(DataFormatVersion));
    connect(Button1, &QPushButton::clicked, this, &Tfverr::Button1Click);
}

void Tfverr::FormActivate()
{
    setWindowTitle(SysMsg(QStringLiteral("sm70")));
}

void Tfverr::Button1Click()
{
    // The flag changes on OK alone: closing the window another way leaves the warning on, even
    // with the box ticked.
    if (CheckBox1->isChecked())
        ShowVersionWarning = false;
    accept();
}

void Tfverr::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void ShowFverr()
{
    // The same object serves later calls, so the check box keeps its last state.
    if (!fverr)
        fverr = new Tfverr;
    fverr->exec();
}
