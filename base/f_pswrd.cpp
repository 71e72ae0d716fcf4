/*
 * A modal password dialog and the calls that run it. One Tpass object serves every prompt made
 * through PasswordPrompt: the caller sets its fields, exec shows it, and showEvent runs
 * FormActivate, which empties the entry and restarts the count of tries. Button1Click passes the
 * entry and those fields to JudgePasswordEntry, whose verdict closes the dialog or leaves it open
 * for another try. Since the fields outlive a run, a caller has to set finduser, checkpass and
 * accessenabled before each exec.
 */
#include "f_pswrd.h"

#include "d_controls.h"
#include "d_msg.h"
#include "d_users.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

Tpass *pass = nullptr;

namespace
{
constexpr int ResultOk = 1;
// Differs from QDialog::Rejected, which is 0, so a prompt ended with it emits finished but neither
// accepted nor rejected.
constexpr int ResultCancel = 2;
} // namespace

void SetPasswordVisible(QLineEdit *edit, bool show)
{
    // An entry of spaces alone counts as blank here, and its echo mode is left as it is.
    if (edit->text().trimmed().isEmpty())
        return;
    const int caret = edit->cursorPosition();
    edit->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    edit->setCursorPosition(caret);
}

Tpass::Tpass(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("pass"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setFrame(false);
    SpeedButton2 = new QToolButton(Panel1);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setAutoRaise(true);
    SpeedButton2->setText(QString(QChar(0x25C9)));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *entry = new QHBoxLayout(Panel1);
    entry->setContentsMargins(2, 2, 2, 2);
    entry->addWidget(Edit1);
    entry->addWidget(SpeedButton2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Panel1);
    layout->addLayout(buttons);

    // The entry is readable only while the button is held down; letting go hides it again.
    connect(SpeedButton2, &QToolButton::pressed, this, [this] { SetPasswordVisible(Edit1, true); });
    connect(SpeedButton2, &QToolButton::released, this, [this] { SetPasswordVisible(Edit1, false); });
    connect(Button1, &QPushButton::clicked, this, &Tpass::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(ResultCancel); });
    // Comes last because it sets texts on the widgets made above.
    FormCreate();
}

void Tpass::FormCreate()
{
    Button2->setText(SysMsg(QStringLiteral("b01"), QStringLiteral("Cancel")));
    Label1->setText(AdminMsg(QStringLiteral("adm03"), QStringLiteral("Access code")));
    SpeedButton2->setVisible(true);
    finduser = false;
}

void Tpass::FormActivate()
{
    SetWholeTitle(this, AdminMsg(QStringLiteral("adm07"), QStringLiteral("KORVANTI >> password")));
    Edit1->clear();
    Edit1->setFocus();
    npass = 0;
    Label1->setText(SysMsg(QStringLiteral("cm019"), QStringLiteral("Password")));
    // Centred at show time, when the layout has given the dialog its size; with no screen it stays
    // where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tpass::Button1Click()
{
    setResult(0);
    const PassVerdict verdict = JudgePasswordEntry(Edit1->text(), finduser, checkpass, npass, accessenabled);
    if (verdict == PassVerdict::Accepted) {
        done(ResultOk);
        return;
    }
    ShowWarning(SysMsg(QStringLiteral("cm018"), QStringLiteral("Illegal password")));
    Edit1->clear();
    Edit1->setFocus();
    // Tested after the warning, so the last wrong entry is reported too before the prompt closes.
    // With any other verdict the dialog stays open, emptied and focused.
    if (verdict == PassVerdict::Refused)
        done(ResultCancel);
}

void Tpass::reject()
{
    // QDialog's own reject would end with 0, a result the buttons never give.
    done(ResultCancel);
}

void Tpass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormActivate();
}

Tpass *PasswordPrompt()
{
    if (!pass)
        pass = new Tpass();
    return pass;
}

bool AskAccessCode(const QString &code)
{
    Tpass *prompt = PasswordPrompt();
    prompt->finduser = false;
    prompt->checkpass = code;
    // Cleared because the prompt is reused: an acceptance from an earlier run would otherwise
    // still stand here.
    prompt->accessenabled = false;
    return prompt->exec() == ResultOk && prompt->accessenabled;
}
