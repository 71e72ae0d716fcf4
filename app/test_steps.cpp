#include "test_steps.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace
{

class TTestSteps : public QObject
{
public:
    TTestSteps(const QStringList &steps, QObject *parent) : QObject(parent), steps_(steps)
    {
        // A timer keeps running inside the boxes' own loops, which is where the first answers are due.
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] {
            if (steps_.isEmpty())
                timer->stop();
            else if (Do(steps_.first().trimmed())) {
                steps_.removeFirst();
                pause_.reset();
            }
        });
        timer->start(50);
    }

private:
    bool Do(const QString &step)
    {
        const QString verb = step.section(u' ', 0, 0);
        const QString arg = step.section(u' ', 1).trimmed();
        if (verb == QLatin1String("wait")) {
            if (!pause_)
                pause_ = QDeadlineTimer(arg.toInt());
            return pause_->hasExpired();
        }
        if (verb == QLatin1String("key"))
            return Key(arg);
        if (verb == QLatin1String("click"))
            return Click(arg);
        return true;
    }

    static bool Key(const QString &name)
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return false;
        const QKeySequence sequence = QKeySequence::fromString(name);
        if (sequence.isEmpty())
            return true;
        const QKeyCombination key = sequence[0];
        QWidget *target = box->focusWidget() ? box->focusWidget() : box;
        QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QCoreApplication::sendEvent(target, &press);
        QCoreApplication::sendEvent(target, &release);
        return true;
    }

    static bool Click(const QString &name)
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            if (auto *button = window->findChild<QAbstractButton *>(name);
                button && button->isVisible() && button->isEnabled()) {
                button->click();
                return true;
            }
            if (auto *action = window->findChild<QAction *>(name); action && action->isEnabled()) {
                action->trigger();
                return true;
            }
        }
        return false;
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
