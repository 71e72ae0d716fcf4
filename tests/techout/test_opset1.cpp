// The print settings of the technology: loading and taking over as a record, the number-field rules, Cancel,
// the missing switch file, the second language, and the dialog through the main window.
#include "f_opset1.h"

#include "Frrx.h"
#include "d_msg.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "dt_undo.h"
#include "f_mainmemostruct.h"
#include "p_filestamp.h"

#include "../techedit/mainwin_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

class OpSet1Test : public MainWinTest
{
protected:
    template <class T> static T *C(QWidget &w, const char *name)
    {
        auto *c = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    // Runs the action on the modal dialog once its loop runs.
    static void WhenModal(std::function<void(QDialog &)> action)
    {
        QTimer::singleShot(0, [action = std::move(action)] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
        });
    }
    static QString Key(const char *key)
    {
        return RegIni->ReadString(u"Technolog"_s, QLatin1String(key), u"?"_s);
    }
};

TEST_F(OpSet1Test, NumberFieldsAreClampedAndWrittenBack)
{
    struct Case {
        const char *what;
        std::function<void(TOpSet1Values &)> set;
        std::function<void(const TOpSet1Values &)> check;
    };
    const std::vector<Case> cases = {
        {"table cost format 0.15 is clamped to 1..10",
         [](TOpSet1Values &v) { v.CostTableFormat = u"0.15"_s; },
         [](const TOpSet1Values &v) {
             EXPECT_EQ(WorkInfo.F3, u"1.10"_s);
             EXPECT_EQ(WorkInfo.APt3, 10);
             EXPECT_EQ(v.CostTableFormat, u"1.10"_s);
         }},
        {"totals cost format 0.15 stays", [](TOpSet1Values &v) { v.CostTotalFormat = u"0.15"_s; },
         [](const TOpSet1Values &) {
             EXPECT_EQ(WorkInfo.F4, u"0.15"_s);
             EXPECT_EQ(WorkInfo.Apt4, 15);
         }},
        {"a comma in a cost format", [](TOpSet1Values &v) { v.CostTableFormat = u"12,3"_s; },
         [](const TOpSet1Values &) { EXPECT_EQ(WorkInfo.F3, u"10.3"_s); }},
        {"five-character currency keeps four", [](TOpSet1Values &v) { v.RubSym = u"EURO$"_s; },
         [](const TOpSet1Values &) { EXPECT_EQ(WorkInfo.RubSym, u"EURO"_s); }},
        {"font size 3 becomes 5", [](TOpSet1Values &v) { v.FontSize = u"3"_s; },
         [](const TOpSet1Values &v) {
             EXPECT_EQ(ScreenPrintFontSize, 5);
             EXPECT_EQ(v.FontSize, u"5"_s);
         }},
        {"font size that is no number becomes 5", [](TOpSet1Values &v) { v.FontSize = u"big"_s; },
         [](const TOpSet1Values &) { EXPECT_EQ(ScreenPrintFontSize, 5); }},
        {"font size 11 stays", [](TOpSet1Values &v) { v.FontSize = u"11"_s; },
         [](const TOpSet1Values &) { EXPECT_EQ(ScreenPrintFontSize, 11); }},
        {"blank counts clamped to 0..3",
         [](TOpSet1Values &v) {
             v.SpaceStr = u"7"_s;
             v.SpaceNd = u"-2"_s;
             v.SpaceOp = u"x"_s;
         },
         [](const TOpSet1Values &v) {
             EXPECT_EQ(WorkInfo.SpaceStr, 3);
             EXPECT_EQ(WorkInfo.SpaceNd, 0);
             EXPECT_EQ(WorkInfo.SpaceOp, 0);
             EXPECT_EQ(v.SpaceStr, u"3"_s);
             EXPECT_EQ(v.SpaceNd, u"0"_s);
             EXPECT_EQ(v.SpaceOp, u"0"_s);
         }},
        {"each time format gives its own decimals",
         [](TOpSet1Values &v) {
             v.TableTimeFormat = u"7.3"_s;
             v.TotalTimeFormat = u"6.1"_s;
         },
         [](const TOpSet1Values &) {
             EXPECT_EQ(WorkInfo.APt1, 3);
             EXPECT_EQ(WorkInfo.Apt2, 1);
             EXPECT_EQ(TimeFormatMain, u"7.3"_s);
             EXPECT_EQ(TimeFormatAlt, u"6.1"_s);
         }},
        {"time units by item",
         [](TOpSet1Values &v) {
             v.TableUnitItem = 1;
             v.TotalUnitItem = 0;
         },
         [](const TOpSet1Values &) {
             EXPECT_EQ(TimeUnitMain, TimeUnitMinutes);
             EXPECT_EQ(TimeUnitAlt, TimeUnitSeconds);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TOpSet1Values v = LoadOpSet1Values();
        c.set(v);
        TakeOverOpSet1Values(v, true);
        c.check(v);
    }
}

TEST_F(OpSet1Test, LoadAndTakeOverRoundTripThroughTheStore)
{
    // A settings fixture: some switches of both arrays on, units in minutes, formats and texts of its own.
    TechSet1.fill(false);
    TechSet2.fill(false);
    for (int i : {0, 2, 3, 13, 22, 26, 29, 36, 37})
        TechSet1[std::size_t(i)] = true;
    TechSet2[13] = TechSet2[36] = true;
    TimeUnitMain = TimeUnitMinutes;
    TimeFormatMain = u"8.3"_s;
    TimeFormatAlt = u"6.1"_s;
    PlacePriceShown = false;
    TotalInShift = true;
    WorkInfo.RubSym = u"руб"_s;
    WorkInfo.F3 = u"9.4"_s;
    WorkInfo.SpaceOp = 2;
    DefaultReportForm = Work() + u"forms/mine.fr3"_s;
    ASSERT_TRUE(SaveWorkInfo());
    ASSERT_TRUE(SaveTechSettings());

    TechSet1.fill(false);
    LoadTechSettings();
    ASSERT_TRUE(LoadWorkInfo());
    TOpSet1Values v = LoadOpSet1Values();
    EXPECT_TRUE(v.Stitch5);
    EXPECT_TRUE(v.EquipmentShort);
    EXPECT_EQ(v.TableUnitItem, 1);
    EXPECT_EQ(v.CostTableFormat, u"9.4"_s);
    EXPECT_EQ(v.SpaceOp, u"2"_s);
    TakeOverOpSet1Values(v, true);
    ASSERT_TRUE(StoreOpSet1Settings());

    const TSet1 set1 = TechSet1, set2 = TechSet2;
    TechSet1.fill(false);
    TechSet2.fill(true);
    TimeUnitMain = TimeUnitSeconds;
    WorkInfo = WkIR();
    LoadTechSettings();
    LoadWorkInfo();
    EXPECT_EQ(TechSet1, set1);
    EXPECT_EQ(TechSet2, set2);
    const TOpSet1Values again = LoadOpSet1Values();
    for (const TSwitchControl &c : OpSet1Switches) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ((c.Set == 1 ? again.Set1 : again.Set2)[std::size_t(c.Index)],
                  (c.Set == 1 ? v.Set1 : v.Set2)[std::size_t(c.Index)]);
    }
    EXPECT_EQ(again.TableUnitItem, 1);
    EXPECT_EQ(again.TableTimeFormat, u"8.3"_s);
    EXPECT_EQ(again.TotalTimeFormat, u"6.1"_s);
    EXPECT_FALSE(again.PlacePrice);
    EXPECT_TRUE(again.TotalInShift);
    EXPECT_EQ(again.RubSym, u"руб"_s);
    EXPECT_EQ(again.CostTableFormat, u"9.4"_s);
    EXPECT_EQ(again.SpaceOp, u"2"_s);
    EXPECT_EQ(again.ReportForm, Work() + u"forms/mine.fr3"_s);
    EXPECT_EQ(Key("nstezhkov"), u"5"_s);
    // The switches every OK sets, whatever was shown.
    for (int i : {5, 18, 24, 41, 42, 43})
        EXPECT_TRUE(TechSet1[std::size_t(i)]) << i;
    for (int i : {6, 7, 40})
        EXPECT_FALSE(TechSet1[std::size_t(i)]) << i;
    EXPECT_FALSE(TechSet2[39]);
}

TEST_F(OpSet1Test, CancelAfterTheFieldStructurePutsEverythingBack)
{
    TOpSet1Dlg &dlg = OpSet1Dlg();
    // Esc and the window's close are Cancel too: the view would keep what was only tried.
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"Cancel", [&] { dlg.BitBtn2->click(); }},
        {"Esc", [&] { QTest::keyClick(&dlg, Qt::Key_Escape); }},
        {"the window's close", [&] { dlg.close(); }},
    };
    for (const auto &[way, leave] : ways) {
        SCOPED_TRACE(way);
        dlg.show();
        const TOpSet1Memory before = CaptureOpSet1Memory();
        ASSERT_NE(TechFont, nullptr);
        const QFont fontBefore = *TechFont;

        // Every kind of control changed, then "Основная информация" takes them over and is cancelled.
        for (const TSwitchControl &c : OpSet1Switches)
            C<QCheckBox>(dlg, c.Name)->toggle();
        for (const char *name :
             {"CheckBox4", "CheckBox15", "CheckBox27", "CheckBox33", "CheckBox42", "CheckBox43"})
            C<QCheckBox>(dlg, name)->toggle();
        (dlg.RadioButton12->isChecked() ? dlg.RadioButton13 : dlg.RadioButton12)->setChecked(true);
        C<QRadioButton>(dlg, "RadioGroup3Item1")->setChecked(true);
        C<QRadioButton>(dlg, "RadioGroup2Item1")->setChecked(true);
        C<QRadioButton>(dlg, "RadioGroup1Item1")->setChecked(true);
        dlg.LabeledEdit5->setText(u"9.4"_s);
        dlg.LabeledEdit8->setText(u"3.3"_s);
        dlg.ComboBox1->setCurrentText(u"12"_s);
        WhenModal([](QDialog &d) {
            EXPECT_NE(qobject_cast<TMainMemoStruct *>(&d), nullptr);
            d.reject();
        });
        dlg.Button2->click();
        EXPECT_NE(TechSet2, before.Set2) << "the take-over reached memory";
        EXPECT_NE(StitchBasis, before.StitchBasis);
        // A font chosen reaches the view at once.
        Dialogs().ExpectFont(true, QFont(u"DejaVu Serif"_s, fontBefore.pointSize() + 3));
        dlg.Button1->click();
        EXPECT_NE(*TechFont, fontBefore) << "the font reached memory";

        leave();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.result(), mrCancel);
        const TOpSet1Memory after = CaptureOpSet1Memory();
        EXPECT_EQ(after.Set1, before.Set1);
        EXPECT_EQ(after.Set2, before.Set2);
        EXPECT_EQ(after.TimeUnitMain, before.TimeUnitMain);
        EXPECT_EQ(after.TimeUnitAlt, before.TimeUnitAlt);
        EXPECT_EQ(after.TimeFormatMain, before.TimeFormatMain);
        EXPECT_EQ(after.StitchBasis, before.StitchBasis);
        EXPECT_EQ(after.WordExportEnabled, before.WordExportEnabled);
        EXPECT_EQ(after.PlaceTimeShown, before.PlaceTimeShown);
        EXPECT_EQ(after.PlacePriceShown, before.PlacePriceShown);
        EXPECT_EQ(after.TotalInShift, before.TotalInShift);
        EXPECT_EQ(after.ScreenPrintFontSize, before.ScreenPrintFontSize);
        EXPECT_EQ(after.WorkInfo.F3, before.WorkInfo.F3);
        EXPECT_EQ(*TechFont, fontBefore);
        EXPECT_FALSE(QFile::exists(GetTechSetFileName())) << "nothing is stored";
    }
}

