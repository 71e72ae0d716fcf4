/*
 * Runs a modal settings dialog that carries the defaults for new pieces between its controls and
 * the shared NewPieceDefaults record. On each show FormActivate reads the settings, fills the
 * controls and, as its last step, keeps a snapshot of what they display. The two click handlers
 * make the angle and notch boxes follow their radio buttons, both after a user's click and while
 * the form is being filled. OK compares the controls with the snapshot and writes nothing when
 * they match; otherwise it builds a changed copy of the record and commits it only if no box was
 * refused.
 */
#include "f_piecedefaults.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_newdet.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "p_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace
{
// Returns the widget it was given, so creation, naming and assignment to the member fit in one
// expression.
template <class T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QString Pattern(const char *key, const char16_t *deflt)
{
    return PatternMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

// Group titles stand off the frame by a blank on each side.
QString GroupTitle(const QString &text)
{
    return QStringLiteral(" ") + text + QStringLiteral(" ");
}
} // namespace

// Creates the controls, lays them out and connects them, but loads no values: until FormActivate
// runs the boxes hold nothing meaningful.
Tcfspec4::Tcfspec4(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cfspec4"));
    setWindowTitle(Pattern("lm731", u"Установки"));
    Label1 = Named(new QLabel(Pattern("lm732", u"Количество деталей (N)"), this), "Label1");
    Edit1 = Named(new QSpinBox(this), "Edit1");
    // The spin box clamps what it is given, so a stored count of 250 is shown as 100.
    Edit1->setRange(0, 100);
    Label5 = Named(new QLabel(Pattern("lm733", u"Допустимое отклонение, градусы"), this), "Label5");
    Edit3 = Named(new QLineEdit(this), "Edit3");
    Edit4 = Named(new QLineEdit(this), "Edit4");
    CheckBox1 = Named(new QCheckBox(Pattern("lm735", u"Зеркальность (M)"), this), "CheckBox1");
    CheckBox2 = Named(new QCheckBox(Pattern("lm736", u"Припуск на раппорт (R)"), this), "CheckBox2");
    CheckBox3 = Named(new QCheckBox(Pattern("lm738", u"Симметрия (S)"), this), "CheckBox3");
    GroupBox1 =
        Named(new QGroupBox(GroupTitle(Pattern("lm739x", u"Поворот в раскладке")), this), "GroupBox1");
    // The radio buttons exclude one another through their common parent. The angle set therefore
    // lives in GroupBox1 and the notch set in GroupBox2; with one parent, choosing a notch would
    // clear the angle.
    RadioButton1 = Named(new QRadioButton(Pattern("lm734", u"Поворот с шагом"), GroupBox1), "RadioButton1");
    RadioButton2 = Named(new QRadioButton(Pattern("lm740x", u"Без поворота"), GroupBox1), "RadioButton2");
    RadioButton3 = Named(new QRadioButton(Pattern("lm741x", u"Любой угол"), GroupBox1), "RadioButton3");
    CheckBox4 =
        Named(new QCheckBox(Pattern("lm742x", u"Разрешено зеркальное отражение (Z)"), this), "CheckBox4");
    // The length unit in the title is read once, when the window is built; FormActivate renews
    // only the window title.
    GroupBox2 = Named(new QGroupBox(GroupTitle(Pattern("lm743x", u"Надсечка по умолчанию") +
                                               QStringLiteral(" ") + LengthUnitCaption().trimmed()),
                                    this),
                      "GroupBox2");
    RadioButton5 = Named(new QRadioButton(QStringLiteral("T"), GroupBox2), "RadioButton5");
    RadioButton4 = Named(new QRadioButton(QStringLiteral("V"), GroupBox2), "RadioButton4");
    RadioButton6 = Named(new QRadioButton(QStringLiteral("TT"), GroupBox2), "RadioButton6");
    RadioButton7 = Named(new QRadioButton(QStringLiteral("U"), GroupBox2), "RadioButton7");
    LabeledEdit1 = Named(new QLineEdit(GroupBox2), "LabeledEdit1");
    LabeledEdit2 = Named(new QLineEdit(GroupBox2), "LabeledEdit2");
    LabeledEdit3 = Named(new QLineEdit(GroupBox2), "LabeledEdit3");
    LabeledEdit1Label = Named(new QLabel(Pattern("lm293", u"Высота H"), GroupBox2), "LabeledEdit1Label");
    LabeledEdit2Label =
        Named(new QLabel(Pattern("lm294", u"Ширина основания B"), GroupBox2), "LabeledEdit2Label");
    LabeledEdit3Label =
        Named(new QLabel(Pattern("lm301x", u"Ширина вершины A"), GroupBox2), "LabeledEdit3Label");
    CheckBox5 = Named(new QCheckBox(Pattern("lm295", u"Внешняя"), GroupBox2), "CheckBox5");
    Button1 = Named(new QPushButton(QStringLiteral("OK"), this), "Button1");
    Button1->setDefault(true);
    Button2 = Named(new QPushButton(Pattern("lm737", u"Отмена"), this), "Button2");

    // Edit4, Label5 and Edit3 were created as children of the dialog; adding them to this layout
    // makes GroupBox1 their parent.
    auto *rotation = new QGridLayout(GroupBox1);
    rotation->addWidget(RadioButton1, 0, 0);
    rotation->addWidget(Edit4, 0, 1);
    rotation->addWidget(RadioButton2, 1, 0);
    rotation->addWidget(RadioButton3, 2, 0);
    rotation->addWidget(Label5, 3, 0);
    rotation->addWidget(Edit3, 3, 1);
    auto *notch = new QGridLayout(GroupBox2);
    auto *shapes = new QHBoxLayout;
    // The display order is T, V, TT, U, which is not the order of the button numbers: T is
    // RadioButton5 and V is RadioButton4.
    for (QRadioButton *r : {RadioButton5, RadioButton4, RadioButton6, RadioButton7})
        shapes->addWidget(r);
    notch->addLayout(shapes, 0, 0, 1, 2);
    notch->addWidget(LabeledEdit1Label, 1, 0);
    notch->addWidget(LabeledEdit1, 1, 1);
    notch->addWidget(LabeledEdit2Label, 2, 0);
    notch->addWidget(LabeledEdit2, 2, 1);
    notch->addWidget(LabeledEdit3Label, 3, 0);
    notch->addWidget(LabeledEdit3, 3, 1);
    notch->addWidget(CheckBox5, 4, 0, 1, 2);
    // A piece turns by its step and a notch is cut to its height: neither is left out. A deviation of 0 is
    // none.
    MarkRequired(Edit4, RadioButton1->text());
    MarkRequired(LabeledEdit1, LabeledEdit1Label->text());
    auto *count = new QHBoxLayout;
    count->addWidget(Label1);
    count->addWidget(Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(count);
    for (QWidget *w :
         std::initializer_list<QWidget *>{CheckBox1, CheckBox2, CheckBox3, GroupBox1, CheckBox4, GroupBox2})
        layout->addWidget(w);
    layout->addLayout(buttons);

    // The clicked signal comes from the user and not from setChecked, which is why FormActivate
    // calls both handlers itself after setting the buttons.
    for (QRadioButton *r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::clicked, this, [this] { AngleTypeClick(); });
    for (QRadioButton *r : {RadioButton4, RadioButton5, RadioButton6, RadioButton7})
        connect(r, &QRadioButton::clicked, this, [this] { NotchTypeClick(); });
    connect(Button1, &QPushButton::clicked, this, [this] {
        if (Button1Click())
            done(mrOk);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void Tcfspec4::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// Loads the controls in a fixed order: settings first, then the radio buttons, then the handlers
// that depend on them, then the snapshot.
void Tcfspec4::FormActivate()
{
    setWindowTitle(Pattern("lm731", u"Установки"));
    int32_t angleType = AngleByStep;
    ReadNewPieceDefaults(angleType);
    const TNewPieceDefaults &v = NewPieceDefaults;
    Edit1->setValue(v.defnofdet);
    CheckBox1->setChecked(v.defmirror);
    CheckBox2->setChecked(v.defraport);
    CheckBox3->setChecked(v.defsymm);
    CheckBox4->setChecked(v.defmirrenable);
    Edit3->setText(KeptShortText(v.defdolprc));
    // Turning by step also covers every value other than AngleNever and AngleAny, so exactly one
    // of the three buttons receives true. That matters because Qt ignores unchecking the checked
    // button of an exclusive set; only checking another one moves the mark.
    RadioButton1->setChecked(angleType != AngleNever && angleType != AngleAny);
    RadioButton2->setChecked(angleType == AngleNever);
    RadioButton3->setChecked(angleType == AngleAny);
    AngleTypeClick();
    SetEditLength(LabeledEdit1, v.notheight);
    SetEditLength(LabeledEdit2, v.notchbottom);
    SetEditLength(LabeledEdit3, v.notchup);
    CheckBox5->setChecked(v.notchout);
    RadioButton4->setChecked(v.notchtype == NotchV);
    RadioButton6->setChecked(v.notchtype == NotchTT);
    RadioButton7->setChecked(v.notchtype == NotchU);
    // T takes any notch type that is not V, TT or U, so such a type is stored as NotchT once
    // something else in the window is changed and accepted.
    RadioButton5->setChecked(v.notchtype != NotchV && v.notchtype != NotchTT && v.notchtype != NotchU);
    NotchTypeClick();
    // Must stay last: AngleTypeClick has rewritten Edit4 by now, and a snapshot taken earlier
    // could make an untouched window look edited.
    shownValues_ = ControlValues(this);
}

// Replaces the text of Edit4 at each call. A step typed but not yet accepted is lost on switching
// to another button and back, since the box is refilled from NewPieceDefaults.
void Tcfspec4::AngleTypeClick()
{
    if (RadioButton2->isChecked())
        Edit4->setText(QStringLiteral("0"));
    else if (RadioButton3->isChecked())
        Edit4->setText(QStringLiteral("360"));
    else
        Edit4->setText(KeptShortText(NewPieceDefaults.defang));
    Edit4->setEnabled(RadioButton1->isChecked());
}

// V uses the base width and the outer mark, U the base and top widths, T and TT neither. Disabled
// controls keep their contents, and Button1Click still reads them.
void Tcfspec4::NotchTypeClick()
{
    const bool v = RadioButton4->isChecked();
    const bool u = RadioButton7->isChecked();
    LabeledEdit2->setEnabled(v || u);
    LabeledEdit2Label->setEnabled(v || u);
    LabeledEdit3->setEnabled(u);
    LabeledEdit3Label->setEnabled(u);
    CheckBox5->setEnabled(v);
}

bool Tcfspec4::Button1Click()
{
    // The defaults as they were read: the settings file keeps its bytes, the defaults it lacks included.
    if (ControlValues(this) == shownValues_)
        return true;
    const TTypedNumbers typed;
    // Works on a copy, so a refused box leaves the shared record as it was, and fields without a
    // control here keep their values.
    TNewPieceDefaults v = NewPieceDefaults;
    v.defnofdet = Edit1->value();
    v.defmirror = CheckBox1->isChecked();
    v.defraport = CheckBox2->isChecked();
    v.defsymm = CheckBox3->isChecked();
    v.defmirrenable = CheckBox4->isChecked();
    // Read in all three angle modes: the box holds 0 when turning is off and 360 for any angle, so
    // those numbers replace the stored step.
    v.defang = EditFloatClamped(Edit4, 0.0f, 360.0f);
    // The limits span the whole float range, so a negative deviation is accepted too.
    v.defdolprc =
        EditFloatClamped(Edit3, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    v.notheight = GetEditLength(LabeledEdit1, 0.0f, MaxNotchSize);
    v.notchbottom = GetEditLength(LabeledEdit2, 0.0f, MaxNotchSize);
    v.notchup = GetEditLength(LabeledEdit3, 0.0f, MaxNotchSize);
    v.notchout = CheckBox5->isChecked();
    // The type is chosen after the lengths are read because the U case below depends on notchup: U
    // with a top width of 0 is stored as V, together with the state of CheckBox5, although that
    // box is disabled under U.
    v.notchtype = RadioButton4->isChecked()   ? NotchV
                  : RadioButton6->isChecked() ? NotchTT
                  : RadioButton7->isChecked() ? NotchU
                                              : NotchT;
    // A U notch without a top width is a V notch.
    if (v.notchtype == NotchU && ZeroF(v.notchup))
        v.notchtype = NotchV;
    v.defangletype = RadioButton3->isChecked()   ? AngleAny
                     : RadioButton2->isChecked() ? AngleNever
                                                 : AngleByStep;
    if (typed.Refused())
        return false;
    // Nothing shared has changed before this point; the record in memory and the settings are
    // updated together.
    NewPieceDefaults = v;
    WriteNewPieceDefaults(v);
    return true;
}
