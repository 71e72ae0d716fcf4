// The operation dialog and the calculator as windows, offscreen: the name search and the pick by name, a new
// operation added to the open technology, the calculator's result written back, Cancel's question, the
// database write from the dialog and the current group left as it was found.
#include "opdlg_fixture.h"

#include "CalcTDlg.h"
#include "OperDlgN.h"
#include "dt_edit.h"
#include "dt_norm.h"
#include "dt_windows.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class OpDlgWindowTest : public OpDlgTest
{
protected:
    void SetUp() override
    {
        OpDlgTest::SetUp();
        AddMachine(u"1022 M"_s, 2);
        AddMachine(u"51 A"_s, 3);
        Op darts = NewOp(u"Стачать вытачки"_s, 1, u"1022 M"_s);
        darts.OpTime0 = 42;
        WriteGroup(1, u"Полочка"_s,
                   {darts, NewOp(u"Обметать срез"_s, 2, u"51 A"_s), NewOp(u"Заутюжить"_s, 4)});
        WriteGroup(2, u"Спинка"_s, {NewOp(u"Стачать средний шов"_s, 1)});
        CurGroup = 0;
    }

    template <class T> static T *Find(QWidget &w, const char *name)
    {
        T *child = w.findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static void Type(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        emit edit->textEdited(text);
    }
    static void Click(QWidget &w, const char *name)
    {
        auto *button = Find<QPushButton>(w, name);
        ASSERT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    static QStringList Items(const QComboBox *box)
    {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items.append(box->itemText(i));
        return items;
    }
    // Runs the action once the next modal loop has started.
    static void WhenModal(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }
};

TEST_F(OpDlgWindowTest, NameSearchAndPickByName)
{
    TOpDlg dlg;
    Op op = NewOp(QString(), 0);
    op.OpGroup = 1;
    op.OpNum = 15;
    op.OPNode = 7;
    dlg.curoper = op;
    dlg.curroute = true;
    dlg.show();
    auto *memo = Find<QPlainTextEdit>(dlg, "Memo1");
    auto *names = Find<QComboBox>(dlg, "ComboBox2");
    EXPECT_EQ(Items(names), (QStringList{u"Заутюжить"_s, u"Обметать срез"_s, u"Стачать вытачки"_s}));
    // A new operation takes the smallest number the group does not use.
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit7")->text(), u"3"_s);
    EXPECT_FALSE(Find<QPushButton>(dlg, "OKBtn")->isEnabled());

    memo->setPlainText(u"выта"_s);
    EXPECT_EQ(names->currentText(), u"Стачать вытачки"_s);
    EXPECT_TRUE(Find<QPushButton>(dlg, "OKBtn")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(dlg, "WriteDBBtn")->isEnabled());
    memo->setPlainText(u"шов"_s);
    EXPECT_EQ(names->currentText(), u"Стачать вытачки"_s);
    memo->setPlainText(u"обмет"_s);
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(memo->toPlainText(), u"Обметать срез"_s);

    const int darts = names->findText(u"Стачать вытачки"_s);
    names->setCurrentIndex(darts);
    emit names->activated(darts);
    EXPECT_EQ(memo->toPlainText(), u"Стачать вытачки"_s);
    // Group files keep no node numbers: the picked operation is outside any node.
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit14")->text(), u"0"_s);
    EXPECT_EQ(Find<QComboBox>(dlg, "ComboBox3")->currentText(), u"1022 M"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "MaskEdit3")->text(), u"15"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "MaskEdit1")->text(), u"1"_s);
    EXPECT_EQ(Find<QLabel>(dlg, "Label14")->text(), NewOp(u"x"_s, 1).OpCode);

    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.curoper.OpName, u"Стачать вытачки"_s);
    EXPECT_EQ(dlg.curoper.OPNode, 0);
    EXPECT_EQ(dlg.curoper.OpNum, 15);
    EXPECT_EQ(dlg.curoper.OpGroup, 1);
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, 42);
    EXPECT_EQ(dlg.curoper.OpMachName, u"1022 M"_s);
}