// Two programs on one work folder: the other one stores switches after this one read them, and this one's OK
// asks before it writes over them. Answered No, the dialog shows what the file holds, and so does memory; its
// next OK asks nothing more.
TEST_F(OpSet1Test, AfterARefusedWriteTheDialogShowsTheOtherProgramsSwitches)
{
    ASSERT_TRUE(SaveTechSettings());
    ASSERT_TRUE(ReadTechSetFile());
    const QString file = GetTechSetFileName();
    const auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto put = [&file](const QByteArray &b) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    };
    // The other program's switch 14, written behind this program's back.
    const QByteArray seen = bytes();
    const TSet1 ours = TechSet1;
    TechSet1[14] = !TechSet1[14];
    ASSERT_TRUE(SaveTechSettings());
    const QByteArray other = bytes();
    TechSet1 = ours;
    put(seen);
    NoteFileSeen(file);
    put(other);

    const TSwitchControl *theirs = nullptr, *mine = nullptr;
    for (const TSwitchControl &c : OpSet1Switches) {
        if (c.Set == 1 && c.Index == 14)
            theirs = &c;
        else if (c.Set == 1 && c.Index != 5 && c.Index != 15 && c.Index != 16 && !mine)
            mine = &c;
    }
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(mine, nullptr);
    TOpSet1Dlg &dlg = OpSet1Dlg();
    dlg.show();
    EXPECT_EQ(C<QCheckBox>(dlg, theirs->Name)->isChecked(), ours[14]);
    C<QCheckBox>(dlg, mine->Name)->toggle();
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No,
                        SysMsg(u"cmchangedwrite"_s).section(u"%s"_s, 1).left(30));
    dlg.BitBtn1->click();
    EXPECT_EQ(bytes(), other) << "written over the other program's switches";
    EXPECT_TRUE(dlg.isVisible()) << "the dialog closed as if it had stored";
    EXPECT_EQ(TechSet1[14], !ours[14]) << "memory keeps switches the file does not hold";
    EXPECT_EQ(C<QCheckBox>(dlg, theirs->Name)->isChecked(), !ours[14]) << "the dialog does not show the file";
    EXPECT_EQ(C<QCheckBox>(dlg, mine->Name)->isChecked(), ours[std::size_t(mine->Index)]);

    // Changed again, the switch is stored without a question, beside the other program's.
    C<QCheckBox>(dlg, mine->Name)->toggle();
    dlg.BitBtn1->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(TechSet1[14], !ours[14]);
    EXPECT_EQ(TechSet1[std::size_t(mine->Index)], !ours[std::size_t(mine->Index)]);
    ASSERT_TRUE(ReadTechSetFile());
    EXPECT_EQ(TechSet1[14], !ours[14]);
    EXPECT_EQ(TechSet1[std::size_t(mine->Index)], !ours[std::size_t(mine->Index)]);
}

