/*
 * Edits the calculation settings through one TCalcSettingsInput value. On show, LoadWorkInfo and
 * ReadCalcSettings supply the value that FormShow spreads over the controls. On OK, OKBtnClick
 * gathers the controls into a new value, compares it with the settings as they stand and hands it
 * to StoreCalcSettings if something differs. The dialog object is kept between calls, so it
 * depends on being refilled at each showing.
 */
#include "f_opset2.h"

#include "d_Common.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dt_progset.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "p_dialogs.h"
#include "te_dlgbody.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace
{
// Returns the same pointer with its concrete type, so a widget can be created, named and assigned
// in one expression.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

// Builds the controls without values; FormShow sets them. The settings go into body, while OK and
// Cancel belong to the dialog itself and are passed to LayOutScrolledDialog separately.
TOpSet2Dialog::TOpSet2Dialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpSet2Dialog"));
    setWindowTitle(Tech("T650", u"Настройки расчетов"));
    auto *body = new QWidget(this);
    auto *layout = new QVBoxLayout(body);

    auto *numbers = new QFormLayout;
    GradesEdit = Named(new QLineEdit(body), "GradesEdit");
    ShiftEdit = Named(new QLineEdit(body), "ShiftEdit");
    GradesEdit->setMaximumWidth(80);
    ShiftEdit->setMaximumWidth(80);
    numbers->addRow(Tech("T651", u"Число разрядов работающих [3..9]"), GradesEdit);
    numbers->addRow(Tech("T652", u"Продолжительность смены (час)"), ShiftEdit);
    // Neither can be none: every price and output is worked out from them.
    MarkRequired(GradesEdit, Tech("T651", u"Число разрядов работающих [3..9]"));
    MarkRequired(ShiftEdit, Tech("T652", u"Продолжительность смены (час)"));
    layout->addLayout(numbers);

    const auto check = [body](const char *name, const QString &text) {
        return Named(new QCheckBox(text, body), name);
    };
    StepsCheck = check("StepsCheck", Tech("T653", u"Задавать переходы"));
    RegripCheck = check("RegripCheck", Tech("T654", u"Расчет времени на перехваты"));
    TechniquesCheck = check("TechniquesCheck", Tech("T655", u"Расчет времени по приемам"));
    InitTimeCheck = check("InitTimeCheck", Tech("T656", u"Обнулить время новой операции"));
    UniqueNamesCheck = check("UniqueNamesCheck", Tech("T657", u"Операции: уникальные имена"));
    DivisionNewCheck = check("DivisionNewCheck", Tech("T667", u"Новая форма Разделения"));
    // DivisionNewCheck is left out of this list on purpose: it is added further down, below the
    // code type box.
    for (QCheckBox *c : {StepsCheck, RegripCheck, TechniquesCheck, InitTimeCheck, UniqueNamesCheck})
        layout->addWidget(c);

    auto *codeBox = Named(new QGroupBox(Tech("T658", u" Тип кода операции "), body), "CodeTypeGroup");
    auto *codeLayout = new QHBoxLayout(codeBox);
    // Qt makes radio buttons exclusive among those with the same parent. Each group therefore
    // needs its own box as parent; with body as the common parent, choosing a time unit would
    // clear the code type.
    Code3Radio = Named(new QRadioButton(QStringLiteral("3"), codeBox), "Code3Radio");
    Code12Radio = Named(new QRadioButton(QStringLiteral("12"), codeBox), "Code12Radio");
    codeLayout->addWidget(Code3Radio);
    codeLayout->addWidget(Code12Radio);
    layout->addWidget(codeBox);
    layout->addWidget(DivisionNewCheck);

    auto *lengthBox = new QGroupBox(Tech("T659", u" Расчет длин "), body);
    auto *lengthLayout = new QHBoxLayout(lengthBox);
    BySeamCheck = Named(new QCheckBox(Tech("T660", u"По шву"), lengthBox), "BySeamCheck");
    SymmetryCheck = Named(new QCheckBox(Tech("T661", u"Cимметрия "), lengthBox), "SymmetryCheck");
    PieceCountCheck = Named(new QCheckBox(Tech("T662", u"Число деталей"), lengthBox), "PieceCountCheck");
    for (QCheckBox *c : {BySeamCheck, SymmetryCheck, PieceCountCheck})
        lengthLayout->addWidget(c);
    layout->addWidget(lengthBox);

    auto *timeBox = new QGroupBox(Tech("T663", u" Время операции "), body);
    auto *timeLayout = new QHBoxLayout(timeBox);
    SecondRadio = Named(new QRadioButton(Tech("T664", u"Секунда"), timeBox), "SecondRadio");
    CentiMinuteRadio = Named(new QRadioButton(Tech("T665", u"Минута / 100"), timeBox), "CentiMinuteRadio");
    MinuteRadio = Named(new QRadioButton(Tech("T666", u"Минута"), timeBox), "MinuteRadio");
    for (QRadioButton *r : {SecondRadio, CentiMinuteRadio, MinuteRadio})
        timeLayout->addWidget(r);
    layout->addWidget(timeBox);
    layout->addStretch();

    OKBtn = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = Named(new QPushButton(Tech("T668", u"Отмена"), this), "CancelBtn");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    // The size hint comes from the layout, so this has to follow LayOutScrolledDialog, and the fit
    // to the screen has to follow the resize.
    resize(sizeHint());
    FitDialogToScreen(*this);

    // The dialog closes only when OKBtnClick returns true, whether or not it had anything to
    // store.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            done(mrOk);
    });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Only the chosen radio button of a group is checked, since Qt then clears the others. A time unit