// The main window's Add command, with the operation dialog modal as the program installs it: the first line
// is numbered 1, so a line added before it is numbered 1 too.
TEST_F(OpDlgWindowTest, NewOperationIsAddedToTheOpenTechnology)
{
    for (int32_t n : {1, 2}) {
        Op line = NewOp(u"line "_s + QString::number(n), n);
        line.OpNum = n;
        InsertOpAt(*CurOps, CurOps->NumberOpers + 1, line);
    }
    CurGroup = 2;
    InstallEditorWindows();
    TOpDlg &dlg = OperationDialog(nullptr);
    WhenModal([&dlg] {
        EXPECT_EQ(dlg.curoper.OpNum, 3);
        Find<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Пришить карман"_s);
        Type(Find<QLineEdit>(dlg, "LabeledEdit7"), u"40"_s);
        Click(dlg, "OKBtn");
    });
    TEditPlace place;
    ASSERT_EQ(AddOperation(*CurOps, place).Select, 3);
    const Op &added = CurOps->o[3];
    EXPECT_EQ(added.OpName, u"Пришить карман"_s);
    EXPECT_EQ(added.OpNum, 3);
    EXPECT_EQ(added.OpGroup, 2);
    EXPECT_FLOAT_EQ(added.OpTime0, 40);
    // The group's free number and the group in the code.
    EXPECT_EQ(added.OpCode, u"XX002000002X"_s);
    EXPECT_EQ(CurOps->NumberOpers, 3);
    EXPECT_EQ(CurGroup, 2);

    WhenModal([&dlg] {
        EXPECT_EQ(dlg.curoper.OpNum, 1);
        Find<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Первая"_s);
        Click(dlg, "OKBtn");
    });
    place.ClickedOpIndex = 1;
    ASSERT_EQ(AddOperation(*CurOps, place).Select, 1);
    EXPECT_EQ(CurOps->o[1].OpNum, 1);
    EXPECT_EQ(CurOps->o[1].OpName, u"Первая"_s);

    WhenModal([&dlg] { Click(dlg, "CancelBtn"); });
    EXPECT_FALSE(AddOperation(*CurOps, place).Refresh);
    EXPECT_EQ(CurOps->NumberOpers, 4);
    delete &dlg;
}

// The calculator's time is the operation's, also for a line that two workers share (the second at place 4):
// the line takes it whole and each of them half.
TEST_F(OpDlgWindowTest, CalculatorResultIsWrittenBack)
{
    TOpDlg dlg;
    Op op = NewOp(u"Стачать вытачки"_s, 1, u"1022 M"_s);
    op.LenSeams.ns = 1;
    op.LenSeams.s[1] = {0, 50, 1, 0, 1};
    op.OpNPart = 2;
    op.OpNumWrk = 2;
    op.OPUCh.num = 1;
    op.OPUCh.nom = {2, 4};
    op.OPUCh.tim = {15, 15};
    op.OpUchTime = 30;
    dlg.curoper = op;
    dlg.show();
    Find<QLineEdit>(dlg, "LabeledEdit3")->setText(u"3"_s);
    Find<QLineEdit>(dlg, "LabeledEdit1")->setText(u"0.5"_s);
    float full = 0;
    WhenModal([&dlg, &full] {
        auto *calc = dlg.findChild<TCalcTDlgx *>();
        ASSERT_NE(calc, nullptr);
        EXPECT_EQ(Find<QLineEdit>(*calc, "EditA1")->text(), u"2000.00"_s);
        EXPECT_EQ(Find<QLineEdit>(*calc, "EditA14")->text(), u"1.50"_s);
        Type(Find<QLineEdit>(*calc, "EditA20"), u"1.5"_s);
        full = calc->Engine().A[19];
        Click(*calc, "OKBtn");
    });
    Click(dlg, "CalcTimeBtn");
    ASSERT_GT(full, 0);
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, full);
    EXPECT_FLOAT_EQ(dlg.curoper.KoefTime, 1.5f);
    EXPECT_FLOAT_EQ(dlg.curoper.OpAddTime.ChainT, 1.5f);
    EXPECT_FLOAT_EQ(dlg.curoper.KSpeedMach, 2000);
    EXPECT_EQ(CurMach.NameMachine, u"1022 M"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "LabeledEdit7")->text(), FloatToShortText(full));
    EXPECT_EQ(Find<QLabel>(dlg, "Label38")->text(), ParenText(FloatToShortText(full)));

    // The next opening starts from the operation as it now is; re-grips are off, so their boxes are too.
    WhenModal([&dlg] {
        auto *calc = dlg.findChild<TCalcTDlgx *>();
        ASSERT_NE(calc, nullptr);
        EXPECT_EQ(Find<QLineEdit>(*calc, "EditA20")->text(), u"1.50"_s);
        EXPECT_FALSE(Find<QLineEdit>(*calc, "EditA16")->isEnabled());
        Click(*calc, "CancelBtn");
    });
    Click(dlg, "CalcTimeBtn");

    Click(dlg, "OKBtn");
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, full);
    EXPECT_FLOAT_EQ(dlg.curoper.OpUchTime, full);
    EXPECT_EQ(dlg.curoper.OPUCh.nom[1], 4);
    EXPECT_FLOAT_EQ(dlg.curoper.OPUCh.tim[1], WorkerShare(full, 2));
    EXPECT_FLOAT_EQ(MainPlaceTime(dlg.curoper), full - WorkerShare(full, 2));
    EXPECT_EQ(dlg.curoper.NumChain, 3);
}