TEST_F(OpSet1Test, WithoutTheSwitchFileOkStoresStitchBaseOne)
{
    // The switches as the reader leaves them over cleared ones when the file is missing.
    ASSERT_FALSE(QFile::exists(GetTechSetFileName()));
    TechSet1.fill(false);
    TechSet2.fill(false);
    EXPECT_FALSE(ReadTechSetFile());
    TOpSet1Dlg &dlg = OpSet1Dlg();
    WhenModal([&dlg](QDialog &d) {
        EXPECT_EQ(&d, &dlg);
        for (const TSwitchControl &c : OpSet1Switches)
            EXPECT_EQ(C<QCheckBox>(dlg, c.Name)->isChecked(), c.Set == 1 && (c.Index == 15 || c.Index == 16))
                << c.Name;
        EXPECT_TRUE(dlg.RadioButton13->isChecked());
        EXPECT_EQ(StitchBasis, 5);
        dlg.BitBtn1->click();
    });
    EXPECT_EQ(ExecOpSet1Dlg(), mrOk);
    // Nothing chosen, nothing stored: a fresh home keeps its files.
    EXPECT_EQ(StitchBasis, 5);
    EXPECT_FALSE(QFile::exists(GetTechSetFileName()));
    // The stitch base chosen is stored.
    WhenModal([&dlg](QDialog &) {
        dlg.RadioButton12->click();
        dlg.RadioButton13->click();
        C<QCheckBox>(dlg, "CheckBox3")->click();
        dlg.BitBtn1->click();
    });
    EXPECT_EQ(ExecOpSet1Dlg(), mrOk);
    EXPECT_EQ(StitchBasis, 1);
    EXPECT_EQ(Key("nstezhkov"), u"1"_s);
    EXPECT_TRUE(QFile::exists(GetTechSetFileName()));
}

