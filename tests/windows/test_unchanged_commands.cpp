// Every command of the main window's menus, tool bar and pop-up menu, run on the sample technology of a fresh
// setup as a user who accepts everything (Yes to every question, every window's OK as it opens) and as one
// who declines everything (No, Cancel, Esc), and run as the one who accepts on the technology as Write, Read,
// Import and Export leave it: a command that leaves the document as it was takes no undo step, and "Выход"
// afterwards asks nothing.
#include "dialog_table.h"

#include "Dt_Form.h"
#include "d_Common.h"
#include "dt_edit.h"
#include "dt_tchfile.h"
#include "dt_undo.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <cxxabi.h>

#include <cstdlib>

#include <map>
#include <set>

using namespace Qt::Literals::StringLiterals;

namespace
{

// The boxes and standard dialogs of a user who accepts or declines everything. Save dialogs are given a new
// file in a folder of the test's own, open dialogs the file exported there last.
class TOneAnswerDialogs final : public TDialogService
{
public:
    bool accept = false;
    QString outFolder;
    QStringList boxes;

    TMsgButton MessageBox(const TMsgBoxRequest &request) override
    {
        boxes << request.text;
        switch (request.kind) {
        case TMsgKind::YesNo:
        case TMsgKind::YesNoCancel:
            return accept                            ? TMsgButton::Yes
                   : request.kind == TMsgKind::YesNo ? TMsgButton::No
                                                     : TMsgButton::Cancel;
        case TMsgKind::OkCancel:
            return accept ? TMsgButton::Ok : TMsgButton::Cancel;
        default:
            return TMsgButton::Ok;
        }
    }
    bool FileDialog(const TFileDialogRequest &request, QString &fileName) override
    {
        if (!accept)
            return false;
        if (!request.save) {
            fileName = outFolder + u"export.tch"_s;
            return QFileInfo::exists(fileName);
        }
        // The technology export keeps its own name, so that Import finds it; any other file is one of its
        // own.
        static int n = 0;
        fileName = request.title == dtech->Action(u"ExportItem"_s)->text() ? outFolder + u"export.tch"_s
                                                                           : outFolder + u"file%1"_s.arg(++n);
        if (request.filterIndex)
            *request.filterIndex = 1;
        return true;
    }
    bool FolderDialog(const QString &, const QString &, QString &) override { return false; }
    bool ColorDialog(int32_t &) override { return false; }
    bool FontDialog(QFont &) override { return false; }
    void RequestQuit() override {}
};

// Where a command acts: the caret on the first operation, on the first node header, two lines marked, or
// the first two lines copied to the clipboard of lines and the caret on the first operation.
enum class TPlace { Operation, NodeHeader, Marked, Copied };

struct TCommand {
    const char *name;
    TPlace place = TPlace::Operation;
};

// clang-format off
const TCommand Commands[] = {
    // Файл
    {"ReadItem"}, {"WriteItem"}, {"ExportItem"}, {"ImportItem"}, {"ExportFileItem"}, {"ExportWordItem"},
    {"DBMenu"}, {"MachDBItem"}, {"AddMachDBItem"}, {"GroupsItem"}, {"NodesItem"}, {"OpersItem"}, {"TechProcItem"},
    {"ThreadsDBItem"}, {"WorkersItem"}, {"PriceItem"}, {"FileConPartsItem"},
    // Операции
    {"PickItem"}, {"AddItem"}, {"DeleteItem"}, {"EditItem"}, {"SortMenu"}, {"SortSectionsItem"},
    {"SortNumberItem"}, {"SortMachineItem"}, {"RenumberItem"}, {"RenumberNodesItem"}, {"DivisionItem"},
    {"NumByCodeItem"},
    // Фильтры
    {"NumFilterItem"}, {"PlaceFilterItem"}, {"ResetFilterItem"},
    // Расчет нити
    {"ThreadListItem"}, {"SetThreadsItem"},
    // Информация
    {"MachLoadItem"}, {"PlaceLoadItem"}, {"KindLoadItem"}, {"NameTestItem"},
    // Печать
    {"ScreenPrintItem"}, {"PrintFRItem"},
    // Разделение труда
    {"ManualDivItem"}, {"LabourConPartsItem"}, {"AutoDivItem"}, {"WorkPlanItem"},
    // Настройки
    {"PrintSetItem"}, {"ProgSetItem"}, {"SetupItem"}, {"TimeItem"}, {"ModelItem"}, {"SizeItem"}, {"Model2Item"},
    {"TechnologistItem"},
    // the tool bar
    {"ToolButton17"}, {"ToolButton1"}, {"ToolButton2"}, {"ToolButton4"}, {"ToolButton5"}, {"ToolButton6"},
    {"ToolButton26"}, {"ToolButton27"}, {"ToolButton18"}, {"ToolButton12"}, {"ToolButton13"}, {"ToolButton28"},
    {"ToolButton20"}, {"ToolButton24"}, {"ToolButton15"}, {"ToolButton8"}, {"ToolButton10"}, {"ToolButton11"},
    {"ToolButton29"}, {"ToolButton21"},
    // the view's pop-up menu
    {"HeaderItem"}, {"CopyItem", TPlace::Marked}, {"CutItem", TPlace::Marked}, {"PasteItem", TPlace::Copied},
    {"DeleteLinesItem", TPlace::Marked}, {"DissolveNodeItem", TPlace::NodeHeader},
    {"DeleteNodeNameItem", TPlace::NodeHeader}, {"MakeNodeItem", TPlace::Marked}, {"PopupExitItem"},
};
// clang-format on

// The OK of every window of the table of every window, by class.
std::map<QString, QString> OkButtons()
{
    std::map<QString, QString> ok;
    for (const auto &rows : {TecheditRows(), LabourRows(), TechoutRows(), PatternRows(), PlotRows()})
        for (const TDialogRow &row : rows)
            if (row.ok && !ok.count(QString::fromLatin1(row.cls)))
                ok[QString::fromLatin1(row.cls)] = QString::fromLatin1(row.ok);
    return ok;
}

QString ClassName(const QObject &o)
{
    // The table names windows by their C++ class.
    const char *name = typeid(o).name();
    int status = 0;
    char *demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && demangled ? demangled : name);
    std::free(demangled);
    return result;
}

} // namespace