// A machine typed that the database does not hold: the code's kind becomes "X", the calculator warns and
// runs without a machine; its Cancel leaves the operation as it was.
TEST_F(OpDlgWindowTest, MachineMissingFromTheDatabase)
{
    TOpDlg dlg;
    dlg.curoper = NewOp(u"Стачать"_s, 5, u"1022 M"_s);
    dlg.show();
    auto *kind = Find<QComboBox>(dlg, "ComboBox7");
    EXPECT_EQ(kind->currentIndex(), 2);
    Find<QComboBox>(dlg, "ComboBox3")->setEditText(u"Новая машина"_s);
    EXPECT_EQ(kind->currentIndex(), 0);
    EXPECT_EQ(kind->currentText(), u"-"_s);
    EXPECT_TRUE(dlg.curoper.OpCode.startsWith(u'X'));
    EXPECT_TRUE(Find<QLabel>(dlg, "Label14")->text().startsWith(u'X'));
    EXPECT_TRUE(dlg.curoper.OpMachSpd.isEmpty());

    const Op before = dlg.curoper;
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"нет в базе"_s);
    WhenModal([&dlg] {
        auto *calc = dlg.findChild<TCalcTDlgx *>();
        ASSERT_NE(calc, nullptr);
        EXPECT_FLOAT_EQ(calc->Engine().A[1], 0);
        EXPECT_FLOAT_EQ(calc->Engine().A[4], 0);
        Type(Find<QLineEdit>(*calc, "EditA1"), u"3000"_s);
        Click(*calc, "CancelBtn");
    });
    Click(dlg, "CalcTimeBtn");
    EXPECT_FALSE(OpDlgFieldsChanged(dlg.curoper, before));
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, before.OpTime0);
    EXPECT_FLOAT_EQ(CurMach.Speed, 0);
}

// Escape or the title bar's close is the calculator's Cancel too: the preparatory-final time it worked out
// on opening must not reach the operation.
TEST_F(OpDlgWindowTest, CalculatorClosedWithoutOkChangesNothing)
{
    TOpDlg dlg;
    Op op = NewOp(u"Стачать вытачки"_s, 1, u"1022 M"_s);
    op.OpAddTime.InCheckT = 10;
    op.OpAddTime.ComT = 0;
    dlg.curoper = op;
    dlg.show();
    WhenModal([&dlg] {
        auto *calc = dlg.findChild<TCalcTDlgx *>();
        ASSERT_NE(calc, nullptr);
        EXPECT_GT(calc->Engine().A[13], 0);
        calc->reject();
    });
    Click(dlg, "CalcTimeBtn");
    EXPECT_FLOAT_EQ(dlg.curoper.OpAddTime.ComT, 0);
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, op.OpTime0);
}

