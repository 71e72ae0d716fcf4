// The pages of the plotting settings dialog: the enabling rules over records of control states, the rules of
// single controls on the window, the round trip of every parameter through the controls, the annotation lists
// and placeholders, and emptying the output folder.
#include "settings_fixture.h"

#include "archive_builder.h"

#include "cplt_f3.h"
#include "cplt_rules.h"
#include "d_Common.h"
#include "d_baseinit.h"
#include "pl_config.h"
#include "pl_dialect.h"
#include "pl_entry.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace
{

class PlotPages : public PlotSettingsTest
{
protected:
    // The capabilities and start parameters of a model, as reading a plotter of it gives them.
    static void Model(int32_t model)
    {
        PlotPrm = TPlotParams();
        PlotIO = IOPlotParam();
        PlotIO.PlotType = uint8_t(model);
        PlotIO.PlotIndex = uint8_t(model);
        SetPlotterDialect(model);
        UpdatePagedMode(model);
    }
    static TPlotFormState Checked(std::initializer_list<const char *> names)
    {
        TPlotFormState s;
        for (const char *name : names)
            s[name].checked = true;
        return s;
    }
    static void Click(Tcpltf3 &d, const char *name) { d.Ctl<QAbstractButton>(QString::fromLatin1(name))->click(); }
    static QLineEdit *Edit(Tcpltf3 &d, const char *name) { return d.Ctl<QLineEdit>(QString::fromLatin1(name)); }
    static QCheckBox *Box(Tcpltf3 &d, const char *name) { return d.Ctl<QCheckBox>(QString::fromLatin1(name)); }
    static QString Stored(const QString &key)
    {
        return RegIni->ReadString(PlotterPropSectionName(CurrentPlotter), key, u"<none>"_s);
    }
};

} // namespace

// ---- the enabling routines over records ------------------------------------------------------------------

TEST_F(PlotPages, SheetOrRollByModel)
{
    struct Case {
        int32_t model;
        bool frame;    // "Покадровый вывод" checked (and enabled where the model has it)
        bool sheetBox; // "Лист" enabled afterwards
        bool checked;  // and still checked
        bool sheet;    // sheet mode in force
    };
    const Case cases[] = {
        {3, false, true, true, true},    {6, false, true, true, true},    {13, false, true, true, true},
        {16, false, true, true, true},   {27, false, true, true, true},   {34, false, true, true, true},
        {51, false, true, true, true},   {23, false, true, true, true},   {43, false, true, true, true},
        {46, false, true, true, true},
        // Frame by frame disables the box but leaves its check: it is no longer in force.
        {23, true, false, true, false},  {32, true, false, true, false},  {44, true, false, true, false},
        // Any other model: disabled and unchecked.
        {9, false, false, false, false}, {22, false, false, false, false},
        {2, false, false, false, true}, // sheets only, whatever the box
        {53, false, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << (c.frame ? " frame by frame" : ""));
        Model(c.model);
        TPlotFormState s = Checked({"CheckBox32"});
        s["CheckBox5"].checked = c.frame;
        s["CheckBox5"].enabled = c.frame;
        PlotPrm.PlotListX = 700;
        PlotPrm.PlotLastLine = 5;
        PlotPrm.PlotAddGlueX = 3;
        UpdatePageOptions(s);
        EXPECT_EQ(s["CheckBox32"].enabled, c.sheetBox);
        EXPECT_EQ(s["CheckBox32"].checked, c.checked);
        EXPECT_EQ(SheetModeOf(s), c.sheet);
        EXPECT_EQ(s["LabeledEdit17"].text, c.sheet ? u"700"_s : u"Roll"_s);
        EXPECT_EQ(s["LabeledEdit17"].enabled, c.sheet);
        EXPECT_EQ(s["Edit25"].enabled, !c.sheet);
        EXPECT_EQ(s["Edit19"].enabled, c.sheet);
        // Sheet mode clears the separating line, roll mode the glue allowance along.
        EXPECT_EQ(PlotPrm.PlotLastLine, c.sheet ? 0 : 5);
        EXPECT_EQ(PlotPrm.PlotAddGlueX, c.sheet ? 3 : 0);
    }
}

