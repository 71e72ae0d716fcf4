// What a window shows, control by control, and what lies in the files below a folder: for the tests that a
// dialog's OK stores what it shows and that an OK without an edit leaves the settings as they were.
#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTableWidget>
#include <QWidget>

#include <map>

// One line per named control below root that the user can change: its name and what it shows (an edit's
// text, a box's choice, a check, a slider's place, a list's selection, a grid's cells), sorted so that the
// order of creation does not matter. A disabled control is left out: what it stores (often 0 or off) is its
// dialog's own rule.
inline QStringList ControlStates(const QWidget *root)
{
    QStringList states;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")) || !w->isEnabled())
            continue;
        QString state;
        if (const auto *e = qobject_cast<const QLineEdit *>(w)) {
            state = e->text();
        } else if (const auto *c = qobject_cast<const QComboBox *>(w)) {
            state = QString::number(c->currentIndex()) + QLatin1Char(':') + c->currentText();
        } else if (const auto *s = qobject_cast<const QAbstractSpinBox *>(w)) {
            state = s->text();
        } else if (const auto *d = qobject_cast<const QAbstractSlider *>(w);
                   d && !qobject_cast<const QScrollBar *>(w)) {
            state = QString::number(d->value());
        } else if (const auto *b = qobject_cast<const QAbstractButton *>(w)) {
            if (!b->isCheckable())
                continue;
            state = b->isChecked() ? QStringLiteral("checked") : QStringLiteral("clear");
        } else if (const auto *t = qobject_cast<const QTableWidget *>(w)) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int k = 0; k < t->columnCount(); ++k)
                    if (const QTableWidgetItem *i = t->item(r, k))
                        state += QStringLiteral("[%1,%2]").arg(r).arg(k) + i->text();
        } else if (const auto *l = qobject_cast<const QListWidget *>(w)) {
            for (const QListWidgetItem *i : l->selectedItems())
                state += QLatin1Char('[') + i->text() + QLatin1Char(']');
        } else {
            continue;
        }
        states << name + QLatin1Char('=') + state;
    }
    states.sort();
    return states;
}

// Every file below folder, by its path, with its bytes.
inline std::map<QString, QByteArray> FilesBelow(const QString &folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

// The paths whose bytes differ between two listings, or that only one holds.
inline QStringList ChangedFiles(const std::map<QString, QByteArray> &a,
                                const std::map<QString, QByteArray> &b)
{
    QStringList changed;
    for (const auto &[path, bytes] : a) {
        const auto other = b.find(path);
        if (other == b.end() || other->second != bytes)
            changed << path;
    }
    for (const auto &[path, bytes] : b)
        if (!a.count(path))
            changed << path;
    return changed;
}

// The states that differ between two lists of ControlStates: "-" what only the first shows, "+" the second.
inline QStringList ChangedStates(const QStringList &first, const QStringList &second)
{
    QStringList changed;
    for (const QString &s : first)
        if (!second.contains(s))
            changed << QStringLiteral("- ") + s;
    for (const QString &s : second)
        if (!first.contains(s))
            changed << QStringLiteral("+ ") + s;
    return changed;
}
