/*
 * Rules that set the enabled, visible, checked and text fields of named controls in a
 * TPlotFormState, going by the current model, its capabilities and PlotPrm. UpdatePageOptions is
 * the centre: it settles the page boxes, derives sheet or roll mode and PlotPaged, and then
 * refreshes the sheet size and the cutting tab from them. Some rules also write shared values
 * (PlotPaged, PlotFileOutput, PlotPrm), which other rules read. The order of calls therefore
 * matters, and where two rules set the same flag the last one wins.
 */
#include "cplt_rules.h"

#include "d_Common.h"
#include "d_msg.h"
#include "d_units.h"
#include "pl_dialect.h"
#include "pl_params.h"
#include "pl_plotters.h"

#include <algorithm>
#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace
{

int32_t Model()
{
    return PlotIO.PlotType;
}

bool ModelIn(std::initializer_list<int32_t> models)
{
    return std::find(models.begin(), models.end(), Model()) != models.end();
}

void Enable(TPlotFormState &s, std::initializer_list<const char *> names, bool on)
{
    // A name the record does not hold yet is inserted by the lookup, so its flag is kept.
    for (const char *name : names)
        s[name].enabled = on;
}

} // namespace

QString PlotLengthText(float x)
{
    return KeptLengthText(x);
}

QString PenCountSuffix(bool enabled)
{
    return enabled ? u" (.."_s + QString::number(PlotPenCount) + u") "_s : QString();
}

bool SheetModeOf(TPlotFormState &s)
{
    // PlotSheetOnly wins whatever the box says; a box that is checked but disabled does not count.
    return PlotSheetOnly || s.Active("CheckBox32");
}

void UpdateSheetSize(TPlotFormState &s)
{
    const bool on = !s.On("CheckBox73") && Model() != 1;
    Enable(s, {"LabeledEdit17", "LabeledEdit18"}, on);
}

void UpdateCuttingPage(TPlotFormState &s)
{
    const bool wincut = s.Active("CheckBox37");
    s["BitBtn6"].enabled = wincut;
    // PlotPaged must be settled before this runs: a model that can cut shows the tab only while
    // output is not paged, but an active CheckBox37 shows it regardless.
    s["TabSheet5"].visible = (PlotCanCut && !PlotPaged) || wincut;
    s["GroupBox30"].enabled = wincut;
}

bool CuttingIsOn(TPlotFormState &s)
{
    // A check left on the hidden tab does not count as cutting.
    return s["TabSheet5"].visible && s.On("CheckBox15");
}