TEST_F(PlotPages, RollFeedAndFrameByFrame)
{
    // Model 9 with roll feed: no frame-by-frame choice, no paper cut, paged output, so no cutting page.
    Model(9);
    TPlotFormState s = Checked({"CheckBox3"});
    PlotPrm.PlotRoll = true;
    UpdatePagedMode(9);
    UpdatePageOptions(s);
    UpdateModelOptions(s);
    EXPECT_TRUE(s["CheckBox3"].enabled);
    EXPECT_FALSE(s["CheckBox5"].enabled);
    EXPECT_FALSE(s["CheckBox14"].enabled);
    EXPECT_TRUE(PlotPaged);
    EXPECT_FALSE(s["TabSheet5"].visible);
    EXPECT_TRUE(s["CheckBox25"].enabled);
    EXPECT_EQ(s["Edit29"].text, u"400"_s); // step settable for model 9, shown as a length
    s["CheckBox37"].checked = true;      // Windows cutting shows the page all the same
    UpdateCuttingPage(s);
    EXPECT_TRUE(s["TabSheet5"].visible);
    EXPECT_TRUE(s["BitBtn6"].enabled);
    EXPECT_TRUE(s["GroupBox30"].enabled);

    // Without roll feed and not turned, frame by frame may be chosen; the cutting page is there.
    PlotPrm.PlotRoll = false;
    s = TPlotFormState();
    UpdatePageOptions(s);
    EXPECT_TRUE(s["CheckBox5"].enabled);
    EXPECT_FALSE(PlotPaged);
    EXPECT_TRUE(s["TabSheet5"].visible);
    EXPECT_EQ(s["Edit29"].text, u"--"_s);
    EXPECT_FALSE(s["Edit29"].enabled);
    s = Checked({"CheckBox16"});
    UpdatePageOptions(s);
    EXPECT_FALSE(s["CheckBox5"].enabled); // turned

    // Model 23 frame by frame: roll mode, paged, frames numbered, the step settable.
    Model(23);
    PlotPrm.PlotMarkPage = true;
    s = Checked({"CheckBox5", "CheckBox32"});
    UpdatePageOptions(s);
    EXPECT_FALSE(s["CheckBox32"].enabled);
    EXPECT_FALSE(SheetModeOf(s));
    EXPECT_TRUE(PlotPaged);
    EXPECT_TRUE(s["CheckBox25"].enabled);
    EXPECT_TRUE(s["CheckBox25"].checked);
    EXPECT_TRUE(s["Edit29"].enabled);
    EXPECT_TRUE(s["Label25"].enabled);
    EXPECT_FALSE(s["TabSheet5"].visible);
}

TEST_F(PlotPages, TheCuttingPageAndMultimedia)
{
    const struct {
        int32_t model;
        bool wincut, page;
    } cases[] = {{2, false, true}, {3, false, false}, {1, false, false}, {1, true, true}, {13, false, false},
                 {56, false, true}, {12, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << (c.wincut ? " with Windows cutting" : ""));
        Model(c.model);
        TPlotFormState s = Checked({"CheckBox15", "CheckBox1"});
        s["CheckBox37"].checked = c.wincut;
        UpdatePageOptions(s);
        EXPECT_EQ(s["TabSheet5"].visible, c.page);
        EXPECT_EQ(CuttingIsOn(s), c.page);
        // "Мультимедиа" only while nothing is cut; its distance box follows it.
        EXPECT_EQ(s["CheckBox1"].enabled, !c.page);
        EXPECT_EQ(s["Edit23"].enabled, !c.page);
    }
    // A disabled Windows-cutting box does not cut, checked or not.
    Model(3);
    TPlotFormState s = Checked({"CheckBox37"});
    s["CheckBox37"].enabled = false;
    UpdateCuttingPage(s);
    EXPECT_FALSE(s["TabSheet5"].visible);
    EXPECT_FALSE(s["BitBtn6"].enabled);
}