TEST_F(OpDlgWindowTest, CancelAsksOnlyAfterRealChanges)
{
    TOpDlg dlg;
    const Op original = NewOp(u"Стачать"_s, 5);
    dlg.curoper = original;
    dlg.show();
    auto *memo = Find<QPlainTextEdit>(dlg, "Memo1");
    memo->setPlainText(u"СТАЧАТЬ"_s);
    Click(dlg, "CancelBtn");
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(dlg.curoper.OpName, u"Стачать"_s);

    dlg.curoper = original;
    dlg.show();
    Type(Find<QLineEdit>(dlg, "LabeledEdit7"), u"55"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Cancel, u"изменена"_s);
    Click(dlg, "CancelBtn");
    EXPECT_TRUE(dlg.isVisible());
    // Enter keeps nothing of what Cancel was pressed on.
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    Click(dlg, "CancelBtn");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, original.OpTime0);

    dlg.curoper = original;
    dlg.show();
    Type(Find<QLineEdit>(dlg, "LabeledEdit7"), u"55"_s);
    Dialogs().ExpectBox(TMsgKind::YesNoCancel, TMsgButton::Yes);
    Click(dlg, "CancelBtn");
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_FLOAT_EQ(dlg.curoper.OpTime0, 55);

    // An unnamed operation is dropped without a question.
    dlg.curoper = original;
    dlg.show();
    memo->clear();
    Type(Find<QLineEdit>(dlg, "LabeledEdit7"), u"66"_s);
    Click(dlg, "CancelBtn");
    EXPECT_EQ(dlg.result(), 2);
    EXPECT_EQ(dlg.curoper.OpName, u"Стачать"_s);
}

// The dialog loads and writes the operation's group, and gives the program back the group it found.
TEST_F(OpDlgWindowTest, DatabaseWriteAndTheGroupLeftAsFound)
{
    CurGroup = 2;
    int32_t count = 0;
    ASSERT_TRUE(LoadOpsGroup(2, *DBOps, count));
    TOpDlg dlg;
    Op op = NewOp(u"Пришить карман"_s, 0);
    op.OpGroup = 1;
    dlg.curoper = op;
    dlg.curroute = true;
    dlg.show();
    EXPECT_EQ(CurGroup, 1);
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit7")->text(), u"3"_s);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok, u"Операция добавлена"_s);
    Click(dlg, "WriteDBBtn");
    EXPECT_EQ(dlg.newoper, false);
    EXPECT_EQ(Find<QComboBox>(dlg, "ComboBox2")->currentText(), u"Пришить карман"_s);
    EXPECT_EQ(DBOps->NumberOpers, 4);

    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.curoper.OpGroup, 1);
    EXPECT_EQ(GetOpCodeNum(dlg.curoper.OpCode), 3);
    EXPECT_EQ(CurGroup, 2);
    EXPECT_EQ(GroupNamesOf(*DBOps), QStringList{u"Стачать средний шов"_s});

    auto group1 = std::make_unique<Ops>();
    ASSERT_TRUE(ReadOpsGroup(1, *group1, count, false));
    EXPECT_EQ(GroupNamesOf(*group1).last(), u"Пришить карман"_s);
}

// Without the route the group row is off, no group is loaded and the number comes from DBOps as it is.
TEST_F(OpDlgWindowTest, WithoutTheRouteNoGroupIsLoaded)
{
    CurGroup = 2;
    int32_t count = 0;
    ASSERT_TRUE(LoadOpsGroup(2, *DBOps, count));
    TOpDlg dlg;
    Op op = NewOp(u"Пришить карман"_s, 0);
    op.OpGroup = 1;
    dlg.curoper = op;
    dlg.show();
    EXPECT_FALSE(Find<QWidget>(dlg, "GroupRow")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>(dlg, "WriteDBBtn")->isEnabled());
    EXPECT_EQ(CurGroup, 2);
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit7")->text(), u"2"_s);
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.curoper.OpGroup, 2);
}

TEST_F(OpDlgWindowTest, KindAndGradeDeriveTheRate)
{
    PriceTable.p[1][1] = 0.05f;
    TOpDlg dlg;
    dlg.curoper = NewOp(u"Стачать"_s, 5);
    dlg.show();
    auto *kind = Find<QComboBox>(dlg, "ComboBox7");
    kind->setCurrentIndex(1);
    emit kind->activated(1);
    EXPECT_EQ(Find<QLabel>(dlg, "Label36")->text(), GetWorkKindName(1));
    auto *grade = Find<QComboBox>(dlg, "ComboBox9");
    grade->setCurrentIndex(3);
    emit grade->activated(3);
    Op expected = dlg.curoper;
    expected.OPTWNum = 1;
    expected.OPKvali = 4;
    EXPECT_FLOAT_EQ(dlg.curoper.OpPrice, GetOpTariff(expected));
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit2")->text(), FormatFloatTrim(u"9.5"_s, GetOpTariff(expected)));
    EXPECT_EQ(Find<QLineEdit>(dlg, "MaskEdit8")->text(), OpPriceText(dlg.curoper));
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.curoper.OPKvali, 4);
    EXPECT_EQ(dlg.curoper.OpCode.left(1), GetWorkKindLetter(1));
}