TEST_F(OpSet1Test, UnderTheSecondLanguageTheWordSwitchIsOffAndThePanelHidden)
{
    RegIni->WriteInteger(u"common"_s, u"language"_s, 1);
    WordExportEnabled = true;
    TOpSet1Dlg &dlg = OpSet1Dlg();
    WhenModal([&dlg](QDialog &) {
        EXPECT_FALSE(dlg.Panel9->isVisible());
        dlg.CheckBox42->setChecked(true);
        dlg.CheckBox15->click(); // an edit: the settings are taken over and stored
        dlg.BitBtn1->click();
    });
    EXPECT_EQ(ExecOpSet1Dlg(), mrOk);
    EXPECT_FALSE(WordExportEnabled);
    EXPECT_EQ(Key("MSWord"), u"0"_s);

    RegIni->WriteInteger(u"common"_s, u"language"_s, 0);
    WhenModal([&dlg](QDialog &) {
        EXPECT_TRUE(dlg.Panel9->isVisible());
        dlg.CheckBox42->setChecked(true);
        dlg.BitBtn1->click();
    });
    ExecOpSet1Dlg();
    EXPECT_TRUE(WordExportEnabled);
}

TEST_F(OpSet1Test, ThePrintSettingsButtonRebuildsOnOkOnly)
{
    InstallReportWindows();
    WriteAutosaveOf({1, 2});
    TdTech &w = Open();
    TechSet1[14] = false;
    w.RefreshTechView(TMark::Kept, 1);
    const QString totalTime = TechMsg(u"T309"_s);
    ASSERT_FALSE(w.TechText.Lines.join(u'\n').contains(totalTime));
    const int32_t undo = OperUndo->Cundo;
    QAction *button = Act("ToolButton10");
    ASSERT_TRUE(button->isEnabled());

    const TSet1 set1 = TechSet1;
    WhenModal([](QDialog &d) {
        C<QCheckBox>(d, "CheckBox31")->setChecked(true);
        C<QPushButton>(d, "BitBtn2")->click();
    });
    button->trigger();
    EXPECT_EQ(TechSet1, set1);
    EXPECT_EQ(OperUndo->Cundo, undo);

    WhenModal([](QDialog &d) {
        C<QCheckBox>(d, "CheckBox31")->setChecked(true);
        C<QPushButton>(d, "BitBtn1")->click();
    });
    button->trigger();
    EXPECT_TRUE(TechSet1[14]);
    // The switches are settings, not the technology: an undo step would bring back the same document.
    EXPECT_EQ(OperUndo->Cundo, undo);
    EXPECT_TRUE(w.TechText.Lines.join(u'\n').contains(totalTime));
}