TEST_F(PlotPages, ModelOptionsInnerCutPenAndCalibrationLabels)
{
    Model(56);
    TPlotFormState s = Checked({"CheckBox43"});
    UpdateModelOptions(s);
    EXPECT_FALSE(s["CheckBox43"].visible);
    EXPECT_FALSE(s["CheckBox43"].checked);

    Model(1);
    PlotPrm.PlotWR90 = false;
    s = Checked({"CheckBox59"});
    UpdateModelOptions(s);
    EXPECT_FALSE(s["CheckBox59"].checked);
    EXPECT_TRUE(s["CheckBox43"].visible);

    // The inner-point pen: with the knife tool's group and the box.
    Model(9);
    PlotPrm.PlotInnerPenCut = 4;
    s = Checked({"CheckBox28"});
    UpdateInnerCutPen(s);
    EXPECT_TRUE(PlotPrm.PlotCutInr);
    EXPECT_TRUE(s["LabeledEdit19"].enabled);
    EXPECT_EQ(s["LabeledEdit19"].text, u"4"_s);
    s["GroupBox9"].enabled = false;
    UpdateInnerCutPen(s);
    EXPECT_FALSE(s["LabeledEdit19"].enabled);
    s = TPlotFormState();
    UpdateInnerCutPen(s);
    EXPECT_FALSE(PlotPrm.PlotCutInr);
    EXPECT_FALSE(s["LabeledEdit19"].enabled);

    // Unchecking the calibration shows 1, 1 and 0 and keeps the stored coefficients. Each figure whole, the
    // feed correction a length in the unit of the calibration's box.
    PlotPrm.PlotCorX = 1.0012345f;
    PlotPrm.PlotCorY = 0.99f;
    PlotPrm.PlotGapCor = 2;
    SetCalibration(true);
    ShowCalibrationLabels(s);
    EXPECT_EQ(s["Label35"].text, u"X factor: 1.0012345"_s);
    EXPECT_EQ(s["Label52"].text, u"Feed correction: 2 (mm)"_s);
    RegIni->WriteInteger(u"sysmetrix"_s, u"lengthunits"_s, 4);
    ShowCalibrationLabels(s);
    EXPECT_EQ(s["Label52"].text, u"Feed correction: 0.07874016 (\")"_s);
    RegIni->WriteInteger(u"sysmetrix"_s, u"lengthunits"_s, 0);
    SetCalibration(false);
    ShowCalibrationLabels(s);
    EXPECT_EQ(s["Label35"].text, u"X factor: 1"_s);
    EXPECT_EQ(s["Label36"].text, u"Y factor: 1"_s);
    EXPECT_EQ(s["Label52"].text, u"Feed correction: 0 (mm)"_s);
    EXPECT_FLOAT_EQ(PlotPrm.PlotCorX, 1.0012345f);
}

TEST_F(PlotPages, GeneralAndTextRules)
{
    Model(2);
    // T-notch: the widths go to 0 and the outer notch is unchecked; all three are disabled.
    TPlotFormState s = Checked({"CheckBox26", "CheckBox78"});
    s["LabeledEdit8"].text = u"4"_s;
    NotchTClick(s);
    EXPECT_EQ(s["LabeledEdit8"].text, u"0"_s);
    EXPECT_EQ(s["LabeledEdit7"].text, u"0"_s);
    EXPECT_FALSE(s["CheckBox78"].checked);
    for (const char *name : {"LabeledEdit8", "LabeledEdit7", "CheckBox78", "RadioGroup1"})
        EXPECT_FALSE(s[name].enabled) << name;
    s["CheckBox26"].checked = false;
    NotchTClick(s);
    EXPECT_TRUE(s["CheckBox78"].enabled);

    // Font panels: the plotter's own font disables both, the vector font only the repetitions.
    const struct {
        bool own, vector, panel7, panel2;
    } fonts[] = {{false, false, true, true}, {false, true, true, false}, {true, false, false, false}};
    for (const auto &f : fonts) {
        s["CheckBox2"].checked = f.own;
        s["CheckBox67"].checked = f.vector;
        UpdateFontPanels(s);
        EXPECT_EQ(s["Panel7"].enabled, f.panel7);
        EXPECT_EQ(s["Panel2"].enabled, f.panel2);
    }

    // Sheet-size boxes: not for model 1, not with the automatic size.
    const struct {
        int32_t model;
        bool autosize, enabled;
    } sizes[] = {{2, false, true}, {2, true, false}, {1, false, false}};
    for (const auto &z : sizes) {
        Model(z.model);
        s["CheckBox73"].checked = z.autosize;
        UpdateSheetSize(s);
        EXPECT_EQ(s["LabeledEdit17"].enabled, z.enabled);
        EXPECT_EQ(s["LabeledEdit18"].enabled, z.enabled);
    }

    // Pen boxes need two pens and a model that is not a page model.
    const struct {
        int32_t model;
        bool pens;
    } pens[] = {{3, true}, {2, false}, {1, false}, {58, false}, {53, true}};
    for (const auto &p : pens) {
        Model(p.model);
        s = TPlotFormState();
        ApplyTableRules(s);
        EXPECT_EQ(s["Edit24"].enabled, p.pens) << p.model;
        EXPECT_EQ(s["Edit40"].enabled, p.pens) << p.model;
        EXPECT_EQ(PenCountSuffix(s["Edit24"].enabled).isEmpty(), !p.pens) << p.model;
    }
    Model(3);
    EXPECT_EQ(PenCountSuffix(true), u" (..8) "_s);
}

