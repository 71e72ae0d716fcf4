// The plain-text export of the technology and the main window's file export, which chooses between it and the
// accounting export window; the write dialog's export check box.
#include "export_fixture.h"

#include "Frrx.h"
#include "dt_ops.h"
#include "OpWtDlg.h"
#include "ex_techtext.h"
#include "file_size_limit.h"
#include "p_codepage.h"

#include "../techedit/mainwin_fixture.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{
using namespace Qt::Literals::StringLiterals;

QByteArray Ansi(const char *utf8)
{
    return ToAnsi(QString::fromUtf8(utf8));
}

// A document of two lines, a node header among them, with a rate of 12.5, on a model whose long name holds a
// line break.
std::unique_ptr<Ops> TwoLineDoc()
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->CurMod.Edit().dp.cm.name = u"SKIRT"_s;
    doc->CurMod.Edit().dp.cm.modelname = u"Юбка\r\nпрямая"_s;
    doc->CurMod.Edit().dp.cloun = 4;
    Op node;
    InitNewOp(node);
    node.OpType = 2;
    node.OpName = u"Пояс"_s;
    node.OpNum = 10;
    node.OpPrice = 0.75f;
    node.OpTime0 = 40.125f;
    Op op;
    InitNewOp(op);
    op.OpType = 1;
    op.OpName = u"Втачать\tпояс"_s;
    op.OpNum = 11;
    op.OpPrice = 12.5f;
    op.OpTime0 = 33.33333f;
    op.OpMachName = u"1022-M"_s;
    doc->o.Edit(1) = node;
    doc->o.Edit(2) = op;
    doc->NumberOpers = 2;
    return doc;
}
} // namespace

class TechTextTest : public MainWinTest
{
};

TEST_F(TechTextTest, AnEmptyTechnologyIsFiveLines)
{
    auto doc = std::make_unique<Ops>();
    ClearTechDoc(*doc);
    doc->CurMod.Edit().dp.cm.name = u"COAT"_s;
    doc->CurMod.Edit().dp.cm.modelname = u"Пальто"_s;
    doc->CurMod.Edit().dp.cloun = 12;
    const QString file = Work() + u"empty.txt"_s;
    ASSERT_TRUE(SaveTechTextFile(file, *doc));
    EXPECT_TRUE(
        BytesEqual(Ansi("0  { версионность 09/12/2016 }\r\nCOAT\r\nПальто\r\n12  { номер посл-ти }\r\n"
                        "0  { число операций }\r\n"),
                   ReadBytes(file)));
}

TEST_F(TechTextTest, LinesAndNodeHeadersAreFiveLinesEachWithTheRateFormat)
{
    const QString file = Work() + u"two.txt"_s;
    ASSERT_TRUE(SaveTechTextFile(file, *TwoLineDoc()));
    EXPECT_TRUE(BytesEqual(
        Ansi("0  { версионность 09/12/2016 }\r\nSKIRT\r\nЮбка  прямая\r\n4  { номер посл-ти }\r\n"
             "2  { число операций }\r\n"
             "Пояс\r\n10  { номер операции }\r\n0.75  { расценка }\r\n40.125  { норма времени }\r\n"
             "\r\n"
             "Втачать пояс\r\n11  { номер операции }\r\n12.5  { расценка }\r\n"
             "33.3333  { норма времени }\r\n1022-M\r\n"),
        ReadBytes(file)));

    // The rate follows the price-table setting: no decimals round the half away from zero, as the files do.
    RegIni->WriteString(u"TECHNOLOG"_s, u"PriceTablesForm"_s, u"9.0"_s);
    ASSERT_TRUE(SaveTechTextFile(file, *TwoLineDoc()));
    const QStringList lines = FromAnsi(ReadBytes(file)).split(u"\r\n"_s);
    EXPECT_EQ(lines.value(7), u"1  { расценка }"_s);
    EXPECT_EQ(lines.value(12), u"13  { расценка }"_s);
}

