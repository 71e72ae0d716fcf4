/*
 * Puts a dialog's body in a scroll area over a fixed button row, fits the dialog to its screen,
 * and carries its position and size to and from the settings. Reading clamps the stored numbers to
 * the available screen area, and without RegIni neither reading nor writing does anything. The
 * place seen at showing is kept as dynamic properties on the dialog itself, together with one
 * number from the caller, so the place has to be noted before PlaceChangedSinceShown can give a
 * useful answer.
 */
#include "te_dlgbody.h"

#include "d_controls.h"
#include "d_regini.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariant>

#include <limits>

void LayOutScrolledDialog(QDialog &dialog, QWidget *body, QHBoxLayout *buttons)
{
    QScrollArea *scroll = ScrollingBody(&dialog, body);
    scroll->setObjectName(QStringLiteral("BodyScroll"));
    auto *layout = new QVBoxLayout(&dialog);
    // Stretch 1 gives the spare height to the body, so the buttons keep their own height.
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
}

namespace
{
QRect ScreenArea(const QDialog &dialog)
{
    const QScreen *screen = dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1366, 768);
}

const QString Section = QStringLiteral("technolog");
} // namespace

void FitDialogToScreen(QDialog &dialog)
{
    const QRect area = ScreenArea(dialog);
    dialog.resize(qMin(dialog.width(), area.width()), qMin(dialog.height(), area.height()));
}

void ReadDialogPlace(QDialog &dialog, const QString &prefix)
{
    if (!RegIni)
        return;
    const QRect area = ScreenArea(dialog);
    const int w = RegIni->ReadInteger(Section, prefix + QStringLiteral("width"), dialog.width());
    const int h = RegIni->ReadInteger(Section, prefix + QStringLiteral("height"), dialog.height());
    // A size the user left the dialog at stays; the form's own grows to show its body whole.
    if (RegIni->ValueExists(Section, prefix + QStringLiteral("width")) ||
        RegIni->ValueExists(Section, prefix + QStringLiteral("height")))
        MarkWindowSizeKept(&dialog);
    // A place saved on a larger screen must not push the buttons off this one.
    const int width = qBound(100, w, area.width());
    const int height = qBound(100, h, area.height());
    dialog.resize(width, height);
    // Without a saved place the window system places the dialog over its owner.
    constexpr int none = std::numeric_limits<int>::min();
    // The smallest integer marks a missing key, because 0 and negative coordinates are real places
    // on a desktop of several screens.
    const int left = RegIni->ReadInteger(Section, prefix + QStringLiteral("left"), none);
    const int top = RegIni->ReadInteger(Section, prefix + QStringLiteral("top"), none);
    // QRect::right() is the last pixel inside, hence the + 1: with an area 0..1365 and a width of
    // 800 the left edge stops at 566.
    if (left != none && top != none)
        dialog.move(qBound(area.left(), left, area.right() - width + 1),
                    qBound(area.top(), top, area.bottom() - height + 1));
}

void WriteDialogPlace(const QDialog &dialog, const QString &prefix)
{
    if (!RegIni)
        return;
    RegIni->WriteInteger(Section, prefix + QStringLiteral("left"), dialog.x());
    RegIni->WriteInteger(Section, prefix + QStringLiteral("top"), dialog.y());
    RegIni->WriteInteger(Section, prefix + QStringLiteral("width"), dialog.width());
    RegIni->WriteInteger(Section, prefix + QStringLiteral("height"), dialog.height());
}

namespace
{
const char *const ShownPlaceProperty = "krvShownPlace";
const char *const ShownMeasureProperty = "krvShownMeasure";
} // namespace

void NoteShownPlace(QDialog &dialog, int measure)
{
    dialog.setProperty(ShownPlaceProperty, dialog.geometry());
    dialog.setProperty(ShownMeasureProperty, measure);
}

void NoteSettledPlace(QDialog &dialog, const std::function<int()> &measure)
{
    NoteShownPlace(dialog, measure());
    // The queued call may come after the dialog is gone, which the QPointer shows. The copied
    // measure runs a second time then, so what it refers to must live as long as the dialog.
    QMetaObject::invokeMethod(
        &dialog,
        [d = QPointer<QDialog>(&dialog), measure] {
            if (d && d->isVisible())
                NoteShownPlace(*d, measure());
        },
        Qt::QueuedConnection);
}

// A dialog never noted gives back an empty rectangle and so counts as changed.
bool PlaceChangedSinceShown(const QDialog &dialog, int measure)
{
    return dialog.property(ShownPlaceProperty).toRect() != dialog.geometry() ||
           dialog.property(ShownMeasureProperty).toInt() != measure;
}
