// The warning window of the data-version check: the file comes from a newer version of the program.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class Tfverr : public QDialog
{
    Q_OBJECT
public:
    explicit Tfverr(QWidget *parent = nullptr);

    QLabel *Label4;       // the message
    QCheckBox *CheckBox1; // switches the warning off for the rest of the run
    QPushButton *Button1; // OK
    QLabel *Label1;       // the program's format number

    void FormActivate();
    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

// The window, created on its first use and kept for the run.
extern Tfverr *fverr;

// Shows the window modally, creating it when needed.
void ShowFverr();
