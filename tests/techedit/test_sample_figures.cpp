// Figures of the sample technology of a fresh home as the operation dialog, the node card and the Read and
// Write dialogs show them, and what the operation dialog leaves behind: the node card's prices in the print
// settings' formats, the operations counted without the node headers, the whole operation on a part of a
// divided one, a value changed and changed back that changes nothing, and a line added with "+" stored as it
// is shown.
#include "sample_home_fixture.h"

#include "GroupDlg.h"
#include "NameNodeDlg.h"
#include "OpNodDlg.h"
#include "OperDlgN.h"
#include "d_Common.h"
#include "dt_norm.h"
#include "dt_undo.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace
{
// The language of the program set as a start sets it: the texts and the letters of the records read again.
void UseLanguage(int32_t language)
{
    RegIni->WriteInteger(u"common"_s, u"language"_s, language);
    InitTexts();
    OpenTechMsgFile();
    EndTechRecords();
    StartTechRecords();
}

// The figure after a caption in a line of the card ("Стоимость узла : 2.87 $").
QString After(const QString &line, const QString &caption)
{
    return line.section(ColonText(caption), 1).trimmed().section(u' ', 0, 0);
}
} // namespace

class SampleFiguresTest : public SampleHomeTest
{
protected:
    // The card of the node "Обработка вытачек" of group 1 as the node editor shows it, opened as the user
    // opens it: "Файл" -> "База данных" -> "Узлов" -> the group -> "Открыть" -> the node -> "Изменить".
    QStringList NodeCard()
    {
        QStringList card;
        OnModal<TGroupDlg>([&card](TGroupDlg &groups) {
            auto *list = FindIn<QListWidget>(groups, "GroupList");
            const auto found = list->findItems(TrimStr(GroupNames[1]), Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty());
            list->setCurrentItem(found.first());
            emit list->itemClicked(found.first());
            OnModal<TNameNodeDlg>([&card](TNameNodeDlg &nodes) {
                auto *names = FindIn<QListWidget>(nodes, "ListBox1");
                ASSERT_GT(names->count(), 0);
                names->setCurrentRow(0);
                OnModal<TOpNodDlg>([&card](TOpNodDlg &editor) {
                    card = FindIn<QPlainTextEdit>(editor, "Memo1")->toPlainText().split(u'\n');
                    editor.reject();
                });
                FindIn<QPushButton>(nodes, "ChangeBtn")->click();
                FindIn<QPushButton>(nodes, "ExitBtn")->click();
            });
            FindIn<QPushButton>(groups, "OpenBtn")->click();
            FindIn<QPushButton>(groups, "ExitBtn")->click();
        });
        Act("NodesItem")->trigger();
        return card;
    }
};

// The node card prints its lines' prices in the lines' format of the print settings (7.3) and its places' and
// the node's in the totals' format (7.2), as the main view and the node list show them: 1.876 and 0.993 over
// 2.87, not 1.9 and 1.0 over 2.9; in English at the time factor 1.12345, 2.108 and 1.115 over 3.22.
TEST_F(SampleFiguresTest, TheNodeCardPrintsPricesInThePrintFormats)
{
    struct Case {
        int32_t language;
        float factor;
        QStringList lines;
        QString place, node;
    };
    const Case cases[] = {
        {0, 1.0f, {u"1.876"_s, u"0.993"_s}, u"2.87"_s, u"2.87"_s},
        {1, 1.12345f, {u"2.108"_s, u"1.115"_s}, u"3.22"_s, u"3.22"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language == 0 ? "Russian" : "English");
        Win.reset();
        UseLanguage(c.language);
        InstallEditorWindows();
        Open();
        TimeFactor = c.factor;
        const QStringList card = NodeCard();
        ASSERT_FALSE(card.isEmpty());
        QStringList lines;
        QString place, node;
        for (const QString &line : card) {
            if (line.startsWith(u' ') && line.size() > 5 && line[1].isDigit())
                lines << line.section(u' ', -1);
            else if (line.contains(ColonText(TechMsg(u"T407"_s))))
                node = After(line, TechMsg(u"T407"_s));
            else if (line.contains(ColonText(TechMsg(u"T404"_s))))
                place = After(line, TechMsg(u"T405"_s));
        }
        EXPECT_EQ(lines, c.lines) << card.join(u'\n').toStdString();
        EXPECT_EQ(place, c.place) << card.join(u'\n').toStdString();
        EXPECT_EQ(node, c.node) << card.join(u'\n').toStdString();
        TimeFactor = 1.0f;
    }
}

