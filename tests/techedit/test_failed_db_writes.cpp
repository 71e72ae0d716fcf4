// Databases and the autosave that cannot be written: on a fresh home, with a folder put in a file's place after
// the window read it, no window shows a change its file does not hold, and the timed autosave tells a lasting
// failure once.
#include "sample_home_fixture.h"

#include "blocked_file.h"

#include "AMachDBDlg.h"
#include "MachDBDlg.h"
#include "YarnListDBDlg.h"
#include "dt_mashdb.h"
#include "dt_techset.h"
#include "f_calcprice.h"
#include "p_path.h"

#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

// Makes writes fail while a window is in use and compares what the window and the tables in memory
// show before and after. The dialog tests open the main window, arm an action for the modal dialog
// and trigger its menu command; inside the action the expected boxes are queued first, and the
// file is blocked only around the click that writes. The autosave test calls the timer's handler
// itself, tick by tick, and counts the error boxes. CheckAllUsed closes each step, so a box that
// never came is a failure too.
class FailedDatabaseWritesTest : public SampleHomeTest
{
protected:
    void SetUp() override
    {
        SampleHomeTest::SetUp();
        InstallEditorWindows();
    }
    // The error box of a failed write names the file.
    void ExpectWriteError(const QString &file)
    {
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, FileNamePart(file));
    }
    static QStringList Items(const QListWidget &list)
    {
        // The texts are copied out, so the result stays comparable after the dialog refills its
        // list.
        QStringList items;
        for (int i = 0; i < list.count(); ++i)
            items << list.item(i)->text();
        return items;
    }
};

TEST_F(FailedDatabaseWritesTest, ADeleteOrAddThatCouldNotBeWrittenShowsNothingDone)
{
    Open();
    {
        SCOPED_TRACE("the thread list's delete");
        const QString file = ResolveCase(GetThreadFileName());
        // Capturing by reference works because the action runs inside the trigger() call further
        // down, while this block's locals are still alive.
        OnModal<TYarnListDBDlg>([&](TYarnListDBDlg &d) {
            auto *list = FindIn<QListWidget>(d, "TexList");
            ASSERT_GT(list->count(), 0);
            const QStringList shown = Items(*list);
            list->setCurrentRow(0);
            // setCurrentRow does not emit itemClicked, so the click is sent by hand.
            emit list->itemClicked(list->item(0));
            // Boxes are queued in the order they come: the question naming the row, answered Yes
            // so that the delete really reaches the write, then the error of that write.
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, shown.first());
            ExpectWriteError(file);
            {
                // The block lasts for this scope only. Once it ends the file can be written again,
                // so the checks and the Cancel after it run with the file back in place.
                const TBlocked blocked{file};
                FindIn<QPushButton>(d, "DeleteBtn")->click();
            }
            EXPECT_EQ(Items(*list), shown);
            FindIn<QPushButton>(d, "CancelBtn")->click();
        });
        Act("ThreadListItem")->trigger();
        Dialogs().CheckAllUsed();
    }
    {
        SCOPED_TRACE("the auxiliary equipment's delete and add");
        const QString file = ResolveCase(GetAddMachDBFileName());
        OnModal<TAMachDBDialog>([&](TAMachDBDialog &d) {
            auto *list = FindIn<QListWidget>(d, "DeviceList");
            ASSERT_GT(list->count(), 0);
            const QStringList shown = Items(*list);
            // The count in memory is kept beside the list's lines, because a failed write must
            // leave both as they were: a restored list over a shortened table would still be
            // wrong.
            const int32_t count = AddMachDBCount;
            list->setCurrentRow(0);
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, shown.first());
            ExpectWriteError(file);
            {
                const TBlocked blocked{file};
                FindIn<QPushButton>(d, "DeleteBtn")->click();
            }
            EXPECT_EQ(Items(*list), shown);
            EXPECT_EQ(AddMachDBCount, count);

            FindIn<QLineEdit>(d, "NameEdit")->setText(u"Лапка новая"_s);
            // Adding asks no question, so here the write error is the only box queued.
            ExpectWriteError(file);
            {
                const TBlocked blocked{file};
                FindIn<QPushButton>(d, "AddBtn")->click();
            }
            EXPECT_EQ(Items(*list), shown);
            EXPECT_EQ(AddMachDBCount, count);
            // What was typed is not lost.
            EXPECT_EQ(FindIn<QLineEdit>(d, "NameEdit")->text(), u"Лапка новая"_s);
            FindIn<QPushButton>(d, "CancelBtn")->click();
        });
        Act("AddMachDBItem")->trigger();
        Dialogs().CheckAllUsed();
    }
}