// The units' items are seconds and minutes; hundredths of a minute, which only the settings store sets, show
// as minutes. An OK keeps them unless seconds are chosen, and a unit that counts as seconds shows as seconds.
TEST_F(OpSet1Test, TheUnitsItemsKeepHundredthsOfAMinuteUntilAnotherUnitIsChosen)
{
    InstallReportWindows();
    WriteAutosaveOf({1, 2});
    Open();
    const struct {
        uint8_t before;
        const char *choose; // an item to click, or none
        int32_t shown;
        uint8_t after;
    } cases[] = {
        {TimeUnitCentiMinutes, nullptr, 1, TimeUnitCentiMinutes},
        {TimeUnitCentiMinutes, "Item0", 1, TimeUnitSeconds},
        {TimeUnitMinutes, nullptr, 1, TimeUnitMinutes},
        {TimeUnitSeconds, "Item1", 0, TimeUnitMinutes},
        {0, nullptr, 0, 0},
    };
    for (const auto &c : cases) {
        for (const char *group : {"RadioGroup3", "RadioGroup2"}) {
            SCOPED_TRACE(testing::Message() << group << " " << int(c.before) << " " << (c.choose ? c.choose : ""));
            const bool table = QByteArray(group) == "RadioGroup3";
            (table ? TimeUnitMain : TimeUnitAlt) = c.before;
            WhenModal([&c, group](QDialog &d) {
                const QString name = QLatin1String(group) + u"Item"_s;
                EXPECT_TRUE(C<QRadioButton>(d, (name + QString::number(c.shown)).toLatin1().constData())
                                ->isChecked());
                if (c.choose)
                    C<QRadioButton>(d, (QLatin1String(group) + QLatin1String(c.choose)).toLatin1().constData())
                        ->setChecked(true);
                C<QPushButton>(d, "BitBtn1")->click();
            });
            Act("ToolButton10")->trigger();
            EXPECT_EQ(table ? TimeUnitMain : TimeUnitAlt, c.after);
            TimeUnitMain = TimeUnitAlt = TimeUnitSeconds;
        }
    }
}