void UpdatePageOptions(TPlotFormState &s)
{
    // Both are read before the flags below are rewritten, so frame goes by the CheckBox5 enabling
    // that the caller left.
    const bool turned = s.Active("CheckBox16");
    const bool frame = s.Active("CheckBox5");
    s["CheckBox3"].enabled = false;
    s["CheckBox5"].enabled = PlotFrameByFrame;
    if (Model() == 9) {
        s["CheckBox3"].enabled = true;
        s["CheckBox5"].enabled = !s.On("CheckBox3") && !turned;
    } else if (Model() == 12) {
        s["Edit46"].text = PlotPrm.SpecString1;
        s["Edit47"].text = PlotPrm.SpecString2;
    } else if (ModelIn({23, 32, 43, 44, 46})) {
        s["CheckBox5"].enabled = !turned;
    } else if (ModelIn({35, 38, 40, 45})) {
        // For these models the box itself decides file output; ApplyTableRules later reads the
        // same value for GroupBox15.
        PlotFileOutput = s.On("CheckBox22");
        s["GroupBox15"].enabled = PlotFileOutput;
    }
    // Three cases: a free choice, a choice shut off while CheckBox5 is checked, and no choice,
    // where the check is cleared too.
    if (ModelIn({3, 6, 13, 16, 27, 34, 51})) {
        s["CheckBox32"].enabled = true;
    } else if (ModelIn({23, 32, 43, 44, 46})) {
        s["CheckBox32"].enabled = !s.On("CheckBox5");
    } else {
        s["CheckBox32"].enabled = false;
        s["CheckBox32"].checked = false;
    }
    // Read only after CheckBox32 has its final flag. With model 23 and CheckBox5 checked,
    // CheckBox32 is disabled, so the mode is roll unless PlotSheetOnly is set.
    const bool sheet = SheetModeOf(s);
    const bool roll = !sheet;
    s["Label25"].enabled = s["CheckBox5"].enabled;
    // Models not named here keep the PlotPaged they came with. For model 23 on a roll with frame
    // true it becomes true; on sheets it becomes false.
    if (Model() == 9)
        PlotPaged = PlotPrm.PlotRoll || frame;
    else if (Model() == 13)
        PlotPaged = roll;
    else if (ModelIn({23, 32, 43, 44, 46}))
        PlotPaged = roll && frame;
    if (sheet) {
        UpdateSheetSize(s);
        s["LabeledEdit17"].text = PlotLengthText(PlotPrm.PlotListX);
        PlotPrm.PlotLastLine = 0;
    } else {
        // On a roll the box holds a word, not a number, so its text cannot be read back as a
        // length.
        s["LabeledEdit17"].enabled = false;
        s["LabeledEdit17"].text = u"Roll"_s;
        PlotPrm.PlotAddGlueX = 0;
    }
    Enable(s, {"Edit25", "Label17"}, roll);
    // These three steps form a chain: the tab's visibility decides CuttingIsOn, that decides
    // CheckBox1, and the enabled CheckBox1 decides Edit23.
    UpdateCuttingPage(s);
    s["CheckBox1"].enabled = !CuttingIsOn(s);
    Enable(s, {"Edit23", "Label19"}, s.Active("CheckBox1"));
    s["Edit19"].enabled = sheet;
    s["CheckBox16"].enabled = PlotCanRotate;
    const bool numbering = roll && PlotPaged;
    s["CheckBox25"].enabled = numbering;
    // The check is shown from the stored parameter, which stays untouched while numbering is not
    // possible.
    s["CheckBox25"].checked = numbering && PlotPrm.PlotMarkPage;
    const bool step = roll && PlotPaged && PlotStepSettable;
    Enable(s, {"Edit29", "Label24"}, step);
    s["Edit29"].text = step ? PlotLengthText(float(PlotPrm.PlotStep)) : u"--"_s;
}

void UpdateModelOptions(TPlotFormState &s)
{
    s["CheckBox22"].checked = PlotPrm.PlotModified;
    if (Model() == 1)
        s["CheckBox59"].checked = PlotPrm.PlotWR90;
    // ApplyTableRules sets this same flag from PlotAutoCutOption, so running it afterwards
    // overrides the roll condition.
    if (Model() == 9)
        s["CheckBox14"].enabled = !PlotPrm.PlotRoll;
    s["CheckBox43"].visible = Model() != 56;
    if (Model() == 56)
        s["CheckBox43"].checked = false;
}

void UpdateInnerCutPen(TPlotFormState &s)
{
    PlotPrm.PlotCutInr = s.On("CheckBox28");
    // GroupBox9 gets its flag from ApplyTableRules. The pen number is shown even while the box is
    // disabled.
    const bool on = s["Edit51"].enabled && s["GroupBox9"].enabled && PlotPrm.PlotCutInr;
    s["LabeledEdit19"].enabled = on;
    s["LabeledEdit19"].text = QString::number(PlotPrm.PlotInnerPenCut);
}

void ShowCalibrationLabels(TPlotFormState &s)
{
    // Each figure whole, the gap as a length in the unit the calibration's box shows it in.
    s["Label35"].text = SubstStr(PlotterMsg(u"plt41"_s, u"Коэффициент X: %s"_s), KeptShortText(CalibX));
    s["Label36"].text = SubstStr(PlotterMsg(u"plt42"_s, u"Коэффициент Y: %s"_s), KeptShortText(CalibY));
    s["Label52"].text = SubstStr(PlotterMsg(u"plt46"_s, u"Коррекция протяжки: %s"_s),
                                 KeptLengthText(CalibGap) + LengthUnitCaption().trimmed().prepend(u' '));
}

void UpdateNotchOptions(TPlotFormState &s)
{
    Enable(s, {"LabeledEdit8", "LabeledEdit7", "CheckBox78", "RadioGroup1"}, !s.On("CheckBox26"));
}

void NotchTClick(TPlotFormState &s)
{
    UpdateNotchOptions(s);
    if (!s.On("CheckBox26"))
        return;
    // Unchecking CheckBox26 later enables these boxes again but does not bring the old widths
    // back.
    s["LabeledEdit8"].text = u"0"_s;
    s["LabeledEdit7"].text = u"0"_s;
    s["CheckBox78"].checked = false;
}

