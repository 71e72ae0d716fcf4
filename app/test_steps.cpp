#include "test_steps.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace
{

class TTestSteps : public QObject
{
public:
    TTestSteps(const QStringList &steps, QObject *parent) : QObject(parent), steps_(steps)
    {
        // A timer keeps running inside the boxes' own loops, which is where the first answers are due. A step
        // is taken off the list and acts from an event of its own, so that the steps after a press that opens
        // a box go on inside the box's loop: a timer does not fire again while its own call is running.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            if (steps_.isEmpty()) {
                timer->stop();
                return;
            }
            std::function<void()> act;
            if (!Ready(steps_.first().trimmed(), act))
                return;
            steps_.removeFirst();
            pause_.reset();
            if (act)
                QMetaObject::invokeMethod(this, act, Qt::QueuedConnection);
        });
        timer->start(50);
    }

private:
    // Whether the step can be done now, and what doing it is.
    bool Ready(const QString &step, std::function<void()> &act)
    {
        const QString verb = step.section(u' ', 0, 0);
        const QString arg = step.section(u' ', 1).trimmed();
        if (verb == QLatin1String("wait")) {
            if (!pause_)
                pause_ = QDeadlineTimer(arg.toInt());
            return pause_->hasExpired();
        }
        if (verb == QLatin1String("key"))
            return Key(arg, act);
        if (verb == QLatin1String("type"))
            return Type(arg, act);
        if (verb == QLatin1String("click") || verb == QLatin1String("shown")) {
            std::function<void()> press;
            const bool ready = Press(arg, press);
            if (verb == QLatin1String("click"))
                act = press;
            return ready;
        }
        if (verb == QLatin1String("answer"))
            return Answer(arg, act);
        if (verb == QLatin1String("signal")) {
            act = [arg] {
                QFile file(arg);
                file.open(QIODevice::WriteOnly);
            };
            return true;
        }
        if (verb == QLatin1String("await"))
            return QFileInfo::exists(arg);
        return true;
    }

    static QWidget *WaitingBox()
    {
        QWidget *box = QApplication::activeModalWidget();
        return box && box->isVisible() ? box : nullptr;
    }

    // With KORVANTI_TEST_BOXES naming a file, the text of every message box a step answers is appended there,
    // a line "--" after each, so that a test reads what the program said.
    static void NoteBox(QWidget *box)
    {
        const QString path = qEnvironmentVariable("KORVANTI_TEST_BOXES");
        auto *message = qobject_cast<QMessageBox *>(box);
        if (path.isEmpty() || !message)
            return;
        QFile file(path);
        if (file.open(QIODevice::Append))
            file.write((message->text() + QStringLiteral("\n--\n")).toUtf8());
    }

    static bool Key(const QString &name, std::function<void()> &act)
    {
        QWidget *box = WaitingBox();
        if (!box)
            return false;
        const QKeySequence sequence = QKeySequence::fromString(name);
        if (sequence.isEmpty())
            return true;
        const QKeyCombination key = sequence[0];
        QWidget *target = box->focusWidget() ? box->focusWidget() : box;
        act = [box, target, key] {
            NoteBox(box);
            QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
            QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
            QCoreApplication::sendEvent(target, &press);
            QCoreApplication::sendEvent(target, &release);
        };
        return true;
    }

    static bool Type(const QString &text, std::function<void()> &act)
    {
        // Typing waits for the control that takes it: a dialog gives the focus once it is shown.
        QWidget *box = WaitingBox();
        QWidget *target = box ? box->focusWidget() : nullptr;
        if (!target)
            return false;
        act = [target, text] {
            for (const QChar ch : text) {
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
                QCoreApplication::sendEvent(target, &press);
                QCoreApplication::sendEvent(target, &release);
            }
        };
        return true;
    }

    static bool Press(const QString &name, std::function<void()> &act)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto *button = window->findChild<QAbstractButton *>(name);
                button && button->isVisible() && button->isEnabled()) {
                act = [button] { button->click(); };
                return true;
            }
            if (auto *action = window->findChild<QAction *>(name); action && action->isEnabled()) {
                act = [action] { action->trigger(); };
                return true;
            }
        }
        return false;
    }

    static bool Answer(const QString &name, std::function<void()> &act)
    {
        auto *box = qobject_cast<QMessageBox *>(WaitingBox());
        if (!box)
            return false;
        const std::pair<const char *, QMessageBox::StandardButton> buttons[] = {
            {"Yes", QMessageBox::Yes},
            {"No", QMessageBox::No},
            {"Cancel", QMessageBox::Cancel},
            {"Ok", QMessageBox::Ok}};
        for (const auto &[text, which] : buttons)
            if (name == QLatin1String(text))
                if (QAbstractButton *button = box->button(which))
                    act = [box, button] {
                        NoteBox(box);
                        button->click();
                    };
        return true;
    }

    QStringList steps_;
    std::optional<QDeadlineTimer> pause_;
};

} // namespace

void StartTestSteps(QObject *parent)
{
    const QString steps = qEnvironmentVariable("KORVANTI_TEST_STEPS");
    if (!steps.isEmpty())
        new TTestSteps(steps.split(u';', Qt::SkipEmptyParts), parent);
}
