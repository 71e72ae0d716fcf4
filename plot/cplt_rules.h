// The enabling rules of the plotting settings dialog as functions over a record of its control states, so
// that they run the same on the window and in tests (markers, plotting and cutting). They read the model of
// PlotIO, the model capabilities and the plot parameters, and set the paged-output values the rules own.
#pragma once

#include <QString>

#include <cstdint>
#include <map>

// One control as the rules see it: its own enabled and shown flags, its check and its text.
struct TCtlState {
    bool enabled = true;
    bool visible = true;
    bool checked = false;
    QString text;
};

// The dialog's controls by name. A name the window does not have reads as an enabled, shown, unchecked,
// empty control.
class TPlotFormState
{
public:
    TCtlState &operator[](const QString &name) { return ctl_[name]; }
    TCtlState &operator[](const char *name) { return ctl_[QString::fromLatin1(name)]; }
    const std::map<QString, TCtlState> &Controls() const { return ctl_; }
    bool On(const char *name) { return (*this)[name].checked; }
    // Enabled and checked: what "stored checked and enabled" stores.
    bool Active(const char *name) { return (*this)[name].enabled && (*this)[name].checked; }

private:
    std::map<QString, TCtlState> ctl_;
};

// The length text a box shows for x mm in the current unit.
QString PlotLengthText(float x);
// " (..n) " after a pen label while its box is enabled.
QString PenCountSuffix(bool enabled);

// Sheet mode: the model plots on sheets only, or "Лист" is enabled and checked.
bool SheetModeOf(TPlotFormState &s);
void UpdateSheetSize(TPlotFormState &s);
void UpdateCuttingPage(TPlotFormState &s);
bool CuttingIsOn(TPlotFormState &s);
void UpdatePageOptions(TPlotFormState &s);
void UpdateModelOptions(TPlotFormState &s);
void UpdateInnerCutPen(TPlotFormState &s);
void ShowCalibrationLabels(TPlotFormState &s);
void UpdateNotchOptions(TPlotFormState &s);
// A click on "T- надсечка": the rules, and a checked box zeroes the widths and unchecks the outer notch.
void NotchTClick(TPlotFormState &s);
void UpdateFontPanels(TPlotFormState &s);
// The orientation-line boxes of a page follow its type: enabled while it is not 0.
void UpdateOrientationBoxes(TPlotFormState &s, int32_t type, bool pieces);
// The title-position sketch: checking one box of a pair unchecks the other.
void TitleBoxClick(TPlotFormState &s, const char *clicked);
// The text-size source: sizes from these settings (item 0) or from the model's texts (item 1).
void UpdateTextSizeSource(TPlotFormState &s, int32_t item);
// The simple enabling rules of the control tables, by model capabilities and the boxes they follow.
void ApplyTableRules(TPlotFormState &s);