TEST_F(PlotPages, PiecesAndMarkersRules)
{
    // Title position: the two boxes of a side exclude each other; start and end may go together.
    TPlotFormState s = Checked({"CheckBox62", "CheckBox64"});
    s["CheckBox63"].checked = true;
    TitleBoxClick(s, "CheckBox63");
    EXPECT_FALSE(s.On("CheckBox62"));
    EXPECT_TRUE(s.On("CheckBox63"));
    EXPECT_TRUE(s.On("CheckBox64"));
    s["CheckBox65"].checked = true;
    TitleBoxClick(s, "CheckBox65");
    EXPECT_FALSE(s.On("CheckBox64"));

    // Orientation line boxes follow the type.
    UpdateOrientationBoxes(s, 0, true);
    EXPECT_FALSE(s["CheckBox13"].enabled);
    EXPECT_FALSE(s["LabeledEdit2"].enabled);
    EXPECT_TRUE(s["CheckBox39"].enabled);
    UpdateOrientationBoxes(s, 0, false);
    EXPECT_FALSE(s["CheckBox41"].enabled);
    UpdateOrientationBoxes(s, 2, false);
    EXPECT_TRUE(s["CheckBox41"].enabled);

    // Grade colours: page models or two pens; the colour button only on page models, with the box checked.
    const struct {
        int32_t model;
        bool box, button;
    } grades[] = {{2, false, false}, {3, true, false}, {1, true, true}, {58, true, true}};
    for (const auto &g : grades) {
        Model(g.model);
        s = Checked({"CheckBox30", "CheckBox12"});
        ApplyTableRules(s);
        EXPECT_EQ(s["CheckBox30"].enabled, g.box) << g.model;
        EXPECT_EQ(s["Button26"].enabled, g.button) << g.model;
        EXPECT_TRUE(s["CheckBox40"].enabled);
    }
}

// ---- the window ------------------------------------------------------------------------------------------