// "Число операций" of the Write and Read dialogs counts the operations, not the lines: the sample holds 11
// operations under two node headers, 13 lines.
TEST_F(SampleFiguresTest, TheReadAndWriteDialogsCountOperationsNotNodeHeaders)
{
    InstallEditorWindows();
    TdTech &w = Open();
    int32_t operations = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        operations += CurOps->o[std::size_t(i)].OpType == 1 ? 1 : 0;
    ASSERT_EQ(operations, 11);
    ASSERT_EQ(CurOps->NumberOpers, 13);
    QString written, read;
    OnModal<QDialog>([&written](QDialog &dlg) {
        written = FindIn<QLabel>(dlg, "Label6")->text();
        FindIn<QPushButton>(dlg, "BitBtn2")->click();
    });
    w.WriteTechClick();
    EXPECT_EQ(written, ColonText(TechMsg(u"T984"_s)) + u"11"_s);
    OnModal<QDialog>([&read](QDialog &dlg) {
        auto *techs = FindIn<QListWidget>(dlg, "ListBox2");
        const auto found = techs->findItems(u"1"_s, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        techs->setCurrentItem(found.first());
        emit techs->itemClicked(found.first());
        read = FindIn<QLabel>(dlg, "Label6")->text();
        FindIn<QPushButton>(dlg, "BitBtn2")->click();
    });
    w.ReadTechClick();
    EXPECT_EQ(read, ColonText(TechMsg(u"T941"_s)) + u"11"_s);
}

// A grade, a kind or a figure changed in the operation dialog and changed back before OK is no edit: no undo
// step, nothing marked changed, so that "Выход" asks nothing; the line's code never built stays so.
TEST_F(SampleFiguresTest, AValueChangedAndChangedBackIsNoEdit)
{
    InstallEditorWindows();
    TdTech &w = Open();
    const QByteArray document = BuildTechFile(*CurOps);
    const int32_t undo = OperUndo->Cundo;
    struct Case {
        const char *name;
        std::function<void(TOpDlg &)> back;
    };
    const auto choose = [](QComboBox *list, int index) {
        list->setCurrentIndex(index);
        emit list->activated(index);
    };
    const Case cases[] = {
        {"grade", [&choose](TOpDlg &dlg) {
             auto *grade = FindIn<QComboBox>(dlg, "ComboBox9");
             const int was = grade->currentIndex();
             choose(grade, was == 4 ? 3 : 4);
             choose(grade, was);
         }},
        {"kind", [&choose](TOpDlg &dlg) {
             auto *kind = FindIn<QComboBox>(dlg, "ComboBox7");
             const int was = kind->currentIndex();
             choose(kind, was == 2 ? 1 : 2);
             choose(kind, was);
         }},
        {"added percentage", [](TOpDlg &dlg) {
             auto *nut = FindIn<QLineEdit>(dlg, "Edit12");
             const QString was = nut->text();
             nut->setText(u"12.5"_s);
             emit nut->textEdited(nut->text());
             nut->setText(was);
             emit nut->textEdited(nut->text());
         }},
    };
    for (const Case &c : cases)
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
            if (CurOps->o[std::size_t(i)].OpType != 1)
                continue;
            SCOPED_TRACE(std::string(c.name) + ", line " + std::to_string(i));
            w.SelectRowInView(i);
            w.ViewMouseUp();
            OnModal<TOpDlg>([&c](TOpDlg &dlg) {
                c.back(dlg);
                FindIn<QPushButton>(dlg, "OKBtn")->click();
            });
            Act("ToolButton6")->trigger();
            EXPECT_EQ(OperUndo->Cundo, undo);
            EXPECT_FALSE(TechModified);
            EXPECT_TRUE(BytesEqual(BuildTechFile(*CurOps), document));
        }
}

