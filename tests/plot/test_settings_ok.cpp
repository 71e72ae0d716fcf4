// The plotting dialogs closed with OK and no edit: each stores what it showed, so that it shows the same when
// opened again, and a second OK leaves every settings file byte for byte as it was.
#include "settings_fixture.h"

#include "control_states.h"

#include "cdb_f12.h"
#include "cplt_9.h"
#include "cplt_f3.h"
#include "p_printer.h"

#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace
{

class SettingsOkTest : public PlotSettingsTest
{
protected:
    void SetUp() override
    {
        PlotSettingsTest::SetUp();
        // The print layer's selected printer, for the printer-driver models: an A4 page.
        Printer().SetRecordedOutput(254, QSize(2100, 2970));
    }
    void TearDown() override
    {
        Printer().SetSystemOutput();
        PlotSettingsTest::TearDown();
    }
};

// Opens a dialog, notes what it shows and presses its OK.
struct TDialogOk {
    const char *name;
    std::function<QStringList()> okUntouched;
};

template <class D> QStringList ShowAndOk(const char *ok)
{
    D d;
    d.show();
    const QStringList shown = ControlStates(&d);
    d.template findChild<QPushButton *>(QString::fromLatin1(ok))->click();
    EXPECT_EQ(d.result(), mrOk);
    return shown;
}

const TDialogOk PlotDialogs[] = {
    {"plotter connection (\"Дополнительно\")", [] { return ShowAndOk<Tcdbf12n>("Button1"); }},
    {"plotting settings", [] { return ShowAndOk<Tcpltf3>("Button8"); }},
    {"grade colours", [] { return ShowAndOk<Tcplt9>("Button2"); }},
};

} // namespace

// Plotter 1 as a first start sets it up (an HP-GL file, its sheet sized to each plot) and plotters of other
// kinds: every dialog shows again what it showed before its OK, and an OK without an edit keeps the files as
// they were, the first OK too (the defaults the settings lack stay unwritten), with no question about the
// output folder that is not there.
TEST_F(SettingsOkTest, OkWithoutAnEditStoresWhatTheDialogShowed)
{
    const struct {
        const char *what;
        std::function<void()> plotter;
    } plotters[] = {
        {"the first start's plotter", [] { ASSERT_TRUE(SetUpFirstPlotter()); }},
        {"a roll plotter", [] { Configure(1, 9, u"Roll"_s); }},
        {"a laser cutter", [] { Configure(1, 47, u"Laser"_s); }},
        {"the printer driver", [] { Configure(1, 1, u"Office"_s); }},
    };
    for (const auto &p : plotters) {
        SCOPED_TRACE(p.what);
        RegIni->EraseSection(u"plotters"_s);
        RegIni->EraseSection(PlotterSectionName(1));
        RegIni->EraseSection(PlotterPropSectionName(1));
        p.plotter();
        UsePlotter(1);
        for (const TDialogOk &dialog : PlotDialogs) {
            SCOPED_TRACE(dialog.name);
            const auto before = FilesBelow(Home());
            const QStringList first = dialog.okUntouched();
            EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList()) << "the first OK wrote";
            const auto stored = FilesBelow(Home());
            const QStringList second = dialog.okUntouched();
            EXPECT_EQ(ChangedStates(first, second), QStringList())
                << "OK stored something other than what the dialog showed";
            EXPECT_EQ(ChangedFiles(stored, FilesBelow(Home())), QStringList())
                << "OK without an edit changed the settings";
        }
    }
}

// The connection opened from the plotting settings and closed by OK without an edit, then the settings' OK:
// the settings file keeps its bytes. (The settings read again when the connection closes, while its dialog
// still stands over them.)
TEST_F(SettingsOkTest, TheConnectionsOkThenTheSettingsOkWithoutAnEditChangeNoFile)
{
    ASSERT_TRUE(SetUpFirstPlotter());
    UsePlotter(1);
    Tcpltf3 d;
    d.show();
    const auto before = FilesBelow(Home());
    WhenModal([](QWidget *connection) { connection->findChild<QPushButton *>(u"Button1"_s)->click(); });
    d.findChild<QPushButton *>(u"Button14"_s)->click();
    d.findChild<QPushButton *>(u"Button8"_s)->click();
    EXPECT_EQ(d.result(), mrOk);
    EXPECT_EQ(ChangedFiles(before, FilesBelow(Home())), QStringList());
}

// Plotter 1 of every model, its settings at their defaults: an OK that writes them (one length typed again)
// leaves every control, greyed ones too, showing at the next opening what it showed before, and changes no
// value the settings held: a greyed "Автоотрезка" ticked stays ticked, nobody touched it.
TEST_F(SettingsOkTest, AnOkThatWritesLeavesEveryControlShowingWhatItShowed)
{
    // Every control with a name: an edit's text, a check; greyed or not.
    const auto shown = [](const QWidget &d) {
        QStringList states;
        for (const QWidget *w : d.findChildren<QWidget *>())
            if (const auto *e = qobject_cast<const QLineEdit *>(w); e && !e->objectName().isEmpty())
                states << e->objectName() + u'=' + e->text();
            else if (const auto *b = qobject_cast<const QAbstractButton *>(w);
                     b && b->isCheckable() && !b->objectName().isEmpty())
                states << b->objectName() + (b->isChecked() ? u"=checked"_s : u"=clear"_s) +
                              (b->isEnabled() ? u""_s : u" (greyed)"_s);
        states.sort();
        return states;
    };
    int32_t models = 0;
    for (int32_t model = 1; model <= PlotModelLast; ++model) {
        if (!GetPlotTypeFlag(model))
            continue;
        ++models;
        SCOPED_TRACE("model " + std::to_string(model));
        RegIni->EraseSection(PlotterSectionName(1));
        RegIni->EraseSection(PlotterPropSectionName(1));
        Configure(1, model);
        UsePlotter(1);
        QStringList before;
        {
            Tcpltf3 d;
            d.show();
            before = shown(d);
            auto *depth = d.findChild<QLineEdit *>(u"LabeledEdit9"_s);
            depth->setText(depth->text() + (depth->text().contains(u'.') ? u"0"_s : u".0"_s));
            depth->setModified(true);
            d.findChild<QPushButton *>(u"Button8"_s)->click();
            ASSERT_EQ(d.result(), mrOk);
        }
        UsePlotter(1);
        Tcpltf3 again;
        again.show();
        const QStringList after = shown(again);
        QStringList otherwise;
        for (const QString &state : before)
            if (!after.contains(state))
                otherwise << state;
        EXPECT_EQ(otherwise, QStringList()) << "shown after the OK: " << after.join(u", "_s).toStdString();
        again.reject();
    }
    EXPECT_GT(models, 10);
}