TEST_F(PlotPages, SingleControlsShowAndStoreTheirParameters)
{
    Configure(1, 9);
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotNotch"_s, u"-3,2,1"_s);
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotNotchMinA"_s, u"0.5235988"_s);
    Tcpltf3 d;
    d.show();
    EXPECT_EQ(Edit(d, "LabeledEdit9")->text(), u"3"_s);
    EXPECT_TRUE(Box(d, "CheckBox78")->isChecked());
    EXPECT_EQ(Edit(d, "LabeledEdit10")->text(), u"30"_s);
    EXPECT_EQ(d.windowTitle(), u"Plotter settings : Mutoh AC series with roll feed (AC-1650)"_s);

    Edit(d, "LabeledEdit8")->setText(u"0"_s); // no bottom width: the depth stays positive
    Edit(d, "LabeledEdit10")->setText(u"200"_s);
    Edit(d, "Edit30")->setText(u"200"_s);
    Edit(d, "Edit51")->setText(u"25"_s); // 8 pens
    Edit(d, "Edit48")->setText(u"500"_s); // no knife motion on model 9
    Edit(d, "Edit46")->setText(u"IP1;"_s);
    ASSERT_EQ(Edit(d, "Edit29")->text(), u"500"_s); // model 9's step
    Edit(d, "Edit29")->setText(u"5"_s);
    Edit(d, "Edit26")->setText(u"  /plots/out  "_s);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"PlotNotch"_s), u"3,0,1"_s);
    EXPECT_EQ(Edit(d, "LabeledEdit10")->text(), u"120"_s);
    EXPECT_NEAR(RegIni->ReadFloat(PlotterPropSectionName(1), u"PlotNotchMinA"_s, 0), 2.0944f, 1e-4);
    EXPECT_EQ(Edit(d, "Edit30")->text(), u"180"_s);
    EXPECT_EQ(Stored(u"PlotCutTestAngle"_s), u"18000"_s);
    EXPECT_EQ(Stored(u"PlotPenCut"_s), u"8"_s);
    EXPECT_EQ(Stored(u"PlotCutSpeed"_s), u"0"_s);
    EXPECT_EQ(Stored(u"PlotStep"_s), u"10"_s);
    EXPECT_EQ(Stored(u"PlotFolder"_s), u"/plots/out/"_s);
    EXPECT_EQ(Stored(u"SpecString1"_s), u"IP1;"_s); // taken back as typed for every model
    EXPECT_EQ(Stored(u"PlotISOType"_s), u"1"_s);
}

TEST_F(PlotPages, LengthsFollowTheUnitAndRollKeepsThePlotterLength)
{
    RegIni->WriteInteger(u"metrix"_s, u"length"_s, 1); // centimetres
    Configure(1, 9);
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotRoll"_s, true);
    Tcpltf3 d;
    d.show();
    EXPECT_EQ(Edit(d, "LabeledEdit17")->text(), u"Roll"_s);
    Edit(d, "LabeledEdit9")->setText(u"1"_s);
    Edit(d, "Edit29")->setText(u"--"_s);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"PlotNotch"_s).section(u',', 0, 0), u"10"_s);
    EXPECT_EQ(Stored(u"PlotList"_s).section(u',', 0, 0), u"30000"_s);
    EXPECT_EQ(Stored(u"PlotStep"_s), u"500"_s); // "--" keeps the step
}

TEST_F(PlotPages, PiecesAndMarkersBoxesOnTheWindow)
{
    Configure(1, 2); // no pens of its own
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotGradeMultiColor"_s, true);
    RegIni->WriteBool(PlotterPropSectionName(1), u"PlotLOOnlyInr"_s, true);
    Tcpltf3 d;
    d.show();
    EXPECT_FALSE(Box(d, "CheckBox30")->isEnabled());
    for (const char *name : {"CheckBox62", "CheckBox63", "CheckBox64", "CheckBox65"})
        Box(d, name)->setChecked(false);
    Click(d, "CheckBox12"); // inner points of markers off: "only for cutting" disabled, its state kept
    EXPECT_FALSE(Box(d, "CheckBox40")->isEnabled());
    EXPECT_TRUE(Box(d, "CheckBox40")->isChecked());
    Click(d, "CheckBox31"); // dashed seams mirror each other
    EXPECT_TRUE(Box(d, "CheckBox48")->isChecked());
    EXPECT_TRUE(Box(d, "CheckBox9")->isChecked()) << "marker notches are on at start";
    Click(d, "CheckBox9");
    Click(d, "Button4");
    EXPECT_FALSE(PlotMarkerNotches) << "the marker notch box goes into memory only";
    EXPECT_EQ(Stored(u"PlotGradeMultiColor"_s), u"0"_s);
    EXPECT_EQ(Stored(u"PlotTitle"_s), u"0"_s);
    EXPECT_EQ(Stored(u"PlotLOInner"_s), u"0"_s);
    EXPECT_EQ(Stored(u"PlotLOOnlyInr"_s), u"1"_s);
    EXPECT_EQ(Stored(u"PlotSewDashed"_s), u"1"_s);
}

