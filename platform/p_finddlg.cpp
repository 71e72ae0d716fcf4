/*
 * Builds a find dialog and reports what the user entered. No search is done here: a click on Find
 * Next goes to findNext, and the text and options are read straight from the widgets, so they are
 * the values at the time of the call.
 */
#include "p_finddlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFindDialog::TFindDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog1"));
    // The system's dialog speaks the system's language; Qt's translations play that part here.
    setWindowTitle(tr("Find"));
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    MatchCaseBox = new QCheckBox(tr("Match case"), this);
    MatchCaseBox->setObjectName(QStringLiteral("MatchCaseBox"));
    WholeWordBox = new QCheckBox(tr("Match whole word only"), this);
    WholeWordBox->setObjectName(QStringLiteral("WholeWordBox"));
    FindButton = new QPushButton(tr("Find Next"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    // As the default button it also answers the Enter key while the text field has the focus.
    FindButton->setDefault(true);
    CancelButton = new QPushButton(tr("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    // Constructed with the dialog as parent, the layout installs itself; the widgets already
    // belong to the dialog, which deletes them.
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(tr("Find what:"), this), 0, 0);
    layout->addWidget(FindEdit, 0, 1);
    layout->addWidget(FindButton, 0, 2);
    layout->addWidget(WholeWordBox, 1, 0, 1, 2);
    layout->addWidget(CancelButton, 1, 2);
    layout->addWidget(MatchCaseBox, 2, 0, 1, 2);

    connect(FindButton, &QPushButton::clicked, this, &TFindDialog::findNext);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::close);
}

QString TFindDialog::FindText() const
{
    return FindEdit->text();
}

void TFindDialog::SetFindText(const QString &text)
{
    FindEdit->setText(text);
}

bool TFindDialog::MatchCase() const
{
    return MatchCaseBox->isChecked();
}

bool TFindDialog::WholeWord() const
{
    return WholeWordBox->isChecked();
}