TEST_F(FailedDatabaseWritesTest, AnOkThatCouldNotWriteKeepsTheWindowOpenAndTheFileIsWhatIsUsed)
{
    Open();
    {
        SCOPED_TRACE("the machine base");
        const QString file = ResolveCase(GetMachDBFileName());
        OnModal<TMachDBDialog>([&](TMachDBDialog &d) {
            auto *list = FindIn<QListWidget>(d, "MachList");
            ASSERT_GT(list->count(), 0);
            d.ListClick(list->item(0)->text());
            auto *note = FindIn<QLineEdit>(d, "CommentEdit");
            note->setText(note->text() + u" (новая)"_s);
            // setText emits textChanged but not textEdited, which Qt keeps for typing by the user,
            // so the signal is sent by hand for the note to count as edited.
            emit note->textEdited(note->text());
            // OK with an edited note asks first. Yes leads on to the write, which then fails with
            // the second box.
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
            ExpectWriteError(file);
            {
                const TBlocked blocked{file};
                FindIn<QPushButton>(d, "OKBtn")->click();
            }
            // The click has returned by now, so a dialog that had accepted would already be
            // hidden.
            EXPECT_TRUE(d.isVisible()) << "the window closed as if the base were written";
            EXPECT_TRUE(FindIn<QLineEdit>(d, "CommentEdit")->text().endsWith(u"(новая)"_s));
            FindIn<QPushButton>(d, "CancelBtn")->click();
        });
        Act("MachDBItem")->trigger();
        Dialogs().CheckAllUsed();
    }
    {
        SCOPED_TRACE("the price rates");
        const QString file = ResolveCase(GetPriceTableFileName());
        // A copy by value, taken before the dialog opens, to compare with the global table after
        // it has closed.
        const prctb before = PriceTable;
        OnModal<TCalcPriceDlg>([&](TCalcPriceDlg &d) {
            d.StringGrid1->item(1, 1)->setText(u"2.5"_s);
            ExpectWriteError(file);
            {
                const TBlocked blocked{file};
                d.OKBtn->click();
            }
            EXPECT_TRUE(d.isVisible()) << "the window closed as if the table were written";
            EXPECT_EQ(d.StringGrid1->item(1, 1)->text(), u"2.5"_s);
            d.reject();
        });
        Act("PriceItem")->trigger();
        Dialogs().CheckAllUsed();
        // Rates are numbered from 1 in both directions. The comparison comes after the dialog is
        // gone, so it covers the failed OK and the reject together: the typed 2.5 may stay in the
        // grid but must not reach the table that prices are taken from.
        for (int32_t k = 1; k <= MaxWorkKinds; ++k)
            for (int32_t g = 1; g <= MaxGrades; ++g)
                EXPECT_EQ(PriceTable.p[k][g], before.p[k][g]) << k << " " << g;
    }
}

TEST_F(FailedDatabaseWritesTest, ATimedAutosaveThatFailsSaysSoOnceUntilAWriteSucceeds)
{
    TdTech &w = Open();
    const QString file = AutosaveFileName();
    // An edit, so that every tick has something to write.
    int n = 0;
    // The counter makes each comment differ from the last ("правка 1", "правка 2"), so no tick
    // finds the technology unchanged.
    const auto edit = [&n] { CurOps->o.Edit(1).OpComment = u"правка %1"_s.arg(++n); };
    {
        SCOPED_TRACE("a lasting failure");
        const TBlocked blocked{file};
        // One box is queued for three failing ticks: the first reports the failure, and the second
        // and third must stay silent.
        ExpectWriteError(file);
        for (int tick = 0; tick < 3; ++tick) {
            edit();
            w.Timer2Timer();
        }
        Dialogs().CheckAllUsed();
    }
    {
        SCOPED_TRACE("a tick that wrote, then the failure again");
        edit();
        // The block of the step before has ended, so this tick writes. That success makes the next
        // failure worth telling again: of the two blocked ticks that follow, the first brings a
        // box and the second none.
        w.Timer2Timer();
        const TBlocked blocked{file};
        ExpectWriteError(file);
        for (int tick = 0; tick < 2; ++tick) {
            edit();
            w.Timer2Timer();
        }
        Dialogs().CheckAllUsed();
    }
    {
        SCOPED_TRACE("the user wrote the technology in between");
        // The write dialog is replaced by a function that answers OK at once, so WriteTechClick
        // runs through without a modal window to work.
        TechWindows.OpWtDlg = [] { return mrOk; };
        // No tick succeeds between the last failure and the next one. The user's own write is the
        // only success, and it too must let the following failure be told.
        w.WriteTechClick();
        const TBlocked blocked{file};
        ExpectWriteError(file);
        edit();
        w.Timer2Timer();
        Dialogs().CheckAllUsed();
    }
}