TEST_F(PlotPages, ThePenThicknessArrowsStepByWholeNumbers)
{
    Configure(1, 6); // pen thickness settable
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotPenWidth"_s, u"1.4"_s);
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotTextPW"_s, u"1.4"_s);
    Tcpltf3 d;
    d.show();
    auto *up = d.findChild<QToolButton *>(u"UpDown1Up"_s);
    auto *down = d.findChild<QToolButton *>(u"UpDown1Down"_s);
    ASSERT_TRUE(up->isEnabled());
    up->click();
    EXPECT_EQ(Edit(d, "LabeledEdit4")->text(), u"2"_s);
    EXPECT_EQ(Edit(d, "Edit44")->text(), u"2"_s); // the text pen follows while both were equal
    for (int i = 0; i < 3; ++i)
        down->click();
    EXPECT_EQ(Edit(d, "LabeledEdit4")->text(), u"1"_s);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"PlotPenWidth"_s), u"1"_s);

    Configure(1, 2); // neither width nor pixels
    d.show();
    EXPECT_FALSE(up->isEnabled());
    Click(d, "Button9");
}

TEST_F(PlotPages, TheToolNumbersOfPunchAndDrill)
{
    Configure(1, 54); // 9 pens, punch and drill
    QDir().mkpath(Work() + u"PLTFILES"_s);
    Tcpltf3 d;
    d.show();
    ASSERT_TRUE(d.Ctl(u"GroupBox26"_s)->isEnabled());
    EXPECT_TRUE(d.Ctl<QGroupBox>(u"GroupBox26"_s)->title().contains(u"(..9)"_s));
    Edit(d, "LabeledEdit13")->setText(u"25"_s);
    Edit(d, "LabeledEdit14")->setText(u"-3"_s);
    Click(d, "Button6");
    EXPECT_EQ(Stored(u"PlotPenPunch"_s), u"9"_s);
    EXPECT_EQ(Stored(u"PlotPenDrill"_s), u"0"_s);

    Configure(1, 2); // no punch or drill: both stored 0 by an OK that stores
    RegIni->WriteInteger(PlotterPropSectionName(1), u"PlotPenPunch"_s, 4);
    d.show();
    EXPECT_TRUE(d.Ctl(u"GroupBox26"_s)->isHidden());
    Edit(d, "Edit28")->setText(u"3"_s);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"PlotPenPunch"_s), u"0"_s);
}

TEST_F(PlotPages, AVectorFontNeedsItsDataFile)
{
    Configure(1, 2);
    const QString folder = Work() + u"fonts/krv2dfont"_s;
    QDir().mkpath(folder);
    Tcpltf3 d;
    d.show();
    Box(d, "CheckBox67")->setChecked(true);
    Edit(d, "Edit12")->setText(folder);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"Plot2DFont"_s), u"0"_s);
    EXPECT_EQ(Stored(u"Plot2DFontDir"_s), Work() + u"fonts"_s);
    EXPECT_EQ(Stored(u"Plot2DFontName"_s), u"krv2dfont"_s);

    WriteFile(u"KORVANTI/fonts/krv2dfont/FontData.2d"_s, "font");
    d.show();
    EXPECT_EQ(Edit(d, "Edit12")->text(), folder);
    Box(d, "CheckBox67")->setChecked(true);
    Click(d, "Button1");
    EXPECT_EQ(Stored(u"Plot2DFont"_s), u"1"_s);
}

// A font pack unpacked tells its success in an information box; a broken one shows the archive's error.
TEST_F(PlotPages, AFontPackUnpackedIsToldAndAFailedOneShowsTheArchivesError)
{
    struct Case {
        const char *name;
        QByteArray bytes;
        TMsgKind box;
        const char *text;
    } cases[] = {
        {"krvfont", Pck(371, {{"FontData.2d", B("\0"), "font"}}), TMsgKind::Information, "Ok"},
        {"broken", "not an archive", TMsgKind::Error, ""},
    };
    Configure(1, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString pack = WriteFile(u"dep/"_s + QLatin1String(c.name) + u".2df"_s, c.bytes);
        Tcpltf3 d;
        d.show();
        Dialogs().ExpectFile(pack);
        Dialogs().ExpectBox(c.box, TMsgButton::Ok, QLatin1String(c.text));
        Click(d, "BitBtn7");
        Dialogs().CheckAllUsed();
        const QString folder = AddBackslash(WorkDir) + QLatin1String(c.name);
        EXPECT_EQ(Edit(d, "Edit12")->text(), folder);
        EXPECT_EQ(QFile::exists(folder + u"/FontData.2d"_s), c.box == TMsgKind::Information);
        Click(d, "Button10");
    }
}

