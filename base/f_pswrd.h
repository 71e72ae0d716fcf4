// The password prompt Tpass: checks one access code, or finds the program user whose password was typed
// (application base, window).
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QFrame;

// Shows the entry in clear (show set) or as "*" characters, keeping the caret; a blank entry stays hidden.
void SetPasswordVisible(QLineEdit *edit, bool show);

// Ends with OK (1) when the entry was accepted and with Cancel (2) after the second wrong entry.
class Tpass : public QDialog
{
    Q_OBJECT
public:
    explicit Tpass(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

    int32_t npass = 0;
    bool accessenabled = false;
    QString checkpass;
    bool finduser = false;

    void FormCreate();
    void FormActivate();
    void Button1Click();

    // Escape and the close box end the prompt as its Cancel button does.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
};

// The prompt, created on first use and kept.
extern Tpass *pass;
Tpass *PasswordPrompt();
// Shows the prompt in code mode: true when the user typed the code (the access code of a packed model).
bool AskAccessCode(const QString &code);