// that is neither minutes nor hundredths of a minute falls through to the seconds button.
void TOpSet2Dialog::FormShow()
{
    // Runs before ReadCalcSettings so that the controls start from freshly loaded settings.
    LoadWorkInfo();
    const TCalcSettingsInput in = ReadCalcSettings();
    GradesEdit->setText(QString::number(in.grades));
    ShiftEdit->setText(KeptShortText(in.shiftHours));
    StepsCheck->setChecked(in.steps);
    RegripCheck->setChecked(in.regrip);
    TechniquesCheck->setChecked(in.byTechniques);
    InitTimeCheck->setChecked(in.initTime);
    UniqueNamesCheck->setChecked(in.uniqueNames);
    (in.codeType12 ? Code12Radio : Code3Radio)->setChecked(true);
    DivisionNewCheck->setChecked(in.divisionNew);
    BySeamCheck->setChecked(in.bySeam);
    SymmetryCheck->setChecked(in.symmetry);
    PieceCountCheck->setChecked(in.pieceCount);
    (in.timeUnit == TimeUnitMinutes        ? MinuteRadio
     : in.timeUnit == TimeUnitCentiMinutes ? CentiMinuteRadio
                                           : SecondRadio)
        ->setChecked(true);
}

// Reads every control into a fresh value and touches the stored settings only at the very end, so
// a refused number leaves them as they were.
bool TOpSet2Dialog::OKBtnClick()
{
    // Created before the number boxes are read, so that Refused() can report on both of them
    // together.
    const TTypedNumbers typed;
    TCalcSettingsInput in;
    in.steps = StepsCheck->isChecked();
    in.regrip = RegripCheck->isChecked();
    in.byTechniques = TechniquesCheck->isChecked();
    in.initTime = InitTimeCheck->isChecked();
    in.uniqueNames = UniqueNamesCheck->isChecked();
    // The closing 0 applies only if no button is checked, which FormShow prevents by always
    // checking one.
    in.timeUnit = SecondRadio->isChecked()        ? TimeUnitSeconds
                  : CentiMinuteRadio->isChecked() ? TimeUnitCentiMinutes
                  : MinuteRadio->isChecked()      ? TimeUnitMinutes
                                                  : 0;
    in.bySeam = BySeamCheck->isChecked();
    in.symmetry = SymmetryCheck->isChecked();
    in.pieceCount = PieceCountCheck->isChecked();
    in.codeType12 = Code12Radio->isChecked();
    in.divisionNew = DivisionNewCheck->isChecked();
    // Limited before the comparison below: 12 typed while 9 is stored becomes 9 again, and counts
    // as no edit if nothing else differs.
    in.grades = EditIntClamped(GradesEdit, 3, 9);
    // The shift length may have a fraction and is held to 3 to 12 hours.
    in.shiftHours = EditFloatClamped(ShiftEdit, 3.0f, 12.0f);
    if (typed.Refused())
        return false;
    // The settings as they stand are not written again: an OK without an edit leaves every file alone (a time
    // unit it shows as seconds because it has no button for it is stored as shown).
    if (in == ReadCalcSettings() && in.timeUnit == TimeUnitInput)
        return true;
    // Reached when a setting differs, or when the unit shown is not the one in TimeUnitInput.
    StoreCalcSettings(in);
    return true;
}

void TOpSet2Dialog::showEvent(QShowEvent *event)
{
    // Refilling before the base class handles the event discards edits left over from a cancelled
    // showing.
    FormShow();
    QDialog::showEvent(event);
}

// The first caller's owner becomes the parent and deletes the dialog with itself. QPointer then
// turns null and the next call creates a new one; until that happens, a different owner passed in
// has no effect.
TOpSet2Dialog &OpSet2Dialog(QWidget *owner)
{
    static QPointer<TOpSet2Dialog> dialog;
    if (!dialog)
        dialog = new TOpSet2Dialog(owner);
    return *dialog;
}

int32_t ExecOpSet2Dialog(QWidget *owner)
{
    return OpSet2Dialog(owner).exec();
}
