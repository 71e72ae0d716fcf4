/*
 * Shows the attributes of one point of a detail in a dialog and writes the edited ones back into
 * the same detail. The detail d0, the point number p and the mode flags have to be in place before
 * the dialog is shown, because showing it fills the boxes from them. Points numbered up to npoint
 * form the contour and higher numbers belong to inner lines; that split decides which boxes are
 * enabled and whether a change covers one point or a whole line. OK, Delete and the prototype
 * buttons write straight into the detail, while dx, dy, idchng and pttchanged keep what the point
 * itself cannot hold.
 */
#include "cdig_f3.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_detlines.h"
#include "d_detmarks.h"
#include "d_detmeas.h"
#include "d_dettrans.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "p_dialogs.h"
#include "v_colors.h"
#include "v_hooks.h"
#include "v_modwin.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// Lets the captions be written as plain literals: the key is read as Latin-1, while the text is
// UTF-16 so that its Cyrillic letters survive.
QString Ptn(const char *key, const char16_t *deflt)
{
    return PatternMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// Returns the widget itself, so that making and naming it fit in one expression. The names matter
// at run time too: LoadControls finds the flag labels by them.
template <typename T> T *Named(T *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The bit is a number counted from 0, not a mask, and the other bits of the word belong to other
// attributes.
void SetBit(uint16_t &w, int32_t bit, bool on)
{
    if (on)
        SetBitW(w, bit);
    else
        ClearBitW(w, bit);
}

} // namespace

Tcfdig3::Tcfdig3(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cfdig3"));
    auto edit = [this](const char *name) { return Named(new QLineEdit(this), name); };
    auto check = [this](const char *name, const QString &text) {
        return Named(new QCheckBox(text, this), name);
    };
    Edit1 = edit("Edit1");
    Edit2 = edit("Edit2");
    Edit6 = edit("Edit6");
    Edit6->setReadOnly(true);
    Edit6->setFixedWidth(40);
    CheckBox1 = check("CheckBox1", QStringLiteral("C"));
    CheckBox3 = check("CheckBox3", QStringLiteral("S"));
    CheckBox2 = check("CheckBox2", QStringLiteral("N"));
    CheckBox6 = check("CheckBox6", QStringLiteral("z"));
    CheckBox5 = check("CheckBox5", QStringLiteral("K"));
    CheckBox7 = check("CheckBox7", QStringLiteral("o"));
    CheckBox4 = check("CheckBox4", Ptn("dg9", u"1-я точка"));
    CheckBox9 = check("CheckBox9", Ptn("dg13x", u"Сдвинуть деталь"));
    Label3 = Named(new QLabel(this), "Label3");
    Label4 = Named(new QLabel(this), "Label4");
    Label11 = Named(new QLabel(this), "Label11");
    LabelK = Named(new QLabel(this), "LabelK");
    LabelPid = Named(new QLabel(this), "LabelPid");
    LabelNpid = Named(new QLabel(this), "LabelNpid");
    LabelN = Named(new QLabel(this), "LabelN");
    LabelId = Named(new QLabel(this), "LabelId");
    LabelAr = Named(new QLabel(this), "LabelAr");
    LabelRma = Named(new QLabel(this), "LabelRma");

    GroupBox1 = Named(new QGroupBox(Ptn("dg12x", u"Прототип"), this), "GroupBox1");
    Edit3 = Named(new QLineEdit(GroupBox1), "Edit3");
    Edit4 = Named(new QLineEdit(GroupBox1), "Edit4");
    Edit5 = Named(new QLineEdit(GroupBox1), "Edit5");
    Edit7 = Named(new QLineEdit(GroupBox1), "Edit7");
    Edit7->setReadOnly(true);
    CheckBox8 = Named(new QCheckBox(QStringLiteral("Mirror"), GroupBox1), "CheckBox8");
    CheckBox10 = Named(new QCheckBox(Ptn("dg15x", u"Корректировка"), GroupBox1), "CheckBox10");
    auto *applyAll = Named(new QPushButton(Ptn("dg16x", u"Для всех"), GroupBox1), "ApplyAllBtn");
    auto *prev = Named(new QPushButton(QStringLiteral("<"), GroupBox1), "PrevBtn");
    auto *next = Named(new QPushButton(QStringLiteral(">"), GroupBox1), "NextBtn");
    auto *proto = new QGridLayout(GroupBox1);
    proto->addWidget(new QLabel(QStringLiteral("ID"), GroupBox1), 0, 0);
    proto->addWidget(Edit3, 0, 1);
    proto->addWidget(CheckBox10, 0, 2);
    proto->addWidget(new QLabel(QStringLiteral("AR"), GroupBox1), 1, 0);
    proto->addWidget(Edit4, 1, 1);
    proto->addWidget(CheckBox8, 1, 2);
    proto->addWidget(new QLabel(QStringLiteral("RMA"), GroupBox1), 2, 0);
    proto->addWidget(Edit5, 2, 1);
    proto->addWidget(applyAll, 2, 2);
    proto->addWidget(Edit7, 3, 0, 1, 3);
    proto->addWidget(prev, 4, 0);
    proto->addWidget(next, 4, 1);

    auto *ok = Named(new QPushButton(QStringLiteral("OK"), this), "OKBtn");
    ok->setDefault(true);
    auto *cancel = Named(new QPushButton(Ptn("dg8", u"Отмена"), this), "CancelBtn");
    DeleteBtn = Named(new QPushButton(Ptn("dg11x", u"Удалить"), this), "DeleteBtn");

    // The grid and the button row are made without a parent; addLayout below hands them to the
    // dialog's own layout, which then owns them.
    auto *grid = new QGridLayout;
    grid->addWidget(Label4, 0, 0, 1, 4);
    grid->addWidget(Label3, 1, 0, 1, 2);
    grid->addWidget(Label11, 1, 2, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("X"), this), 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Y"), this), 2, 2);
    grid->addWidget(Edit2, 2, 3);
    const std::pair<QCheckBox *, QString> flags[] = {{CheckBox1, Ptn("dg5", u"конструктивная")},
                                                     {CheckBox3, Ptn("dg7", u"сплайн")},
                                                     {CheckBox2, Ptn("dg6", u"надсечка")},
                                                     {CheckBox6, Ptn("dg3", u"не зеркалить")},
                                                     {CheckBox5, QString()},
                                                     {CheckBox7, Ptn("dg2", u"невидимая")}};
    // The six flags take rows 3 to 8, so the row counter stands at 9 for the boxes placed after
    // the loop. A flag added to the table moves those down by itself.
    int32_t row = 3;
    for (const auto &[box, text] : flags) {
        grid->addWidget(box, row, 0);
        // This box gets LabelK, whose text UpdateCutLabel changes with the point. The others get a
        // fixed label named after the box, such as CheckBox1Label, which LoadControls looks up to
        // grey it together with its box.
        if (box == CheckBox5) {
            grid->addWidget(LabelK, row, 1, 1, 2);
        } else {
            auto *label = new QLabel(text, this);
            label->setObjectName(box->objectName() + QStringLiteral("Label"));
            grid->addWidget(label, row, 1, 1, 2);
        }
        ++row;
    }
    grid->addWidget(Edit6, 3, 3);
    grid->addWidget(CheckBox4, row, 0, 1, 2);
    grid->addWidget(CheckBox9, row, 2, 1, 2);
    ++row;
    grid->addWidget(LabelN, row, 0);
    grid->addWidget(LabelPid, row, 1);
    grid->addWidget(LabelNpid, row, 2);
    ++row;
    grid->addWidget(LabelId, row, 0);
    grid->addWidget(LabelAr, row, 1);
    grid->addWidget(LabelRma, row, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(GroupBox1);
    layout->addLayout(buttons);

    // The dialog stays open when OKClick returns false, so a refused number can be typed again.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (OKClick())
            done(mrOk);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(applyAll, &QPushButton::clicked, this, [this] { ApplyAllClick(); });
    connect(prev, &QPushButton::clicked, this, [this] { StepClick(-1); });
    connect(next, &QPushButton::clicked, this, [this] { StepClick(1); });
    // The boxes are wired to clicked and the edits to textEdited, which fire for the user's
    // actions and not for setChecked or setText. With toggled or textChanged, filling the boxes
    // would already count as a change and set pttchanged.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox3->setChecked(CheckBox1->isChecked()); });
    connect(CheckBox2, &QCheckBox::clicked, this, [this] {
        CheckBox6->setChecked(false);
        // The same rule as in LoadControls, but with the box as it stands now instead of the
        // stored bit: an inner point may always have this flag, a contour point only while it is a
        // notch.
        CheckBox6->setEnabled(!readonly && (inr || CheckBox2->isChecked()));
        UpdateCutLabel();
    });
    connect(CheckBox7, &QCheckBox::clicked, this,
            [this] { CheckBox5->setEnabled(!readonly && inr && !CheckBox7->isChecked()); });
    // Typing in the ID box is what makes this box available; OKClick takes it into account only
    // while it is enabled.
    connect(Edit3, &QLineEdit::textEdited, this, [this] { CheckBox10->setEnabled(true); });
    for (QLineEdit *e : {Edit3, Edit4, Edit5})
        connect(e, &QLineEdit::textEdited, this, [this] { pttchanged = true; });
    connect(CheckBox8, &QCheckBox::clicked, this, [this] { pttchanged = true; });
    SetWholeTitle(this, Ptn("dg1", u"Атрибуты точки"));
}

// A closed contour ends in a point that stands for its first one, so that number is treated as 1.
// With npoint 6 and a closed contour, p = 6 gives 1 and p = 5 stays 5. An inner point keeps its
// own number.
int32_t Tcfdig3::Effective() const
{
    return d0 && p == d0->npoint && IsContourClosed(*d0) ? 1 : p;
}

// Gives the range of point numbers of the line that holds point i. Where no line is found the
// range is i alone, so loops from first to last still run once.
void Tcfdig3::LineOf(int32_t i, int32_t &first, int32_t &last) const
{
    if (FindLineOfPoint(*d0, first, last, float(i)) == 0)
        first = last = i;
}

// Depends on alone, which LoadControls sets, and on the current state of CheckBox2; it therefore
// has to run after both are up to date and again on each click of that box.
void Tcfdig3::UpdateCutLabel()
{
    if (alone)
        LabelK->setText(Ptn("dg14x", u"drill") +
                        (CheckBox2->isChecked() ? QStringLiteral(" (2) ") : QString()));
    else
        LabelK->setText(Ptn("dg4", u"вырез"));
}

void Tcfdig3::LoadControls()
{
    const DetRec &d = *d0;
    // Points are counted from 1. The clamp keeps the index inside the slots even if p is out of
    // range.
    const detpoint &pt = d.p[size_t(std::clamp(p, 1, DetPointSlots))];
    Edit1->setReadOnly(readonly);
    Edit2->setReadOnly(readonly);
    for (QWidget *w : std::initializer_list<QWidget *>{DeleteBtn, CheckBox1, CheckBox2, CheckBox3, CheckBox5,
                                                       CheckBox6, CheckBox7, CheckBox9})
        w->setEnabled(!readonly);
    CheckBox9->setVisible(!readonly);
    // OKClick reads this box without asking whether it is visible, so a tick left from an earlier
    // showing must not survive while the box is hidden.
    if (readonly)
        CheckBox9->setChecked(false);
    const int32_t pe = Effective();
    // Set before the boxes below, whose enabling depends on it; OKClick and the click handlers use
    // the same value later.
    inr = pe > d.npoint;
    alone = inr && IsSingleInnerPoint(d, pe);
    Label4->setText(QString::number(d.det) + QStringLiteral(" : ") + d.inf.detname);
    CheckBox4->setEnabled(!readonly && pe != 1 && !inr);
    CheckBox4->setChecked(pe == 1);
    const bool notch = TestBitW(pt.t, ptNotch);
    CheckBox6->setEnabled(!readonly && (inr || notch));
    CheckBox7->setEnabled(!readonly && inr);
    CheckBox5->setEnabled(!readonly && inr && !IsInvisiblePoint(pt));
    for (QCheckBox *box : {CheckBox1, CheckBox2, CheckBox3, CheckBox6, CheckBox7})
        if (auto *label = findChild<QLabel *>(box->objectName() + QStringLiteral("Label")))
            label->setEnabled(box->isEnabled());
    LabelK->setEnabled(CheckBox5->isEnabled());
    TMyColor colours;
    InitDetColors(colours);
    // The colour holds red in its low byte, while the style sheet wants red first, so the bytes
    // are written from low to high: 0x0000FF becomes #ff0000. The padding to two digits keeps a
    // small value such as 5 as 05.
    const int32_t c = colours.LineColor(GetPointLineKind(pt));
    Edit6->setStyleSheet(QStringLiteral("background-color: #%1%2%3")
                             .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                             .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0')));
    CheckBox1->setChecked(TestBitW(pt.t, 0));
    CheckBox3->setChecked(TestBitW(pt.t, 1));
    CheckBox2->setChecked(notch);
    CheckBox6->setChecked(TestBitW(pt.t, 3));
    CheckBox7->setChecked(IsInvisiblePoint(pt));
    // The state as shown is kept so that OKClick can tell whether the user changed it. For a
    // disabled box it counts as off, whatever the bit says.
    cut = CheckBox5->isEnabled() && TestBitW(pt.t, ptCut);
    CheckBox5->setChecked(cut);
    // The texts are kept as shown, so that OKClick can recognise a box nobody touched.
    shownX_ = FloatToShortText(pt.x);
    shownY_ = FloatToShortText(pt.y);
    Edit1->setText(shownX_);
    Edit2->setText(shownY_);
    UpdateCutLabel();
}

// Fills only the parts that belong to the prototype and the numbering, so StepClick can call it
// again for another point.
void Tcfdig3::ShowPointInfo()
{
    const detpoint &pt = d0->p[size_t(std::clamp(p, 1, DetPointSlots))];
    Label3->setText(SubstInt(Ptn("cdig38", u"Точка %i"), p));
    Label11->setText(SubstStr(Ptn("dg10x", u"Угол: %s"), PointAngleText(*d0, p)));
    Edit3->setText(pt.ids);
    // Stored in hundredths: 250 is shown as 2.5. TakePrototypeValues does the reverse.
    Edit4->setText(FloatToShortText(float(pt.ar) / 100.0f));
    Edit5->setText(FloatToShortText(float(pt.rma) / 100.0f));
    CheckBox8->setChecked(TestBitW(pt.t, ptMirrorOption));
    // A newly shown point has no typed ID yet; the box is enabled again by the first edit of
    // Edit3.
    CheckBox10->setEnabled(false);
    LabelPid->setText(SubstInt(QStringLiteral("pid: %i"), pt.pid));
    LabelNpid->setText(SubstInt(QStringLiteral("npid: %i"), pt.npid));
    LabelN->setText(QStringLiteral("N: ") + QString::number(p));
    LabelId->setText(QStringLiteral("ID: ") + pt.ids);
    int32_t line = 0;
    Edit7->setText(ptt && FindSelectedElementHook ? FindSelectedElementHook(*ptt, pt.ids, line) : QString());
    const bool named = !pt.ids.isEmpty();
    LabelAr->setText(named ? QStringLiteral("AR: ") + Edit4->text() : QString());
    LabelRma->setText(named ? QStringLiteral("RMA: ") + Edit5->text() : QString());
}

void Tcfdig3::FormActivate()
{
    if (!d0)
        return;
    LoadControls();
    ShowPointInfo();
    GroupBox1->setVisible(prototype);
    adjustSize();
    // Clears the shift of an earlier showing, since OKClick sets it only when CheckBox9 is ticked.
    dx = dy = 0;
}

// Reads both boxes before it reports a refusal, and leaves ar and rma alone in that case. The
// caller can then stop before anything in the detail has changed.
bool Tcfdig3::TakePrototypeValues(int16_t &ar, int16_t &rma)
{
    // Held in hundredths in 16 bits: a number past that is taken at the nearest limit, the box showing it.
    const TTypedNumbers typed;
    const float a = EditFloatClamped(Edit4, -327.68f, 327.67f);
    const float r = EditFloatClamped(Edit5, -327.68f, 327.67f);
    if (typed.Refused())
        return false;
    // The limits above make the cast fit: 327.67 gives 32767 and -327.68 gives -32768, the ends of
    // a 16-bit number.
    ar = int16_t(RoundHalfEven(double(a) * 100));
    rma = int16_t(RoundHalfEven(double(r) * 100));
    return true;
}

void Tcfdig3::StorePrototype(int16_t ar, int16_t rma)
{
    detpoint &pt = d0->p[size_t(std::clamp(p, 1, DetPointSlots))];
    // The ID is trimmed first and cut to four characters after that, so leading blanks do not use
    // up its length: "  AB123" is stored as "AB12".
    SetPointIds(pt, Edit3->text().trimmed().left(4));
    pt.ar = ar;
    pt.rma = rma;
    SetBit(pt.t, ptMirrorOption, CheckBox8->isChecked());
}

bool Tcfdig3::OKClick()
{
    if (!d0)
        return true;
    // The boxes are read before the point changes: a box without a number leaves the point as it was.
    const TTypedNumbers typed;
    const detpoint &shown = d0->p[size_t(std::clamp(p, 1, DetPointSlots))];
    // The text may be shorter than the stored value. An untouched box therefore keeps the exact
    // coordinate instead of reading back its rounded text.
    const float x = Edit1->text() == shownX_ ? shown.x : EditFloatClamped(Edit1, -100000, 100000);
    const float y = Edit2->text() == shownY_ ? shown.y : EditFloatClamped(Edit2, -100000, 100000);
    int16_t ar = 0, rma = 0;
    // The prototype boxes are read only when their group is in use; otherwise a bad text in a
    // hidden box would block OK.
    if (typed.Refused() || (prototype && !TakePrototypeValues(ar, rma)))
        return false;
    DetRec &d = *d0;
    int32_t i = std::clamp(p, 1, DetPointSlots);
    {
        detpoint q = d.p[size_t(i)];
        SetBit(q.t, 0, CheckBox1->isChecked());
        SetBit(q.t, 2, CheckBox2->isChecked());
        SetBit(q.t, 1, CheckBox3->isChecked());
        // The copy goes back before StorePrototype runs, because that writes into the same point;
        // the other way round the copy would overwrite the new ID, values and mirror bit.
        d.p[size_t(i)] = q;
        if (prototype)
            StorePrototype(ar, rma);
    }
    if (CheckBox9->isChecked()) {
        // With the shift asked for, the point keeps its place and only the distance is recorded: a
        // point at 10 with 12 typed gives dx = 2.
        dx = x - d.p[size_t(i)].x;
        dy = y - d.p[size_t(i)].y;
    } else {
        d.p[size_t(i)].x = x;
        d.p[size_t(i)].y = y;
    }
    // The new start is set before the line is looked up: the chosen point becomes number 1, and i
    // has to follow it or the steps below would work on another point.
    if (CheckBox4->isEnabled() && CheckBox4->isChecked() && Effective() != 1 && i <= d.npoint) {
        SetContourStart(d.p, d.npoint, i);
        i = 1;
    }
    int32_t first = 0, last = 0;
    LineOf(i, first, last);
    // Only a changed K rewrites the line: the anchors of its marks stay otherwise.
    if (CheckBox5->isEnabled() && CheckBox5->isChecked() != cut)
        for (int32_t k = first; k <= last; ++k) {
            SetBit(d.p[size_t(k)].t, ptCut, CheckBox5->isChecked());
            d.p[size_t(k)].at = 0;
        }
    if (CheckBox6->isEnabled()) {
        // For an inner point the flag goes to the whole line, for a contour point to that point
        // alone.
        if (inr)
            for (int32_t k = first; k <= last; ++k)
                SetBit(d.p[size_t(k)].t, 3, CheckBox6->isChecked());
        else
            SetBit(d.p[size_t(i)].t, 3, CheckBox6->isChecked());
    }
    if (CheckBox7->isEnabled())
        for (int32_t k = first; k <= last; ++k)
            SetInvisiblePoint(d.p[size_t(k)], CheckBox7->isChecked());
    // Comes last, after the coordinates, the start and the flags are final, so that the closing
    // works on the finished contour.
    CloseDetContour(d);
    idchng = CheckBox10->isEnabled() && CheckBox10->isChecked();
    return true;
}

void Tcfdig3::DeleteClick()
{
    if (!d0)
        return;
    DetRec &d = *d0;
    // A contour keeps more than four points.
    if (Effective() > d.npoint || d.npoint > 5) {
        DeleteDetPoint(d, p);
        ResetDetOriLine(d, 0);
    }
    done(mrOk);
}

void Tcfdig3::ApplyAllClick()
{
    if (!d0)
        return;
    int16_t ar = 0, rma = 0;
    if (!TakePrototypeValues(ar, rma))
        return;
    // Runs over the contour and the inner points alike. The ID is left out, as it belongs to the
    // single point.
    for (int32_t k = 1; k <= LastDetPoint(*d0); ++k) {
        d0->p[size_t(k)].ar = ar;
        d0->p[size_t(k)].rma = rma;
        SetBit(d0->p[size_t(k)].t, ptMirrorOption, CheckBox8->isChecked());
    }
}

// Moves to the next (k = 1) or previous (k = -1) point that has an ID. The values of the point
// being left are stored first, and a refused number keeps the dialog on it.
void Tcfdig3::StepClick(int32_t k)
{
    int16_t ar = 0, rma = 0;
    if (!d0 || !TakePrototypeValues(ar, rma))
        return;
    StorePrototype(ar, rma);
    const int32_t n = LastDetPoint(*d0);
    // Without points there is nothing to step to, and the clamp below needs an upper limit of at
    // least 1.
    if (n < 1)
        return;
    const int32_t start = std::clamp(p, 1, n);
    int32_t i = start;
    // Goes round at both ends: with n = 3, a step of 1 from 3 leads to 1 and a step of -1 from 1
    // leads to 3. Coming back to start ends the search, so it also stops when no other point has
    // an ID.
    do {
        i += k;
        if (i > n)
            i = 1;
        if (i < 1)
            i = n;
    } while (i != start && d0->p[size_t(i)].ids.isEmpty());
    p = i;
    ShowPointInfo();
    if (mm) {
        activepoint a;
        mm->SetDetActivePnt(*d0, p, a);
        mm->DrawArrowPnt(a);
    }
}

// The boxes are filled before the base class handles the event, so each showing starts from the
// current point and not from the previous contents.
void Tcfdig3::showEvent(QShowEvent *event)
{
    pttchanged = false;
    FormActivate();
    QDialog::showEvent(event);
}

// Both pointers are borrowed for one showing and have to be set again before the next. Once they
// are null, ShowPointInfo leaves the element text empty and StepClick draws no arrow.
void Tcfdig3::hideEvent(QHideEvent *event)
{
    ptt = nullptr;
    mm = nullptr;
    QDialog::hideEvent(event);
}

// Made on the first call and without a parent, so no window deletes it. The post routine does so
// when the application object goes down, as a widget must not outlive it, and the cleared pointer
// keeps a later call from returning a deleted dialog.
Tcfdig3 &cfdig3()
{
    static Tcfdig3 *instance = nullptr;
    if (!instance) {
        instance = new Tcfdig3();
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}
