#include "krv_test.h"
#include "p_dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

TEST(DialogFilters, WindowsFiltersBecomeQtNameFilters)
{
    struct Case {
        const char *name, *windows, *qt;
    };
    const Case cases[] = {
        {"one pair", "Settings|*.krv", "Settings (*.krv)"},
        {"two masks", "Text|*.txt;*.text", "Text (*.txt *.text)"},
        {"two pairs", "Settings|*.krv|All files|*.*", "Settings (*.krv);;All files (*.*)"},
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
    void SetUp() override
    {
        KrvTest::SetUp();
        SetDialogService(nullptr);
    }

    // Runs the box, doing `act` on it once it is up; returns the box's result and what it looked like.
    TMsgButton RunBox(const TMsgBoxRequest &request, const std::function<void(QMessageBox *)> &act)
    {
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
    EXPECT_EQ(RunBox(r, [](QMessageBox *box) { box->button(QMessageBox::No)->click(); }), TMsgButton::No);
    EXPECT_EQ(shownDefault, QMessageBox::Yes);
}