// Where the commands start from: the technology as the program opens it, or as a command that reads or writes
// it leaves it.
enum class TStart { Opened, Written, Read, Imported, Exported };

class UnchangedCommandsTest : public TDialogTableTest
{
protected:
    void SetUp() override
    {
        TDialogTableTest::SetUp();
        answers_.outFolder = Home() + u"out/"_s;
        QDir().mkpath(answers_.outFolder);
        SetDialogService(&answers_);
        start_ = std::make_unique<Ops>();
        *start_ = *CurOps;
        homeStart_ = HomeFiles();
        okButtons_ = OkButtons();
    }

    // Write through the write dialog as technology k of the sample model.
    void WriteAs(int32_t k)
    {
        WhenUp(
            "TOpWtDlg", [this] { Main().Action(u"WriteItem"_s)->trigger(); },
            [k](QWidget &dlg) {
                dlg.findChild<QComboBox *>(u"ComboBox3"_s)->setEditText(QString::number(k));
                Press(dlg, "BitBtn1");
            });
    }

    // Read technology k of the sample model through the read dialog.
    void ReadBack(int32_t k)
    {
        WhenUp(
            "TReadRoutDlg", [this] { Main().Action(u"ReadItem"_s)->trigger(); },
            [k](QWidget &dlg) {
                auto *techs = dlg.findChild<QListWidget *>(u"ListBox2"_s);
                const QList<QListWidgetItem *> items = techs->findItems(QString::number(k), Qt::MatchExactly);
                ASSERT_EQ(items.size(), 1) << "no technology " << k;
                techs->setCurrentItem(items[0]);
                emit techs->itemClicked(items[0]);
                Press(dlg, "BitBtn1");
            });
    }

    // Brings the sample, as it opened, to the start through the real window and its dialogs, every file
    // written and read on the way. Done again before every command: what the view and the undo steps hold
    // right after such a command is what the commands are run on.
    void Reach(TStart start)
    {
        answers_.accept = true;
        switch (start) {
        case TStart::Opened:
            break;
        case TStart::Written:
            WriteAs(2);
            break;
        case TStart::Read:
            WriteAs(2);
            ReadBack(1);
            break;
        case TStart::Imported:
            Run(Main().Action(u"ExportItem"_s));
            ASSERT_TRUE(QFileInfo::exists(answers_.outFolder + u"export.tch"_s));
            Run(Main().Action(u"ImportItem"_s));
            break;
        case TStart::Exported:
            Run(Main().Action(u"ExportItem"_s));
            ASSERT_TRUE(QFileInfo::exists(answers_.outFolder + u"export.tch"_s));
            break;
        }
        answers_.boxes.clear();
    }