TEST_F(PlotPages, CancellingTheDrillSymbolDialogEmptiesTheFile)
{
    Configure(1, 2);
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotHoleFile"_s, u"/sym/hole.dxf"_s);
    Tcpltf3 d;
    d.show();
    EXPECT_EQ(Edit(d, "Edit4")->text(), u"/sym/hole.dxf"_s);
    Dialogs().ExpectFile(QString());
    Click(d, "SpeedButton2");
    EXPECT_EQ(PlotPrm.PlotHoleFile, u""_s);
    EXPECT_EQ(Edit(d, "Edit4")->text(), u""_s);
    Click(d, "Button9");
}

TEST_F(PlotPages, ListFilesAndPlaceholdersFillTheAnnotationRows)
{
    Configure(1, 2);
    const QString list = WriteFile(u"lists/eight.lst"_s, "one\r\ntwo\r\n\r\nfour\r\nfive\r\nsix\r\nseven\r\neight\r\n");
    Tcpltf3 d;
    d.show();
    d.PageControl1->setCurrentWidget(d.TabMark);
    Dialogs().ExpectFile(list);
    Click(d, "BitBtn3");
    ASSERT_EQ(d.StringGrid2->rowCount(), 6);
    const QStringList expected = {u"one"_s, u"two"_s, u" "_s, u"four"_s, u"five"_s, u"six"_s};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(d.StringGrid2->item(i, 0)->text(), expected[i]) << i;

    d.StringGrid2->setCurrentCell(1, 0);
    d.PopupMenu1->findChild<QAction *>(u"n1"_s)->trigger();
    EXPECT_EQ(d.StringGrid2->item(1, 0)->text(), u"two&#n"_s);
    d.PageControl1->setCurrentWidget(d.TabDet);
    d.StringGrid1->setCurrentCell(0, 0);
    d.PopupMenu1->findChild<QAction *>(u"m1"_s)->trigger();
    EXPECT_EQ(d.StringGrid1->item(0, 0)->text(), u"&m&m"_s);

    Click(d, "Button4");
    EXPECT_EQ(Stored(u"PlotLOStr2"_s), u"two&#n"_s);
    EXPECT_EQ(Stored(u"PlotLOStr3"_s), u""_s); // trimmed
    EXPECT_EQ(Stored(u"PlotDetStr1"_s), u"&m&m"_s);
}

TEST_F(PlotPages, ClearingTheOutputFolder)
{
    const QString out = Home() + u"out/"_s;
    WriteFile(u"out/a.plt"_s, "a");
    WriteFile(u"out/b.plt"_s, "b");
    Configure(1, 53); // file output
    RegIni->WriteString(PlotterPropSectionName(1), u"PlotFolder"_s, out);
    Tcpltf3 d;
    d.show();
    ASSERT_TRUE(d.Ctl(u"Button15"_s)->isEnabled());
    Dialogs().ExpectBox(TMsgKind::YesNo, TMsgButton::Yes, out);
    Click(d, "Button15");
    EXPECT_TRUE(QFileInfo(out).isDir());
    EXPECT_TRUE(QDir(out).isEmpty());
    EXPECT_EQ(Dialogs().Boxes().back().defaultButton, TMsgButton::No);
    Click(d, "Button9");

    // Refused without a question: a blank folder, the work folder, the home folder, a root, a relative one.
    WriteFile(u"KORVANTI/keep.txt"_s, "k");
    for (const QString &folder : {QString(), Work(), Home(), u"/"_s, u"out"_s})
        EXPECT_FALSE(ClearPlotFolder(folder)) << folder.toStdString();
    // The dialog's button says why it does nothing.
    for (const QString &folder : {Work(), u"/"_s}) {
        RegIni->WriteString(PlotterPropSectionName(1), u"PlotFolder"_s, folder);
        d.show();
        Dialogs().ExpectBox(TMsgKind::Error, TMsgButton::Ok, folder);
        Click(d, "Button15");
        Click(d, "Button9");
    }
    EXPECT_TRUE(QFile::exists(Work() + u"keep.txt"_s));
}

