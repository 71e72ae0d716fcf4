// The work-place plan dialog through the main window's command: what it changes in the technology and what
// the main window makes of it.
#include "../techedit/mainwin_fixture.h"

#include "Wrkplanf.h"
#include "dl_windows.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

class WorkPlanWindow : public MainWinTest
{
protected:
    void SetUp() override
    {
        MainWinTest::SetUp();
        InstallLabourWindows();
        WriteAutosaveOf({1, 2, 3});
        Open();
        for (int32_t i = 1; i <= 3; ++i) {
            CurOps->o.Edit(i).OPLine = uint8_t(i == 3 ? 2 : 1);
            CurOps->o.Edit(i).OpMachName = u"M"_s + QString::number(i);
        }
        TechModified = false;
    }
    // Runs the action on the dialog once its modal loop has started, then leaves it by "Выход".
    void RunPlan(std::function<void(TWRKPlan &)> action)
    {
        QTimer::singleShot(0, [action] {
            TWRKPlan &dlg = WRKPlan(nullptr);
            action(dlg);
            dlg.ToolButton5Click();
        });
        Act("WorkPlanItem")->trigger();
    }
    // A template whose first table holds nested tables A (rowsA rows, a heading first), a spacer and B.
    QString WriteTemplate(const QString &name, int rowsA, int rowsB)
    {
        QString t = u"<w:tbl><w:tr><w:tc>"_s;
        for (int k : {rowsA, 1, rowsB}) {
            t += u"<w:tbl>"_s;
            for (int r = 0; r < k; ++r)
                t += u"<w:tr><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc><w:tc><w:p/></w:tc></w:tr>"_s;
            t += u"</w:tbl><w:p/>"_s;
        }
        t += u"</w:tc></w:tr></w:tbl><w:p><w:r><w:t>&lt;code&gt;</w:t></w:r></w:p>"_s;
        const QByteArray xml =
            (u"<?xml version=\"1.0\"?><w:document xmlns:w=\"http://schemas.openxmlformats.org/"
             "wordprocessingml/2006/main\"><w:body>"_s +
             t + u"</w:body></w:document>"_s)
                .toUtf8();
        const QString path = Home() + name;
        EXPECT_TRUE(DocxPackage(xml).Save(path));
        return path;
    }
    static QStringList Column(const TWRKPlan &dlg, int column)
    {
        auto *grid = dlg.findChild<QTableWidget *>(u"DrawGrid1"_s);
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << (grid->item(r, column) ? grid->item(r, column)->text() : QString());
        return texts;
    }
};

TEST_F(WorkPlanWindow, ANewLayoutAnsweredNoChangesNothing)
{
    QStringList side1;
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::No, TechMsg(u"TWP06"_s));
    RunPlan([&side1](TWRKPlan &dlg) {
        dlg.ToolButton1Click();
        side1 = Column(dlg, 0);
    });
    EXPECT_EQ(side1, (QStringList{QString(), u"M1"_s, QString(), u"M2"_s}));
    EXPECT_FALSE(TechModified);
    EXPECT_EQ(CurOps->o[3].OPLine, 2);

    // Yes clears every line's place in the plan, which the main window then marks.
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, TechMsg(u"TWP06"_s));
    RunPlan([](TWRKPlan &dlg) { dlg.ToolButton1Click(); });
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(CurOps->o[3].OPLine, 0);
}

TEST_F(WorkPlanWindow, EditedShortTextsAndJoinedPlacesMarkTheDocumentChanged)
{
    QStringList side1;
    RunPlan([&side1](TWRKPlan &dlg) {
        dlg.DrawGrid1SetText(2, 0, u"sew"_s);
        dlg.DrawGrid1Press(4, 0); // line 2 shares line 1's place
        side1 = Column(dlg, 0);
    });
    EXPECT_EQ(side1, (QStringList{QString(), u"sew"_s, u"M2"_s}));
    EXPECT_TRUE(TechModified);
    EXPECT_EQ(CurOps->o[1].OpShName, u"sew"_s);
    EXPECT_TRUE(CurOps->o[2].OpDuplex);

    // A cleared short text shows the machine again; a work place cannot take a text.
    TechModified = false;
    RunPlan([&side1](TWRKPlan &dlg) {
        dlg.DrawGrid1SetText(2, 0, QString());
        dlg.DrawGrid1SetText(1, 0, u"no"_s);
        dlg.BuildPlan();
        side1 = Column(dlg, 0);
    });
    EXPECT_EQ(side1, (QStringList{QString(), u"M1"_s, u"M2"_s}));
    EXPECT_TRUE(TechModified);
}

