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
#include "p_dialogs.h"
#include "v_colors.h"

#include <QApplication>
#include <QPushButton>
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
