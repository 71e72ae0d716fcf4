// The operation-number filter dialog: the range of operation numbers the main window shows (technology
// editor).
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

// The range typed into the two fields, each clamped to 1..the highest operation number of CurOps (1 for a
// document without numbers); a text that is not a number reads as 0 and is raised to 1. Both fields get the
// stored values back.
bool StoreOpNumRange(QLineEdit *from, QLineEdit *to);

class TOpSelNumDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOpSelNumDlg(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr; // "from"
    QLabel *Label2 = nullptr; // "to"
    QLabel *Label3 = nullptr; // the number of lines
    QLineEdit *Edit1 = nullptr;
    QLineEdit *Edit2 = nullptr;
    QPushButton *OkBtn = nullptr;
    QPushButton *AllBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    void FormShow();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TOpSelNumDlg *OpSelNumDlg;
