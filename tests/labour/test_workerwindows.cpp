// The workers window and the linking of workers to places, driven by their controls' names, the linking
// through both main-window commands.
#include "../techedit/mainwin_fixture.h"

#include "d_Common.h"
#include "d_controls.h"
#include "dl_windows.h"
#include "dl_workers.h"
#include "dt_techset.h"
#include "f_conparts.h"
#include "f_workers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

class WorkerWindows : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        InstallLabourWindows();
        UnicodeModels = false;
        PlacesPerOp = 1;
        // Brigade 1: 3 Petrova (grade 5), 12 Ivanova (4); brigade 3: 7 Sidorova (3); ANSI texts.
        ASSERT_TRUE(QFile::copy(DataPath(u"labour/dWorkers.dat"_s), GetWorkersFileName()));
    }
    static QByteArray Fixture()
    {
        QFile file(DataPath(u"labour/dWorkers.dat"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    static QByteArray Written()
    {
        QFile file(GetWorkersFileName());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    // CurOps: "Cut" and "Cut" at place 4, "Press" at place 4 with a second place 6, "Sew" at place 2.
    static void Operations()
    {
        ClearTechDoc(*CurOps);
        const std::vector<std::pair<QString, int32_t>> lines{
            {u"Cut"_s, 4}, {u"Cut"_s, 4}, {u"Press"_s, 4}, {u"Sew"_s, 2}};
        for (const auto &[name, place] : lines) {
            Op op = Line(name, CurOps->NumberOpers + 1, place);
            for (PeopData &p : op.oppeop)
                ClearPeopData(p);
            ASSERT_TRUE(InsertOpAt(*CurOps, CurOps->NumberOpers + 1, op));
        }
        CurOps->o.Edit(3).OPUCh.nom[1] = 6;
    }
    static QString Tab(int32_t line, int32_t slot)
    {
        return CurOps->o[line].oppeop[std::size_t(slot)].Tabnum;
    }
    static void ChoosePlace(TConPartsDialog &w, int32_t p)
    {
        w.PlaceBox->setCurrentIndex(p);
        w.FillPlace(p);
    }
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
    template <typename T> static T *Modal() { return qobject_cast<T *>(QApplication::activeModalWidget()); }
};

TEST_F(WorkerWindows, TheWorkersFileRoundTripsThroughTheWindow)
{
    TWorkers w;
    w.show();
    ASSERT_EQ(w.BrigadeBox->count(), 2);
    EXPECT_EQ(w.BrigadeBox->itemText(1), u"3"_s);
    // The first brigade is shown as stored.
    EXPECT_EQ(w.BrigadeBox->currentText(), u"1"_s);
    ASSERT_TRUE(w.StringGrid1->isVisible());
    EXPECT_EQ(GridCell(w.StringGrid1, 1, 1), u"Petrova"_s);
    w.BrigadeChosen(0);
    ASSERT_TRUE(w.StringGrid1->isVisible());
    EXPECT_EQ(GridCell(w.StringGrid1, 0, 1), u"3"_s); // by tab number, descending at the first showing
    EXPECT_EQ(GridCell(w.StringGrid1, 1, 2), u"Ivanova"_s);
    w.OKBtn->click();
    EXPECT_EQ(w.result(), 1);
    EXPECT_TRUE(BytesEqual(Fixture(), Written()));
}

// Typed in the window opened by the main window's command: a brigade number that is no number is refused, and
// so is a row with a tab number but no name; what is taken is written as the file's format gives it and shown
// again at the next opening, where an OK without an edit writes nothing.
TEST_F(WorkerWindows, WhatIsTypedIsStoredAndShownAgain)
{
    ASSERT_TRUE(QFile::remove(GetWorkersFileName()));
    Open();
    const auto run = [this](std::function<void(TWorkers &)> act) {
        bool ran = false;
        WhenModal([&] {
            auto *w = Modal<TWorkers>();
            ASSERT_NE(w, nullptr);
            ran = true;
            act(*w);
            if (w->isVisible()) // a failure above must not leave the window waiting
                w->reject();
        });
        Act("WorkersItem")->trigger();
        EXPECT_TRUE(ran);
    };
    const std::vector<TWorkerRow> typed{{u"17"_s, u"Orlova A."_s, u"4"_s},
                                        {u"5"_s, u"Belova N."_s, u"3"_s},
                                        {u"23"_s, u"Kozlova E."_s, u"5"_s},
                                        {u"8"_s, u"Zueva O."_s, u""_s}};
    run([this, &typed](TWorkers &w) {
        EXPECT_TRUE(w.StringGrid1->isHidden()); // no brigade yet
        for (const QString &refused : {u"Brigade A"_s, u"2.5"_s}) {
            w.BrigadeBox->setEditText(refused);
            Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, refused);
            w.NewBtn->click();
            EXPECT_EQ(BrigadeCount, 0);
        }
        w.BrigadeBox->setEditText(u"5"_s);
        w.NewBtn->click();
        ASSERT_EQ(BrigadeCount, 1);
        for (std::size_t r = 0; r < typed.size(); ++r)
            for (int32_t c = 0; c < 3; ++c)
                w.StringGrid1->setItem(int(r) + 1, c, new QTableWidgetItem(typed[r][std::size_t(c)]));
        w.StringGrid1->setItem(5, 0, new QTableWidgetItem(u"31"_s)); // no name yet
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"5"_s);
        w.OKBtn->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(QFile::exists(GetWorkersFileName()));
        w.StringGrid1->setItem(5, 2, new QTableWidgetItem(u"high"_s)); // a grade that is no number
        w.StringGrid1->setItem(5, 1, new QTableWidgetItem(u"Popova I."_s));
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"5"_s);
        w.OKBtn->click();
        EXPECT_TRUE(w.isVisible());
        w.StringGrid1->setItem(5, 2, new QTableWidgetItem(u"2"_s));
        // The close box asks: Cancel stays, Yes writes as OK does.
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel);
        w.reject();
        EXPECT_TRUE(w.isVisible());
        Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
        w.reject();
        EXPECT_FALSE(w.isVisible());
    });
    // I7 371, I3 the Unicode flag, I10 the brigades; I10 the brigade's number, two empty lines, I10 its
    // workers; each worker I20 grade, tab number, name, two empty lines.
    QByteArray expected = "    371\r\n  0\r\n         1\r\n         5\r\n\r\n\r\n         5\r\n";
    std::vector<TWorkerRow> stored = typed;
    stored.push_back({u"31"_s, u"Popova I."_s, u"2"_s});
    for (const TWorkerRow &row : stored)
        expected += QByteArray(20 - std::max<qsizetype>(row[2].size(), 1), ' ') +
                    (row[2].isEmpty() ? "0" : row[2].toLatin1()) + "\r\n" + row[0].toLatin1() + "\r\n" +
                    row[1].toLatin1() + "\r\n\r\n\r\n";
    EXPECT_TRUE(BytesEqual(expected, Written()));

    // Line ends as an editor may leave them: a file read and not changed is not written again.
    QByteArray bare = Written();
    bare.replace("\r\n", "\n");
    {
        QFile file(GetWorkersFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bare);
    }
    run([&stored](TWorkers &w) {
        EXPECT_EQ(w.BrigadeBox->currentText(), u"5"_s);
        ASSERT_TRUE(w.StringGrid1->isVisible());
        for (std::size_t r = 0; r < stored.size(); ++r)
            for (int32_t c = 0; c < 3; ++c)
                EXPECT_EQ(GridCell(w.StringGrid1, c, int(r) + 1),
                          stored[r][std::size_t(c)].isEmpty() ? u"0"_s : stored[r][std::size_t(c)]);
        w.OKBtn->click();
    });
    EXPECT_TRUE(BytesEqual(bare, Written()));
}