// On a part of a divided operation the dialog shows the operation: its time, which is what a time typed there
// sets, beside its norm time and its price at the time factor, the same on each part and as the operation
// joined costs; the parts' shares stay the view's.
TEST_F(SampleFiguresTest, TheDialogOnAPartOfADividedOperationShowsTheWholeOperation)
{
    InstallEditorWindows();
    TdTech &w = Open();
    TimeFactor = 0.9f;
    int32_t six = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
        if (CurOps->o[std::size_t(i)].OpType == 1 && CurOps->o[std::size_t(i)].OpTime0 == 118.0f)
            six = i;
    ASSERT_GT(six, 0);
    Op &line = CurOps->o.Edit(std::size_t(six));
    const QString name = line.OpName;
    line.OPUCh.num = 2;
    line.OPUCh.nom[0] = 2;
    line.OPUCh.nom[1] = 3;
    line.OPUCh.nom[2] = 4;
    line.OPUCh.tim[0] = 39.34f;
    line.OPUCh.tim[1] = 39.33f;
    line.OPUCh.tim[2] = 39.33f;
    line.OpUchTime = 118;
    const QString whole = FormatPrice(LinePrice(*CurOps, six));
    const QString norm = ParenText(FormatFloatTrim(FloatTextFormat, NormSeconds(line.OpNUT, 118)));
    ASSERT_TRUE(DivideOpsByPlaces(*CurOps));
    w.ResetAfterLoad(TMark::Changed);
    int32_t parts = 0;
    for (int32_t i = 1; i <= CurOps->NumberOpers; ++i) {
        if (CurOps->o[std::size_t(i)].OpName != name)
            continue;
        ++parts;
        SCOPED_TRACE("place " + std::to_string(CurOps->o[std::size_t(i)].OpNPart));
        w.SelectRowInView(i);
        w.ViewMouseUp();
        OnModal<TOpDlg>([&](TOpDlg &dlg) {
            EXPECT_EQ(FindIn<QLineEdit>(dlg, "LabeledEdit7")->text(), u"118"_s);
            EXPECT_EQ(FindIn<QLabel>(dlg, "Label38")->text(), norm);
            EXPECT_EQ(FindIn<QLineEdit>(dlg, "MaskEdit8")->text(), whole);
            FindIn<QPushButton>(dlg, "CancelBtn")->click();
        });
        Act("ToolButton6")->trigger();
    }
    EXPECT_EQ(parts, 3);
    TimeFactor = 1.0f;
}

// A line added with "+" and left at the code the dialog shows (no operation group to take a free number from)
// holds the code as the dialog composes it and a read rebuilds it, so that Write stores what the view shows and
// a second Write after Read the same bytes.
TEST_F(SampleFiguresTest, ALineAddedAtTheDialogsCodeIsStoredAsHeld)
{
    for (const QString &group : QDir(Work() + u"TechDB"_s).entryList({u"#wOpsDB.*"_s}))
        ASSERT_TRUE(QFile::remove(Work() + u"TechDB/"_s + group));
    InstallEditorWindows();
    TdTech &w = Open();
    w.SelectRowInView(LineOf(*CurOps, u"Окончательная"_s));
    w.ViewMouseUp();
    OnModal<TOpDlg>([](TOpDlg &dlg) {
        FindIn<QPlainTextEdit>(dlg, "Memo1")->setPlainText(u"Пришить вешалку"_s);
        FindIn<QPushButton>(dlg, "OKBtn")->click();
    });
    Act("ToolButton4")->trigger();
    const int32_t added = LineOf(*CurOps, u"вешалку"_s);
    ASSERT_GT(added, 0);
    const QString code = CurOps->o[std::size_t(added)].OpCode;
    EXPECT_FALSE(code.startsWith(u' ')) << code.toStdString();
    WriteAndReadBack(w, u"2"_s);
    const int32_t read = LineOf(*CurOps, u"вешалку"_s);
    ASSERT_GT(read, 0);
    EXPECT_EQ(CurOps->o[std::size_t(read)].OpCode, code);
    const QString file = Work() + u"MODELS/SKIRT01.$/2.tch"_s;
    const QByteArray first = WithoutDates(file);
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    WriteTechAs(w, 2);
    EXPECT_TRUE(BytesEqual(WithoutDates(file), first));
}