void UpdateFontPanels(TPlotFormState &s)
{
    const bool own = s.On("CheckBox2");
    s["Panel7"].enabled = !own;
    s["Panel2"].enabled = !own && !s.On("CheckBox67");
}

void UpdateOrientationBoxes(TPlotFormState &s, int32_t type, bool pieces)
{
    if (pieces)
        Enable(s, {"CheckBox13", "CheckBox34", "LabeledEdit2"}, type != 0);
    else
        Enable(s, {"CheckBox39", "CheckBox35", "CheckBox41"}, type != 0);
}

void TitleBoxClick(TPlotFormState &s, const char *clicked)
{
    const QString name = QString::fromLatin1(clicked);
    // Unchecking leaves the partner alone, so both boxes of a pair may be off.
    if (!s[name].checked)
        return;
    static const std::pair<const char *, const char *> pairs[] = {{"CheckBox62", "CheckBox63"},
                                                                   {"CheckBox64", "CheckBox65"}};
    for (const auto &[a, b] : pairs) {
        if (name == QLatin1String(a))
            s[b].checked = false;
        else if (name == QLatin1String(b))
            s[a].checked = false;
    }
}

void UpdateTextSizeSource(TPlotFormState &s, int32_t item)
{
    Enable(s, {"Label8", "Edit9", "Label37", "Edit10", "Label9", "Edit11", "CheckBox55"}, item == 0);
    s["Button24"].enabled = Model() == 1 || Model() == 58;
}

void ApplyTableRules(TPlotFormState &s)
{
    const bool page = ModelIn({1, 58});
    s["CheckBox73"].visible = PlotAutoSizeOption;
    // UpdateSheetSize looks at the check alone, so a check left on the hidden box would keep the
    // size boxes disabled.
    if (!PlotAutoSizeOption)
        s["CheckBox73"].checked = false;
    s["CheckBox16"].enabled = PlotCanRotate;
    s["CheckBox14"].enabled = PlotAutoCutOption;
    // Two pens on model 58 give false here, yet CheckBox30 below is enabled for that model with
    // any pen count.
    const bool pens = PlotPenCount >= 2 && !page;
    Enable(s, {"Edit24", "Label16", "Edit40", "Label38"}, pens);
    Enable(s, {"LabeledEdit4", "UpDown1"}, PlotPenWidthSettable || PlotPenPixels);
    s["BitBtn5"].enabled = page;
    s["GroupBox33"].enabled = s.On("CheckBox36");
    s["GroupBox32"].enabled = s.On("CheckBox75");
    Enable(s, {"Edit44", "Label42"}, PlotPenWidthSettable && !s.On("CheckBox2"));
    s["CheckBox74"].enabled = s.On("CheckBox11");
    s["CheckBox40"].enabled = s.On("CheckBox12");
    s["CheckBox30"].enabled = page || PlotPenCount >= 2;
    s["Button26"].enabled = page && s.On("CheckBox30");
    s["Edit15"].enabled = s.On("CheckBox53");
    Enable(s, {"Edit53", "Label54"}, s.On("CheckBox38"));
    s["Edit35"].enabled = s.On("CheckBox20");
    // Follows the parameter, not CheckBox28, so it shows a new choice only after UpdateInnerCutPen
    // has stored it.
    s["Edit41"].enabled = PlotPrm.PlotCutInr;
    s["GroupBox3"].enabled = Model() == 46 || PlotDialect == 3;
    s["GroupBox4"].enabled = PlotDialect == 3;
    s["GroupBox9"].enabled = PlotPenCount >= 2;
    s["GroupBox10"].enabled = PlotKnifeMotion;
    s["GroupBox26"].visible = PlotPunchDrill;
    s["GroupBox26"].enabled = PlotPunchDrill;
    s["Panel8"].visible = PlotSmartCutOption;
    Enable(s, {"Edit32", "Edit33", "Edit34", "Label26", "Label27", "Label28", "Label29"}, PlotPenMotion);
    if (!ModelIn({7, 35, 36, 38, 40, 41, 45})) {
        s["CheckBox22"].enabled = false;
        s["CheckBox22"].checked = false;
    } else {
        s["CheckBox22"].enabled = true;
    }
    s["GroupBox15"].enabled = PlotFileOutput && !page;
    s["GroupBox31"].enabled = Model() == 1;
    // UpdateCuttingPage counts CheckBox37 only while it is enabled, so the cutting tab depends on
    // this flag.
    s["CheckBox37"].enabled = ModelIn({1, 51});
}
