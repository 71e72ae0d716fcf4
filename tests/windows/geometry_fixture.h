// Fixture of the geometry cases of the table of every window: the offscreen screen made a laptop's 1366 x 768
// before the program starts, the program in Russian or English, and the walk that judges a window as it
// opens, on every page of its tabs and after every entry of each of its choices is chosen (screen_fit.h says
// what fits).
#pragma once

#include "dialog_table.h"

#include "screen_fit.h"
#include "test_screen.h"

#include "d_editbox.h"
#include "pl_plotters.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <set>

namespace geometry
{

using namespace Qt::Literals::StringLiterals;

inline const QSize Laptop(1366, 768);

// The row of a window of the plotting side.
inline const TDialogRow &RowOf(const char *cls)
{
    static const std::vector<TDialogRow> rows = PlotRows();
    for (const TDialogRow &row : rows)
        if (QLatin1String(row.cls) == QLatin1String(cls))
            return row;
    ADD_FAILURE() << "no row " << cls;
    return rows.front();
}

class GeometryTest : public TDialogTableTest
{
protected:
    void SetUp() override
    {
        // Before any window is made: windows size themselves against the screen they are built on.
        const bool laptop = SetTestScreenSize(Laptop);
        TDialogTableTest::SetUp();
        ASSERT_TRUE(laptop) << "the offscreen screen could not be made 1366 x 768";
    }
    void TearDown() override
    {
        ForgetPlotSample();
        ForgetPatternSample();
        TDialogTableTest::TearDown();
    }

    // The faults of the window in this state, each told once for the first state that shows it.
    void Judge(QWidget &w, const QString &state)
    {
        QCoreApplication::processEvents();
        if (!w.isVisible())
            return;
        for (const screen_fit::TFault &fault : screen_fit::Faults(w))
            if (told_.insert(fault.control).second)
                faults_ << state + u": "_s + fault.control + u' ' + fault.what;
    }

    // Every entry of every choice the window shows chosen in turn, as a click chooses it.
    void TakeEveryChoice(QWidget &w, const QString &page)
    {
        for (const QPointer<QComboBox> c : w.findChildren<QComboBox *>()) {
            if (!w.isVisible())
                return;
            if (!c || !c->isVisibleTo(&w) || !ReachableControl(c, &w) || c->count() < 2)
                continue;
            for (int i = 0; c && i < c->count() && w.isVisible(); ++i) {
                const QString entry = c->itemText(i);
                c->setCurrentIndex(i);
                emit c->activated(i);
                emit c->textActivated(entry);
                Judge(w, page + screen_fit::NameOf(*c) + u" = \""_s + entry + u'"');
            }
        }
    }

    void LeaveWindow(QWidget &w, const TDialogRow &row)
    {
        if (w.isVisible() && row.cancel)
            Press(w, row.cancel);
        if (w.isVisible())
            QTest::keyClick(&w, Qt::Key_Escape);
        if (w.isVisible())
            w.close();
        if (w.isVisible())
            w.hide();
    }

    // The windows of one side of the table, each on a fresh setup as its row expects (the cases of a whole
    // side share one process: a process of its own for every window would cost more than judging it).
    void WalkRows(const std::vector<TDialogRow> &rows)
    {
        bool first = true;
        for (const TDialogRow &row : rows) {
            if (row.pending)
                continue;
            if (!first) {
                TearDown();
                SetUp();
            }
            first = false;
            WalkRow(row);
        }
    }

    // The row's window judged as it opens, on every page of its tabs and after every choice.
    void WalkRow(const TDialogRow &row)
    {
        faults_.clear();
        told_.clear();
        if (row.setup)
            row.setup(*this);
        boxes_.tolerateWarnings = true;
        boxes_.refuseQuestions = true;
        Drive(row, [&](QWidget &w) {
            if (row.prepare)
                row.prepare(w);
            Judge(w, u"as it opens"_s);
            screen_fit::WithOthersClosed(w, [&] {
                QList<QPointer<QTabWidget>> tabs;
                for (QTabWidget *t : w.findChildren<QTabWidget *>())
                    if (t->isVisibleTo(&w))
                        tabs << t;
                if (tabs.isEmpty())
                    TakeEveryChoice(w, QString());
                for (const QPointer<QTabWidget> &t : tabs)
                    for (int i = 0; t && i < t->count() && w.isVisible(); ++i) {
                        if (!t->isTabEnabled(i))
                            continue;
                        t->setCurrentIndex(i);
                        const QString page = u"page \""_s + t->tabText(i) + u"\", "_s;
                        Judge(w, page + u"shown"_s);
                        TakeEveryChoice(w, page);
                    }
            });
            LeaveWindow(w, row);
        });
        EXPECT_EQ(faults_, QStringList()) << row.cls << " (" << row.what << ")";
    }

    QStringList faults_;
    std::set<QString> told_;
};

class GeometryRussian : public GeometryTest
{
protected:
    int32_t Language() const override { return 0; }
};

class GeometryEnglish : public GeometryTest
{
protected:
    int32_t Language() const override { return 1; }
};

} // namespace geometry

using geometry::GeometryEnglish;
using geometry::GeometryRussian;