TEST_F(WorkPlanWindow, TheDocumentIsTheFilledTemplateAndAMissingTemplateIsNamed)
{
    // The plan: side 1 P1, M1, P2, M2; side 2 M3, P3.
    const QString missing = Home() + u"none.docx"_s;
    Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, missing);
    QString shown;
    ShowDocumentHook = [&shown](const QString &file) {
        shown = file;
        return true;
    };
    const QString templ = WriteTemplate(u"plan.docx"_s, 6, 1);
    RunPlan([&](TWRKPlan &dlg) {
        auto *edit = dlg.findChild<QLineEdit *>(u"Edit1"_s);
        edit->setText(missing);
        dlg.ToolButton6Click();
        edit->setText(u"  "_s + templ);
        dlg.ToolButton6Click();
    });
    ASSERT_TRUE(shown.startsWith(QDir::tempPath() + u"/MODEL1_1_"_s)) << shown.toStdString();
    TDocxTemplate filled;
    ASSERT_TRUE(filled.Open(shown));
    QFile::remove(shown);
    const QString xml = QString::fromUtf8(filled.DocumentXml());
    EXPECT_TRUE(xml.contains(u">MODEL1</w:t>"_s)) << xml.toStdString();
    EXPECT_EQ(xml.count(u">O</w:t>"_s), 3);
    EXPECT_EQ(RegIni->ReadString(u"technolog"_s, u"worddoc"_s, QString()), templ) << "stored trimmed by Exit";
    ShowDocumentHook = nullptr;
}

TEST_F(WorkPlanWindow, ATemplateOneRowShortIsRefusedAndOneThatFitsExactlyIsFilled)
{
    // The plan's four rows (side 1 P1, M1, P2, M2; side 2 M3, P3): A takes two after its heading, B the rest.
    const QString shortOne = WriteTemplate(u"short.docx"_s, 3, 1);
    const QString exact = WriteTemplate(u"exact.docx"_s, 3, 2);
    QStringList shown;
    ShowDocumentHook = [&shown](const QString &file) {
        shown << file;
        return true;
    };
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, TechMsg(u"TWP14"_s));
    RunPlan([&](TWRKPlan &dlg) {
        auto *edit = dlg.findChild<QLineEdit *>(u"Edit1"_s);
        edit->setText(shortOne);
        dlg.ToolButton6Click();
        EXPECT_TRUE(shown.isEmpty()) << "no document for a template that is too short";
        edit->setText(exact);
        dlg.ToolButton6Click();
    });
    ShowDocumentHook = nullptr;
    ASSERT_EQ(shown.size(), 1);
    TDocxTemplate filled;
    ASSERT_TRUE(filled.Open(shown[0]));
    QFile::remove(shown[0]);
    const QDomElement b = TDocxTemplate::NestedTables(filled.Tables()[0])[2];
    EXPECT_EQ(TDocxTemplate::Cell(b, 2, 1).text(), u"M2"_s) << "the last plan row in B's last row";
}

// A side typed into the list is the technology's once the dialog is left, built or not; a side that is no
// whole number 0..255 is refused as it is typed. The template setting is written only when it was changed.
TEST_F(WorkPlanWindow, ATypedSideIsKeptOrRefusedAndTheTemplateStoredOnlyWhenChanged)
{
    RunPlan([this](TWRKPlan &dlg) {
        auto *sides = dlg.findChild<QTableWidget *>(u"StringGrid1"_s);
        ASSERT_NE(sides, nullptr);
        Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, u"left"_s);
        sides->item(1, 3)->setText(u"left"_s);
        EXPECT_EQ(sides->item(1, 3)->text(), u"1"_s);
        sides->item(0, 3)->setText(u"2"_s); // not built before leaving
    });
    EXPECT_EQ(CurOps->o[1].OPLine, 2);
    EXPECT_EQ(CurOps->o[2].OPLine, 1);
    EXPECT_TRUE(TechModified);
    EXPECT_FALSE(RegIni->ValueExists(u"technolog"_s, u"worddoc"_s));

    RunPlan([](TWRKPlan &dlg) { dlg.findChild<QLineEdit *>(u"Edit1"_s)->setText(u" plan.docx "_s); });
    EXPECT_EQ(RegIni->ReadString(u"technolog"_s, u"worddoc"_s, QString()), u"plan.docx"_s);
}
