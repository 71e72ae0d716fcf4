#include "d_wheel.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>

namespace
{

bool IsWheelControl(const QWidget *w)
{
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w));
}

// The control whose value a wheel over w would change: w itself or the control it lies in (a choice's own
// edit, a spin box's text), up to w's window.
QWidget *WheelControlAt(QWidget *w)
{
    for (; w; w = w->parentWidget()) {
        if (IsWheelControl(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

class TWheelRule final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            // Qt hands the focus to a choice or spin box that the wheel passes over before any filter sees
            // the wheel, and the next step would then change it: the wheel gives them no focus at all.
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && IsWheelControl(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        QWidget *control = WheelControlAt(static_cast<QWidget *>(watched));
        if (!control)
            return false;
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == control || control->isAncestorOf(focus)))
            return false;
        // Ignored and held back, a wheel of the window system goes on to the widgets the control lies in.
        event->ignore();
        return true;
    }
};

} // namespace

void InstallWheelRule()
{
    // The rule lives as long as its application: another application made later gets one of its own.
    static QPointer<TWheelRule> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || installed)
        return;
    installed = new TWheelRule(application);
    application->installEventFilter(installed);
}
