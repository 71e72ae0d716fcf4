/*
 * Checks the two dialog services and the conversion of Windows file filters to Qt ones. The Qt
 * service opens real modal windows, so a zero timer is queued before the blocking call, then
 * inspects and closes the window from inside its event loop. The scripted service opens nothing:
 * it takes queued expectations, answers from them and reports a test failure on a mismatch. Its
 * own tests catch those failures with the gtest-spi macros.
 */
#include "krv_test.h"
#include "p_dialogs.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

TEST(DialogFilters, WindowsFiltersBecomeQtNameFilters)
{
    struct Case {
        const char *name, *windows, *qt;
    };
    // Windows separates descriptions and masks with "|" and masks with ";", while Qt puts the
    // masks in brackets, separated by spaces, and joins filters with ";;". A description that
    // already shows its masks must not get them twice: "Routing (*.tch;*.pth)" with the masks
    // "*.tch;*.pth" becomes "Routing (*.tch *.pth)".
    const Case cases[] = {
        {"one pair", "Settings|*.krv", "Settings (*.krv)"},
        {"two masks", "Text|*.txt;*.text", "Text (*.txt *.text)"},
        {"two pairs", "Settings|*.krv|All files|*.*", "Settings (*.krv);;All files (*.*)"},
        {"description showing its masks", "Settings (*.krv)|*.krv", "Settings (*.krv)"},
        {"description showing Windows masks", "Routing (*.tch;*.pth)|*.tch;*.pth", "Routing (*.tch *.pth)"},
        {"text key mark dropped", "@Packed routing (*.pth)|*.pth", "Packed routing (*.pth)"},
        {"brackets without masks are text", "Models (old)|*.mdl", "Models (old) (*.mdl)"},
        {"dangling description dropped", "Settings|*.krv|Odd", "Settings (*.krv)"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowsFilterToQt(QString::fromUtf8(c.windows)).toStdString(), c.qt);
    }
}

// The Qt service shows real boxes offscreen; a timer plays the user.
class QtDialogServiceTest : public KrvTest
{
protected:
    // A null service selects the real Qt one. The base set-up runs first, so whatever service it
    // may install is replaced here.
    void SetUp() override
    {
        KrvTest::SetUp();
        SetDialogService(nullptr);
    }

    // Runs the box, doing `act` on it once it is up; returns the box's result and what it looked like.
    TMsgButton RunBox(const TMsgBoxRequest &request, const std::function<void(QMessageBox *)> &act)
    {
        // The timer must be queued before MessageBox, which blocks until the box closes; the
        // lambda then runs in the box's own event loop. Capturing by reference is sound because
        // RunBox is still waiting at that time. `act` has to end the box, or the call does not
        // return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownTitle = box->windowTitle();
            shownText = box->text();
            shownDefault =
                box->defaultButton() ? box->standardButton(box->defaultButton()) : QMessageBox::NoButton;
            act(box);
        });
        return DialogService().MessageBox(request);
    }

    QString shownTitle, shownText;
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
};

TEST_F(QtDialogServiceTest, CloseBoxOfAYesNoCancelBoxIsCancel)
{
    TMsgBoxRequest r;
    r.kind = TMsgKind::YesNoCancel;
    r.caption = QStringLiteral("Question");
    r.text = QStringLiteral("Save the changes?");
    r.buttons = {TMsgButton::Yes, TMsgButton::No, TMsgButton::Cancel};
    r.defaultButton = TMsgButton::No;
    // The default is No, so a Cancel result shows that closing the box does not simply pick the
    // default button.
    EXPECT_EQ(RunBox(r, [](QMessageBox *box) { box->close(); }), TMsgButton::Cancel);
    EXPECT_EQ(shownTitle, QStringLiteral("Question"));
    EXPECT_EQ(shownText, QStringLiteral("Save the changes?"));
    EXPECT_EQ(shownDefault, QMessageBox::No);
}

TEST_F(QtDialogServiceTest, ClickedButtonIsTheResult)
{
    TMsgBoxRequest r;
    r.kind = TMsgKind::YesNo;
    r.buttons = {TMsgButton::Yes, TMsgButton::No};
    r.defaultButton = TMsgButton::Yes;
    // Clicking the button that is not the default tells the user's choice apart from the preset
    // one.
    EXPECT_EQ(RunBox(r, [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }), TMsgButton::No);
    EXPECT_EQ(shownDefault, QMessageBox::Yes);
}

