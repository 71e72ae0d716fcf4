// The settings dialogs of the drawing windows and the model viewer closed with OK and no edit: each stores
// what it showed, so that it shows the same when opened again, and a second OK leaves every settings file
// byte for byte as it was.
#include "krv_test.h"

#include "control_states.h"

#include "d_baseinit.h"
#include "f_cfmod64.h"
#include "f_disen.h"
#include "f_msetup.h"
#include "f_ncolor.h"
#include "f_piecedefaults.h"
#include "p_dialogs.h"
#include "v_colors.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace
{

class SettingsOkTest : public KrvTest
{
protected:
    void SetUp() override
    {
        KrvTest::SetUp();
        ModSetupSection.clear();
        DxfOnlySetup = false;
    }
    void TearDown() override
    {
        ModSetupSection.clear();
        DxfOnlySetup = false;
        KrvTest::TearDown();
    }
};

QPushButton *Button(QWidget &d, const char *name)
{
    auto *b = d.findChild<QPushButton *>(QLatin1StringView(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// The view settings of the marking window (its own section) or of the model viewer.
QStringList ViewSettings(const QString &section, bool viewer)
{
    ModSetupSection = section;
    TMSetup d;
    d.viewmodel = viewer;
    d.show();
    const QStringList shown = ControlStates(&d);
    Button(d, "TabGeneralOK")->click();
    EXPECT_EQ(d.result(), mrOk);
    return shown;
}

QStringList DxfDesignSettings()
{
    DxfOnlySetup = true;
    TDisenSetup d;
    d.show();
    const QStringList shown = ControlStates(&d);
    Button(d, "OKBtn")->click();
    EXPECT_EQ(d.result(), mrOk);
    DxfOnlySetup = false;
    return shown;
}

QStringList DxfExport()
{
    Tcfmod64 d;
    d.FormShow();
    const QStringList shown = ControlStates(&d);
    Button(d, "OKBtn")->click();
    EXPECT_EQ(d.result(), mrOk);
    return shown;
}

// The colours of the pieces, as the viewer's "Цвета" opens them.
QStringList PieceColours()
{
    TMyColor scheme;
    InitDetColors(scheme);
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        auto *d = qobject_cast<TFNColor *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        shown = ControlStates(d);
        Button(*d, "Button1")->click();
    });
    EXPECT_EQ(FNColor().SetColors(scheme, nullptr, false, -1), mrOk);
    return shown;
}

} // namespace

TEST_F(SettingsOkTest, OkWithoutAnEditStoresWhatTheDialogShowed)
{
    const struct {
        const char *name;
        std::function<QStringList()> okUntouched;
    } dialogs[] = {
        {"view settings of the marking window", [] { return ViewSettings(u"TEHN"_s, false); }},
        {"view settings of the model viewer", [] { return ViewSettings(QString(), true); }},
        {"DXF design settings", DxfDesignSettings},
        {"DXF export", DxfExport},
        {"piece colours", PieceColours},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const QStringList first = dialog.okUntouched();
        const auto stored = FilesBelow(Home());
        const QStringList second = dialog.okUntouched();
        EXPECT_EQ(ChangedStates(first, second), QStringList())
            << "OK stored something other than what the dialog showed";
        EXPECT_EQ(ChangedFiles(stored, FilesBelow(Home())), QStringList())
            << "OK without an edit changed the settings";
    }
}

namespace
{

// Shows a dialog, makes the edit (if any), presses the named button.
using TEdit = std::function<void(QWidget &)>;

void ToggleCheck(QWidget &d, const char *name)
{
    auto *box = d.findChild<QCheckBox *>(QLatin1StringView(name));
    ASSERT_NE(box, nullptr) << name;
    box->toggle();
}

void ViewSettingsPress(const QString &section, bool viewer, const char *button, const TEdit &edit)
{
    ModSetupSection = section;
    TMSetup d;
    d.viewmodel = viewer;
    d.show();
    if (edit)
        edit(d);
    Button(d, button)->click();
}

void DxfDesignPress(const char *button, const TEdit &edit)
{
    DxfOnlySetup = true;
    TDisenSetup d;
    d.show();
    if (edit)
        edit(d);
    Button(d, button)->click();
    DxfOnlySetup = false;
}

void DxfExportPress(const char *button, const TEdit &edit)
{
    Tcfmod64 d;
    d.show();
    if (edit)
        edit(d);
    Button(d, button)->click();
}

// The defaults of new pieces, as the marking window's "Установки" opens them with "Дополнительно".
void PieceDefaultsPress(const char *button, const TEdit &edit)
{
    Tcfspec4 d;
    d.show();
    if (edit)
        edit(d);
    Button(d, button)->click();
}

} // namespace

// Each settings dialog of the drawing windows and the viewer, on a home without its keys and on one that
// holds them: an OK without an edit and a Cancel after an edit leave every file of the home byte for byte.
TEST_F(SettingsOkTest, UntouchedOkAndCancelLeaveTheSettingsFileAsItWas)
{
    const struct {
        const char *name;
        std::function<void(const char *, const TEdit &)> press;
        const char *ok, *cancel;
        TEdit edit;
    } dialogs[] = {
        {"view settings of the marking window",
         [](const char *b, const TEdit &e) { ViewSettingsPress(u"TEHN"_s, false, b, e); }, "TabGeneralOK",
         "TabGeneralCancel", [](QWidget &d) { ToggleCheck(d, "ShowGrid"); }},
        {"view settings of the model viewer",
         [](const char *b, const TEdit &e) { ViewSettingsPress(QString(), true, b, e); }, "TabGeneralOK",
         "TabGeneralCancel", [](QWidget &d) { ToggleCheck(d, "DrawConstr"); }},
        {"DXF design settings", DxfDesignPress, "OKBtn", "CancelBtn",
         [](QWidget &d) { ToggleCheck(d, "SizesBox"); }},
        {"DXF export", DxfExportPress, "OKBtn", "CancelBtn", [](QWidget &d) { ToggleCheck(d, "CheckBox1"); }},
        {"defaults of new pieces", PieceDefaultsPress, "Button1", "Button2",
         [](QWidget &d) { ToggleCheck(d, "CheckBox3"); }},
    };
    for (const bool stored : {false, true}) {
        for (const auto &dialog : dialogs) {
            SCOPED_TRACE(dialog.name + (stored ? u" (keys stored)"_s : u" (fresh home)"_s).toStdString());
            if (stored) // an OK after an edit stores the dialog's keys
                dialog.press(dialog.ok, dialog.edit);
            const auto before = FilesBelow(Home());
            dialog.press(dialog.ok, nullptr);
            EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << "OK without an edit";
            dialog.press(dialog.cancel, dialog.edit);
            EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << "Cancel after an edit";
            dialog.press(dialog.cancel, nullptr);
            EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << "Cancel";
        }
    }
}

// Looking through every page, and opening and closing "Дополнительно" over the dialog, is no edit: the OK
// after it leaves a fresh home's settings file as it was. On a desktop these raise the pages, which moves
// them in their parent's list of children; here the pages are raised as they would be.
TEST_F(SettingsOkTest, LookingThroughThePagesIsNoEdit)
{
    ModSetupSection = u"TEHN"_s;
    TMSetup d;
    d.show();
    const auto before = FilesBelow(Home());
    auto *pages = d.findChild<QTabWidget *>();
    ASSERT_NE(pages, nullptr);
    for (int i = pages->count() - 1; i >= 0; --i) {
        pages->setCurrentIndex(i);
        pages->widget((i + 2) % pages->count())->raise();
    }
    QTimer::singleShot(0, [] {
        auto *more = dynamic_cast<Tcfspec4 *>(QApplication::activeModalWidget());
        ASSERT_NE(more, nullptr);
        more->Button1->click();
    });
    d.MoreClick();
    Button(d, "TabGeneralOK")->click();
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
}