// A workers file that cannot be read is named, shows no brigade, and is replaced only when the user says so.
TEST_F(WorkerWindows, ADamagedFileIsNamedAndReplacedOnlyWhenAsked)
{
    const QByteArray damaged = Fixture().left(70); // cut within brigade 1's first worker
    {
        QFile file(GetWorkersFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    TWorkers w;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"dWorkers.dat"_s);
    w.show();
    EXPECT_EQ(w.BrigadeBox->count(), 0);
    w.OKBtn->click(); // nothing typed: nothing written
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(Written(), damaged);

    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, u"dWorkers.dat"_s);
    w.show();
    w.BrigadeBox->setEditText(u"4"_s);
    w.NewBtn->click();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, u"dWorkers.dat"_s);
    w.OKBtn->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(Written(), damaged);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"dWorkers.dat"_s);
    w.OKBtn->click();
    EXPECT_FALSE(w.isVisible());
    ASSERT_TRUE(LoadWorkers());
    ASSERT_EQ(BrigadeCount, 1);
    EXPECT_EQ(Brigades[1].BrgdNumber, 4);
}

TEST_F(WorkerWindows, ARepeatedTabNumberKeepsTheWindowOpen)
{
    TWorkers w;
    w.show();
    w.BrigadeChosen(1);
    w.StringGrid1->setItem(2, 0, new QTableWidgetItem(u"12"_s));
    w.StringGrid1->setItem(2, 1, new QTableWidgetItem(u"Orlova"_s));
    EXPECT_TRUE(w.ch);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"12"_s);
    w.OKBtn->click();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(BytesEqual(Fixture(), Written()));

    // A brigade with workers stays; a new one is added and shown empty.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
    w.DeleteBtn->click();
    EXPECT_EQ(BrigadeCount, 2);
    w.BrigadeBox->setEditText(u"9"_s);
    w.NewBtn->click();
    EXPECT_EQ(BrigadeCount, 3);
    EXPECT_EQ(w.cbrg, 3);
    EXPECT_TRUE(GridCell(w.StringGrid1, 0, 1).isEmpty());
    w.CancelBtn->click();
    EXPECT_TRUE(BytesEqual(Fixture(), Written()));
}