// A folder with "a.tch", "B.TCH" and "c.txt": the routing filter of Import shows both technologies, whatever
// the letter case of their names.
TEST_F(QtDialogServiceTest, FileDialogListsEveryMaskWithoutRegardToCase)
{
    const QString folder = Home() + u"/import"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const char *name : {"a.tch", "B.TCH", "c.txt"}) {
        QFile f(folder + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TFileDialogRequest request;
    // The space after "All files" must not double up in the Qt filter, which is expected as "All
    // files (*.*)".
    request.filter = u"Routing (*.tch;*.pth)|*.tch;*.pth|All files |*.*"_s;
    request.initialDir = folder;
    request.mustExist = true;
    QStringList filters, shown;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        auto *view = dialog->findChild<QListView *>(u"listView"_s);
        auto *model = view ? qobject_cast<QFileSystemModel *>(view->model()) : nullptr;
        // If the view or its model is not found, `shown` stays empty and the comparison at the end
        // fails.
        if (model) {
            const auto names = [&] {
                QStringList list;
                for (int row = 0; row < model->rowCount(view->rootIndex()); ++row)
                    list << model->index(row, 0, view->rootIndex()).data().toString();
                list.sort();
                return list;
            };
            // QFileSystemModel reads a folder in the background, so its rows arrive after the
            // dialog is up. Waiting lets events run until both matching files are listed, for 3
            // seconds at most.
            EXPECT_TRUE(QTest::qWaitFor([&] { return names().size() >= 2; }, 3000));
            shown = names();
        }
        // Rejecting comes last, after the view and model have been read, and makes the blocked
        // FileDialog call return false.
        dialog->reject();
    });
    QString name;
    EXPECT_FALSE(DialogService().FileDialog(request, name));
    EXPECT_EQ(filters, (QStringList{u"Routing (*.tch *.pth)"_s, u"All files (*.*)"_s}));
    // The sort is case-sensitive, so "B.TCH" comes before "a.tch".
    EXPECT_EQ(shown, (QStringList{u"B.TCH"_s, u"a.tch"_s}));
}

// The scripted service is what keeps tests honest about boxes: it must fail on every surprise.
TEST(ScriptedDialogsTest, SurprisesFailTheTest)
{
    ScriptedDialogs dialogs;
    TMsgBoxRequest r;
    r.text = QStringLiteral("Surprise");
    // EXPECT_NONFATAL_FAILURE passes only if the statement gives exactly one non-fatal failure
    // containing the text. The request sets no kind, so the message names the default, Warning.
    EXPECT_NONFATAL_FAILURE(dialogs.MessageBox(r), "unexpected Warning box");

    dialogs.ExpectBox(TMsgKind::YesNo, TMsgButton::Yes);
    EXPECT_NONFATAL_FAILURE(dialogs.MessageBox(r), "YesNo");

    // The kind matches this time and only the text differs. The mismatched YesNo expectation must
    // be used up by now, or it would be met again here.
    dialogs.ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("other text"));
    EXPECT_NONFATAL_FAILURE(dialogs.MessageBox(r), "lacks");

    dialogs.ExpectBox(TMsgKind::Error);
    EXPECT_NONFATAL_FAILURE(dialogs.CheckAllUsed(), "was not shown");
    // Exactly one failure is allowed below, so the Error box already reported must not be reported
    // again.
    dialogs.ExpectFile(QStringLiteral("/a"));
    EXPECT_NONFATAL_FAILURE(dialogs.CheckAllUsed(), "file dialog(s) not shown");

    QString name;
    EXPECT_NONFATAL_FAILURE(dialogs.FileDialog(TFileDialogRequest(), name), "unexpected file dialog");
}

TEST(ScriptedDialogsTest, QueuedAnswersComeInOrder)
{
    ScriptedDialogs dialogs;
    // Boxes and files are answered separately: the box takes No, the first file dialog the path,
    // the second the empty string.
    dialogs.ExpectBox(TMsgKind::YesNoCancel, TMsgButton::No);
    dialogs.ExpectFile(QStringLiteral("/w/a.krv"));
    dialogs.ExpectFile(QString());
    TMsgBoxRequest r;
    r.kind = TMsgKind::YesNoCancel;
    r.caption = QStringLiteral("Q");
    EXPECT_EQ(dialogs.MessageBox(r), TMsgButton::No);
    QString name;
    EXPECT_TRUE(dialogs.FileDialog(TFileDialogRequest(), name));
    EXPECT_EQ(name, QStringLiteral("/w/a.krv"));
    EXPECT_FALSE(dialogs.FileDialog(TFileDialogRequest(), name)) << "an empty answer is a cancelled dialog";
    // The count is asserted because the next line indexes the recorded requests.
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].caption, QStringLiteral("Q"));
    dialogs.CheckAllUsed();
}