TEST_F(OpSet1Test, EveryBoxShowsItsTitleOnce)
{
    TOpSet1Dlg &dlg = OpSet1Dlg();
    WhenModal([&dlg](QDialog &) {
        const QList<QGroupBox *> boxes = dlg.findChildren<QGroupBox *>();
        for (QGroupBox *box : boxes) {
            const QString title = box->title().trimmed();
            if (title.isEmpty() || !box->isVisible())
                continue;
            SCOPED_TRACE(box->objectName().toStdString() + ": " + title.toStdString());
            for (QGroupBox *inner : box->findChildren<QGroupBox *>())
                EXPECT_NE(inner->title().trimmed(), title) << inner->objectName().toStdString();
        }
        // The time units of the table and of the totals: one box each, holding its radio buttons.
        auto *units = C<QGroupBox>(dlg, "GroupBox11");
        for (const auto &[key, item] :
             {std::pair{"T623", "RadioGroup3Item0"}, std::pair{"T640", "RadioGroup2Item0"}}) {
            const QString title = TechMsg(QLatin1String(key)).trimmed();
            QGroupBox *owner = nullptr;
            int shown = 0;
            for (QGroupBox *box : units->findChildren<QGroupBox *>())
                if (box->isVisible() && box->title().trimmed() == title) {
                    ++shown;
                    owner = box;
                }
            EXPECT_EQ(shown, 1) << key;
            ASSERT_NE(owner, nullptr) << key;
            EXPECT_TRUE(owner->isAncestorOf(C<QRadioButton>(dlg, item))) << key;
            EXPECT_TRUE(owner->findChildren<QGroupBox *>().isEmpty()) << key << ": no box within the box";
        }
        dlg.BitBtn2->click();
    });
    EXPECT_EQ(ExecOpSet1Dlg(), mrCancel);
}

// The table's time format gives the time calculator its decimals, the totals' format does not: with 7.3 in
// the table and 7.0 in the totals, a time of 1.44 s shows 1.44, not 1, and the calculator's OK after an edit
// puts 1.44 s into the operation.
TEST_F(OpSet1Test, TheTimeCalculatorRoundsToTheTableTimeFormat)
{
    InstallReportWindows();
    InstallEditorWindows();
    WriteAutosaveOf({1});
    TdTech &w = Open();
    // No seams, no machine: with the check time typed as 0.6 s the full time is the check times, 0.6 + 0.4 +
    // 0.2 s, and a fifth of them for the additional work of a machine of no record.
    CurOps->o.Edit(1).OpAddTime.InCheckT = 0.5f;
    WhenModal([](QDialog &d) {
        C<QLineEdit>(d, "LabeledEdit5")->setText(u"7.3"_s);
        C<QLineEdit>(d, "LabeledEdit4")->setText(u"7.0"_s);
        C<QPushButton>(d, "BitBtn1")->click();
    });
    Act("ToolButton10")->trigger();
    ASSERT_EQ(Key("TF0"), u"7.3"_s);

    w.SelectRowInView(1);
    w.ViewMouseUp();
    QString shown, full;
    WhenModal([&](QDialog &op) {
        // The operation names no machine of the database: the calculator says so and runs without one.
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok);
        QTimer::singleShot(0, [&] {
            auto *calc = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(calc, nullptr);
            // The check time typed as 0.6 s: only an edit makes the calculator's OK replace the time.
            QLineEdit *a5 = C<QLineEdit>(*calc, "EditA5");
            a5->setText(u"0.6"_s);
            emit a5->textEdited(a5->text());
            shown = C<QLineEdit>(*calc, "EditA18")->text();
            full = C<QLineEdit>(*calc, "EditA19")->text();
            C<QPushButton>(*calc, "OKBtn")->click();
        });
        C<QPushButton>(op, "CalcTimeBtn")->click();
        EXPECT_EQ(C<QLineEdit>(op, "LabeledEdit7")->text(), u"1.44"_s);
        C<QPushButton>(op, "OKBtn")->click();
    });
    Act("ToolButton6")->trigger();
    EXPECT_EQ(shown, u"1.44"_s);
    EXPECT_EQ(full, u"1.44"_s);
    EXPECT_FLOAT_EQ(CurOps->o[1].OpTime0, 1.44f);
}