TEST_F(WorkerWindows, LinkingAssignsClearsAndWarns)
{
    Operations();
    TConPartsDialog w;
    w.show();
    ASSERT_EQ(w.PlaceBox->count(), 7); // places 0..6
    EXPECT_EQ(w.OpList->count(), 4);
    EXPECT_EQ(w.NameList->item(0)->text(), u"Petrova"_s); // the first brigade, by name descending

    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok); // T913: no worker chosen
    w.AssignBtn->click();
    w.SelectWorker(1);
    EXPECT_EQ(w.TabEdit->text(), u"12"_s);
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok); // T914: place 0
    w.AssignBtn->click();

    ChoosePlace(w, 4);
    ASSERT_EQ(w.OpList->count(), 3);
    w.SelectWorker(0);                             // Petrova, 3
    w.OpList->item(1)->setCheckState(Qt::Checked); // the second "Cut" line itself
    EXPECT_TRUE(Tab(1, 0).isEmpty());
    EXPECT_EQ(Tab(2, 0), u"3"_s);
    w.SelectWorker(1); // Ivanova, 12
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, u"Ivanova"_s);
    w.AssignBtn->click();
    EXPECT_EQ(Tab(1, 0), u"12"_s);
    EXPECT_EQ(Tab(2, 0), u"3"_s); // taken already
    EXPECT_EQ(w.OpList->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w.OpList->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(w.LinkedList->count(), 3); // all workers, Ivanova, Petrova

    ChoosePlace(w, 0);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No);
    w.ClearBtn->click();
    EXPECT_EQ(Tab(1, 0), u"12"_s);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    w.ClearBtn->click();
    for (int32_t i = 1; i <= 4; ++i)
        EXPECT_TRUE(Tab(i, 0).isEmpty()) << i;
    w.ExitBtn->click();
    EXPECT_EQ(w.result(), 2);
}

TEST_F(WorkerWindows, BothCommandsMarkAndUndoWhatTheLinkingChanged)
{
    for (const char *command : {"LabourConPartsItem", "FileConPartsItem"}) {
        SCOPED_TRACE(command);
        TdTech &main = Open();
        Operations();
        main.RefreshTechView(TMark::Kept, -1);
        main.PushTechUndo();
        TechModified = false;
        WhenModal([this] {
            auto *w = Modal<TConPartsDialog>();
            ASSERT_NE(w, nullptr);
            ChoosePlace(*w, 6);
            w->SelectWorker(1); // Ivanova, 12
            Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
            w->AssignBtn->click();
            w->ExitBtn->click();
        });
        Act(command)->trigger();
        EXPECT_EQ(Tab(3, 1), u"12"_s);
        EXPECT_TRUE(TechModified);
        main.UndoClick();
        EXPECT_TRUE(Tab(3, 1).isEmpty());

        // Leaving without a change keeps the changed mark as it was.
        for (const bool modified : {false, true}) {
            TechModified = modified;
            WhenModal([] {
                auto *w = Modal<TConPartsDialog>();
                ASSERT_NE(w, nullptr);
                w->ExitBtn->click();
            });
            Act(command)->trigger();
            EXPECT_EQ(TechModified, modified);
        }
        Win.reset();
    }
}

// The equipment list names the machines of the place's operations, each once; an operation done by hand
// names none and adds no blank entry.
TEST_F(WorkerWindows, TheEquipmentListHoldsOnlyMachines)
{
    Operations();
    CurOps->o.Edit(1).OpMachName = u"JUKI"_s;
    CurOps->o.Edit(2).OpMachName = u"JUKI "_s;
    CurOps->o.Edit(3).OpMachName = u"  "_s; // pressed by hand
    CurOps->o.Edit(4).OpMachName = u"SIRUBA"_s;
    TConPartsDialog w;
    w.show();
    const auto items = [&w] {
        QStringList texts;
        for (int i = 0; i < w.MachList->count(); ++i)
            texts << w.MachList->item(i)->text();
        return texts;
    };
    EXPECT_EQ(items(), (QStringList{u"JUKI"_s, u"SIRUBA"_s})); // place 0: every operation
    ChoosePlace(w, 4);
    EXPECT_EQ(items(), QStringList{u"JUKI"_s});
    EXPECT_EQ(w.MachList->currentRow(), 0);
    ChoosePlace(w, 6);
    EXPECT_TRUE(items().isEmpty());
    w.ExitBtn->click();
}

// Leaving the linking without a change, on a technology divided by places, changes nothing: the place lists
// of a divided operation's lines stay those of its group.
TEST_F(WorkerWindows, LeavingTheLinkingUntouchedKeepsADividedTechnology)
{
    TdTech &main = Open();
    Operations();
    ASSERT_TRUE(DivideOpsByPlaces(*CurOps));
    CurOps->FormByParts = true;
    main.RefreshTechView(TMark::Kept, -1);
    TechModified = false;
    const QByteArray before = BuildTechFile(*CurOps);
    WhenModal([] {
        auto *w = Modal<TConPartsDialog>();
        ASSERT_NE(w, nullptr);
        w->ExitBtn->click();
    });
    Act("FileConPartsItem")->trigger();
    EXPECT_TRUE(BytesEqual(before, BuildTechFile(*CurOps)));
    EXPECT_FALSE(TechModified);
}
