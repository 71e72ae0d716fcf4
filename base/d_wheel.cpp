#include "d_wheel.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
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

// An editor a grid or list opened on a cell for the user's edit.
bool IsItemEditor(const QWidget *control)
{
    const QWidget *viewport = control->parentWidget();
    const auto *view = viewport ? qobject_cast<const QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport;
}

class TWheelRule final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Polish:
            // Qt hands the focus to a choice or spin box that the wheel passes over before any filter sees
            // the wheel, and the next notch would then change it: the wheel gives them no focus at all.
            if (auto *w = qobject_cast<QWidget *>(watched);
                w && IsWheelControl(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
            // A click or a key in a control turns the user to it, whoever gave it the focus.
            if (QWidget *control =
                    watched->isWidgetType() ? WheelControlAt(static_cast<QWidget *>(watched)) : nullptr)
                turnedTo_ = control;
            return false;
        case QEvent::FocusIn:
            if (watched->isWidgetType())
                FocusIn(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
            return false;
        case QEvent::Wheel:
            return watched->isWidgetType() && HoldBack(static_cast<QWidget *>(watched), event);
        default:
            return false;
        }
    }

private:
    // The control the user turned to: given the focus by a click, Tab or a shortcut, or clicked or typed
    // into. The focus a window gives its first control as it opens, or the program gives one after a choice,
    // is none of the user's.
    QPointer<QWidget> turnedTo_;

    void FocusIn(QWidget *w, Qt::FocusReason reason)
    {
        // A choice's list that drops down takes the focus while it is open: the choice stays what it was.
        if (w->window()->windowType() == Qt::Popup)
            return;
        switch (reason) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            turnedTo_ = WheelControlAt(w);
            break;
        case Qt::OtherFocusReason: {
            QWidget *control = WheelControlAt(w);
            turnedTo_ = control && IsItemEditor(control) ? control : nullptr;
            break;
        }
        default:
            // The focus coming back with its window or after a list that dropped down: as it was.
            break;
        }
    }

    bool HoldBack(QWidget *w, QEvent *event) const
    {
        QWidget *control = WheelControlAt(w);
        if (!control)
            return false;
        const QWidget *focus = QApplication::focusWidget();
        if (control == turnedTo_ && focus && (focus == control || control->isAncestorOf(focus)))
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