// A technology shown by places holds an operation shared by two places in two lines, each with the whole
// operation's time and rate: the file lists the operation once, as Write stores it, or the reading program
// would pay its 118 s twice.
TEST_F(TechTextTest, AnOperationSharedByTwoPlacesIsListedOnce)
{
    auto doc = TwoLineDoc();
    Op &op = doc->o.Edit(2);
    op.OpTime0 = op.OpUchTime = 118.0f;
    op.OpNumWrk = 2;
    op.OPUCh.num = 1;
    op.OPUCh.nom[0] = 2;
    op.OPUCh.nom[1] = 4;
    op.OPUCh.tim[0] = op.OPUCh.tim[1] = 59.0f;
    const QStringList joined = BuildTechTextLines(*doc, u"9.5"_s);
    ASSERT_TRUE(DivideOpsByPlaces(*doc));
    doc->FormByParts = true;
    ASSERT_EQ(doc->NumberOpers, 3);
    const QStringList byPlaces = BuildTechTextLines(*doc, u"9.5"_s);
    EXPECT_EQ(byPlaces, joined);
    EXPECT_EQ(byPlaces.value(4), u"2  { число операций }"_s);
    EXPECT_EQ(byPlaces.filter(u"норма времени"_s), (QStringList{u"40.125  { норма времени }"_s,
                                                                u"118  { норма времени }"_s}));
    EXPECT_EQ(doc->NumberOpers, 3); // the open technology stays as shown
}

TEST_F(TechTextTest, TheFileExportFollowsTheCheckBoxOfTheSettings)
{
    InstallReportWindows();
    int windows = 0;
    TechWindows.EOstep = [&windows] {
        ++windows;
        return mrCancel;
    };
    WriteAutosaveOf({1, 2});
    Open();
    QAction *item = Act("ExportFileItem");
    ASSERT_TRUE(item->isEnabled());
    item->trigger(); // on by default: the accounting export window
    EXPECT_EQ(windows, 1);

    RegIni->WriteBool(u"technolog"_s, u"expostepinactive"_s, false);
    const QString file = Work() + u"out/tech.dat"_s;
    QDir().mkpath(Work() + u"out"_s);
    Dialogs().ExpectFile(file);
    item->trigger();
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(BuildTechTextLines(*CurOps, u"9.5"_s).join(u"\r\n"_s) + u"\r\n"_s, FromAnsi(ReadBytes(file)));
    EXPECT_EQ(RegIni->ReadString(u"Technolog"_s, u"expfile"_s, QString()), file);

    // The next export starts in the last file's folder with its name; a failed write keeps file and setting.
    const QByteArray before = ReadBytes(file);
    Dialogs().ExpectFile(Work() + u"out/other.txt"_s);
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, Work() + u"out/other.txt"_s);
    {
        FileSizeLimit full(16);
        item->trigger();
    }
    const TFileDialogRequest &asked = Dialogs().FileRequests().back();
    EXPECT_EQ(asked.initialDir, Work() + u"out"_s);
    EXPECT_EQ(asked.fileName, u"tech.dat"_s);
    EXPECT_EQ(asked.defaultExt, u"txt"_s);
    EXPECT_FALSE(QFile::exists(Work() + u"out/other.txt"_s));
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_EQ(RegIni->ReadString(u"Technolog"_s, u"expfile"_s, QString()), file);

    Dialogs().ExpectFile(QString()); // cancelled: nothing written
    item->trigger();
}

TEST_F(AccountingExportTest, TheWriteDialogsCheckBoxExportsTheTechnologyItWrote)
{
    InstallEditorWindows();
    InstallReportWindows();
    DocumentOn(u"COAT"_s, 2);
    TOpWtDlg dlg;
    dlg.show();
    dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(u"7"_s);
    dlg.findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(true);
    Dialogs().ExpectBox(TMsgKind::Information, TMsgButton::Ok,
                        SubstStr(TechMsg(u"TEO15"_s), ExportDir() + u"0_"_s));
    dlg.BitBtn1Click();
    EXPECT_EQ(dlg.result(), 1);
    ASSERT_EQ(Outputs().size(), 1);
    const QString text = FromAnsi(ReadBytes(ExportDir() + Outputs().first()));
    EXPECT_TRUE(text.contains(u"<<Операции>>\r\nCOAT\t7\top1\t\t0\t0\tmy comment\r\n"_s))
        << text.toStdString();
    EXPECT_EQ(text.count(u"\tmy comment\r\n"_s), 4);
}