TEST_F(PlotPages, EveryParameterComesBackThroughTheControls)
{
    // Values away from the defaults; the keys each model reads are the ones it gets back.
    const std::pair<const char *, const char *> values[] = {
        {"PlotAddPic", "3,7,1"},      {"PlotAddGlue", "4,6"},         {"PlotOrigin", "5,-6,0"},
        {"PlotText", "250,350,0"},    {"PlotNotch", "-4,2,3"},       {"PlotHole", "2.5"},
        {"PlotLOTitle", "600,900,50"}, {"PlotDetSymLine", "Fold"},   {"PlotDetStr4", "&d"},
        {"PlotLOStr5", "&c"},         {"PlotDetOLType", "2"},         {"PlotLOOLType", "1"},
        {"PlotCenterX", "1"},         {"PlotCenterY", "1"},           {"PlotCutBridge", "3"},
        {"PlotDashLen", "10"},        {"PlotLORulerStep", "250"},     {"PlotSewDashed", "1"},
        {"PlotWinCutType", "3"},      {"PlotUseTEMPModColor", "0"},   {"PlotFontRep", "3"},
        {"PlotGradesAStep", "7"},     {"PlotCutTestAngle", "4500"},   {"PlotCutBack", "150"},
        {"PlotDetEdi", "12"},         {"PlotRing", "6"},              {"PlotTXTPltSize", "1"},
        {"PlotLOTitleForwL", "0"},    {"PlotLOTitleBackR", "1"},
        {"Plot2DFontDir", "/fonts"},
    };
    // Keys the pages change by their own rules, per model: a sheet-only model stores sheet mode; roll mode
    // stores no glue along and the plotter's length as the sheet; a box that is disabled or never filled
    // stores false or empty (the automatic paper cut of model 9 with roll feed, "Поворот 90" outside model 1,
    // the Conselt commands outside model 12, continuous cutting of model 56); pen numbers are limited to the
    // model's pens, punch and drill are 0 without those tools.
    const struct {
        int32_t model;
        const char *list; // PlotList to store
        std::vector<const char *> changed;
    } cases[] = {
        {1, "0,0,0", {"PlotList", "PlotERotation", "SpecString1", "SpecString2"}},
        {9, "30000,1650,0", {"PlotAddGlue", "PlotAutoCut", "PlotWR90"}},
        {12, "400,1650,0", {"PlotAddGlue", "PlotPenCut", "PlotInnerPenCut"}},
        {23, "1200,1030,1", {"PlotAddGlue", "PlotList"}}, // turned, on the roll
        {46, "7000,1385,1", {"PlotAddGlue", "PlotList"}},
        {53, "2000,1500,0", {"PlotERotation"}},
        {56, "25000,1600,0", {"PlotCutAllDet", "PlotAddGlue", "PlotPenCut", "PlotPenPunch", "PlotPenDrill"}},
        {58, "800,600,0", {"PlotERotation"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model);
        RegIni->EraseSection(PlotterPropSectionName(1));
        Configure(1, c.model);
        const QString section = PlotterPropSectionName(1);
        for (const auto &[key, value] : values)
            RegIni->WriteString(section, QString::fromLatin1(key), QString::fromLatin1(value));
        RegIni->WriteString(section, u"PlotList"_s, QString::fromLatin1(c.list));
        QDir().mkpath(Home() + u"plots"_s);
        RegIni->WriteString(section, u"PlotFolder"_s, Home() + u"plots/"_s);
        UsePlotter(1);
        RegIni->EraseSection(section);
        WritePlotParams(*RegIni, section);
        const auto before = RegIni->Registry().SectionValues(section);
        Tcpltf3 d;
        d.show();
        d.Button1Click();
        std::map<QString, QString> after;
        for (const auto &[key, value] : RegIni->Registry().SectionValues(section))
            after[key] = value;
        for (const auto &[key, value] : before) {
            const bool mayChange = std::any_of(c.changed.begin(), c.changed.end(),
                                               [&](const char *k) { return key == QLatin1String(k); });
            if (!mayChange) {
                EXPECT_EQ(after[key], value) << key.toStdString();
            }
        }
    }
}