TEST_F(OpDlgWindowTest, CreatingTheDialogMakesNoFiles)
{
    {
        TOpDlg dlg;
        EXPECT_EQ(Find<QListWidget>(dlg, "ListBox1")->count(), 0);
    }
    EXPECT_FALSE(QFile::exists(TechDBFolder + u"nomenate.sp"_s));

    QFile file(TechDBFolder + u"nomenate.sp"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Zipper\r\nButton\r\n");
    file.close();
    TOpDlg dlg;
    EXPECT_EQ(Find<QListWidget>(dlg, "ListBox1")->item(0)->text(), u"Button"_s);
}

// The buttons whose dialogs are not part of the program yet are offered disabled.
TEST_F(OpDlgWindowTest, ButtonsOfMissingDialogsAreDisabled)
{
    TOpDlg dlg;
    dlg.curoper = NewOp(u"Стачать"_s, 5);
    dlg.curroute = true;
    dlg.show();
    for (const char *name : {"SeamBtn", "CalcPriceBtn"})
        EXPECT_FALSE(Find<QPushButton>(dlg, name)->isEnabled()) << name;
    for (const char *name : {"CalcTimeBtn", "GroupDBBtn", "MachDBBtn", "AddMachBtn", "AddMachDBBtn", "StepsBtn"})
        EXPECT_TRUE(Find<QPushButton>(dlg, name)->isEnabled()) << name;
}

TEST_F(OpDlgWindowTest, ChoosingAnotherGroupListsItsOperations)
{
    CurGroup = 1;
    TOpDlg dlg;
    Op op = NewOp(u"Стачать"_s, 0);
    op.OpGroup = 1;
    dlg.curoper = op;
    dlg.curroute = true;
    dlg.show();
    auto *groups = Find<QComboBox>(dlg, "ComboBox1");
    EXPECT_EQ(Items(groups), (QStringList{u"Полочка"_s, u"Спинка"_s}));
    const int back = groups->findText(u"Спинка"_s);
    groups->setCurrentIndex(back);
    emit groups->activated(back);
    EXPECT_EQ(Items(Find<QComboBox>(dlg, "ComboBox2")), QStringList{u"Стачать средний шов"_s});
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit9")->text(), u"002"_s);
    EXPECT_EQ(Find<QLineEdit>(dlg, "Edit7")->text(), u"2"_s);
    EXPECT_TRUE(Find<QLabel>(dlg, "Label14")->text().endsWith(u"002000002X"_s));
    EXPECT_EQ(CurGroup, 2);
    Click(dlg, "OKBtn");
    EXPECT_EQ(dlg.curoper.OpGroup, 2);
    EXPECT_EQ(CurGroup, 1);
}

// "Apply" keeps the seam depth as the default of new operations.
TEST_F(OpDlgWindowTest, ApplyStoresTheSeamDepthDefault)
{
    TOpDlg dlg;
    dlg.curoper = NewOp(u"Стачать"_s, 5);
    dlg.show();
    EXPECT_FALSE(Find<QPushButton>(dlg, "ApplyBtn")->isEnabled());
    Type(Find<QLineEdit>(dlg, "MaskEdit4"), u"0.7"_s);
    Click(dlg, "ApplyBtn");
    EXPECT_FALSE(Find<QPushButton>(dlg, "ApplyBtn")->isEnabled());
    EXPECT_EQ(RegIni->ReadString(u"Technolog"_s, u"OpDepthSeam"_s, QString()), u"0.7"_s);
    Op fresh;
    InitNewOp(fresh);
    EXPECT_EQ(fresh.OpDepthSeam, u"0.7"_s);
}
