// The splash window that stands on top while the program starts, with its
// progress text (application base).
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>

#include <cstdint>

class QFrame;
class QLabel;
class QTimer;

// The web address the splash shows, from the contact file beside the program
// ("krvftp.txt"); dealer is the setting "setup"/"dealer". Empty when the file
// names none.
QString ContactWebAddress(const QString &contactFile, int32_t dealer);
// The date this program was built, shown as its release date.
QDate BuildDate();

// Created visible; refuses every close while its timer runs, and closes itself
// when the timer fires.
class Tkrvlabel : public QWidget
{
    Q_OBJECT
public:
    explicit Tkrvlabel(QWidget *parent = nullptr);
    ~Tkrvlabel() override;

    void Show(const QString &s);
    void Wait();
    void Resume();
    void Finish();
    void Timer1Timer();
    void FormCreate();
    void FormActivate();
    bool FormCloseQuery() const;
    void FormClose();

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QTimer *Timer1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
};

// The splash while it exists; cleared when it closes.
extern Tkrvlabel *krvlabel;