    // Every action of the menu bar, the tool bar and the pop-up menu.
    std::set<QString> ActionNames()
    {
        std::set<QString> names;
        std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                names.insert(a->objectName());
                if (a->menu())
                    walk(a->menu());
            }
        };
        for (QAction *a : Main().menuBar()->actions())
            if (a->menu())
                walk(a->menu());
        for (QAction *a : Main().ToolBar1->actions())
            if (!a->isSeparator())
                names.insert(a->objectName());
        walk(Main().PopupMenu1);
        return names;
    }

    // The sample as it opened: the home's files, the document, no undo step but the first, nothing marked
    // changed.
    void Restart()
    {
        PutBackHomeFiles(homeStart_);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != Win.get() && !qobject_cast<QMenu *>(w))
                w->hide();
        if (!Main().isVisible())
            Main().show();
        *CurOps = *start_;
        OperUndo->InitUndo();
        Main().PushTechUndo();
        Main().ResetAfterLoad();
        ClearLineClipboard(Main().Clip);
    }

    // Runs every command from the start, as the user who accepts everything and, where asked, as the one who
    // declines everything.
    void EveryCommand(TStart start, std::initializer_list<bool> modes);

    static int32_t FirstNodeHeader()
    {
        for (int32_t i = 1; i <= CurOps->NumberOpers; ++i)
            if (CurOps->o[std::size_t(i)].OpType == 2)
                return i;
        ADD_FAILURE() << "the sample has no node";
        return 1;
    }

    void PutCaret(TPlace place)
    {
        switch (place) {
        case TPlace::Operation:
            SelectLine(FirstOperation());
            break;
        case TPlace::NodeHeader:
            SelectLine(FirstNodeHeader());
            break;
        case TPlace::Marked:
            MarkLines(FirstOperation(), FirstOperation() + 1);
            break;
        case TPlace::Copied:
            MarkLines(FirstOperation(), FirstOperation() + 1);
            Main().Action(u"CopyItem"_s)->trigger();
            SelectLine(FirstOperation());
            break;
        }
        Main().UpdatePopupStates();
    }

    // Runs the command, answering every window that comes up modal as the user of the run does: OK (when the
    // window has one and it is enabled), else Esc, else its close box.
    void Run(QAction *action)
    {
        std::map<QWidget *, int> met;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible())
                return;
            const int times = met[w]++;
            const auto ok = okButtons_.find(ClassName(*w));
            if (answers_.accept && times == 0 && ok != okButtons_.end()) {
                auto *button = w->findChild<QAbstractButton *>(ok->second);
                if (button && button->isEnabled() && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            if (times <= 1) {
                QTest::keyClick(w, Qt::Key_Escape);
                return;
            }
            w->close();
            if (w->isVisible() && times > 4) {
                ADD_FAILURE() << "could not leave " << ClassName(*w).toStdString();
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                w->hide();
            }
        });
        driver.start();
        action->trigger();
        QCoreApplication::processEvents();
        driver.stop();
    }

    TOneAnswerDialogs answers_;
    std::unique_ptr<Ops> start_;
    std::map<QString, QByteArray> homeStart_;
    std::map<QString, QString> okButtons_;
};

void UnchangedCommandsTest::EveryCommand(TStart start, std::initializer_list<bool> modes)
{
    for (const bool accept : modes) {
        for (const TCommand &c : Commands) {
            SCOPED_TRACE(std::string(c.name) + (accept ? ", everything accepted" : ", everything declined"));
            Restart();
            Reach(start);
            ASSERT_FALSE(TechModified) << "the start is a technology as its file holds it";
            PutCaret(c.place);
            QAction *action = Main().Action(QString::fromLatin1(c.name));
            ASSERT_NE(action, nullptr);
            if (action->menu() || !action->isEnabled() || !action->isVisible())
                continue;
            // The document as it stands, its order included, which the file does not keep.
            const QByteArray document = TechDocumentImage(*CurOps);
            const int32_t step = OperUndo->Cundo, reach = OperUndo->RightUndo;
            answers_.accept = accept;
            answers_.boxes.clear();
            Run(action);
            SCOPED_TRACE("boxes: " + answers_.boxes.join(u" | "_s).toStdString());
            if (TechDocumentImage(*CurOps) != document)
                continue;
            EXPECT_EQ(OperUndo->Cundo, step) << "an undo step for a document as it was";
            EXPECT_EQ(OperUndo->RightUndo, reach) << "the steps redo reaches changed";
            // "Выход" then asks nothing: declined, a question would keep the window open.
            answers_.accept = false;
            answers_.boxes.clear();
            if (Main().isVisible())
                Run(Main().Action(u"ToolButton21"_s));
            EXPECT_EQ(answers_.boxes, QStringList()) << "\"Выход\" asks";
            EXPECT_FALSE(Main().isVisible()) << "\"Выход\" left the window open";
        }
    }
}

TEST_F(UnchangedCommandsTest, ACommandThatChangesNothingTakesNoStepAndMarksNothing)
{
    // The table holds every command the window offers.
    std::set<QString> listed;
    for (const TCommand &c : Commands)
        listed.insert(QString::fromLatin1(c.name));
    for (const QString &name : ActionNames()) {
        if (!name.startsWith(u"PrintTemplate"_s)) {
            EXPECT_TRUE(listed.count(name)) << name.toStdString() << " is not in the table";
        }
    }
    EveryCommand(TStart::Opened, {false, true});
}

// The technology as Write (as technology 2), Read (of technology 1 after that write), Import and Export leave
// it is what its file holds: a command that changes nothing there takes no step either.
TEST_F(UnchangedCommandsTest, AfterWriteACommandThatChangesNothingTakesNoStep)
{
    EveryCommand(TStart::Written, {true});
}

TEST_F(UnchangedCommandsTest, AfterReadACommandThatChangesNothingTakesNoStep)
{
    EveryCommand(TStart::Read, {true});
}

TEST_F(UnchangedCommandsTest, AfterImportACommandThatChangesNothingTakesNoStep)
{
    EveryCommand(TStart::Imported, {true});
}

TEST_F(UnchangedCommandsTest, AfterExportACommandThatChangesNothingTakesNoStep)
{
    EveryCommand(TStart::Exported, {true});
}
