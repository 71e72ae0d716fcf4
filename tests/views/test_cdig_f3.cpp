// The point attribute dialog: which controls may change what, and what OK, "Удалить" and the stepping do to
// a small piece.
#include "krv_test.h"

#include "../pattern/det_fixture.h"

#include "cdig_f3.h"
#include "d_Common.h"
#include "d_msg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

class Cdig3Test : public KrvTest
{
protected:
    // A 40 x 40 square (points 1..4, 5 closing it), an inner line of three points (6..8) and a drill point
    // (9).
    void SetUp() override
    {
        KrvTest::SetUp();
        d = RectDet(20, 20);
        AddInnerLine(*d, {{0, 0}, {5, 0}, {10, 0}});
        AddInnerLine(*d, {{-5, -5}});
    }
    Tcfdig3 &Open(int32_t p, bool readonly = false)
    {
        Tcfdig3 &dlg = cfdig3();
        dlg.d0 = d.get();
        dlg.p = p;
        dlg.readonly = readonly;
        dlg.prototype = false;
        dlg.FormActivate();
        return dlg;
    }
    template <typename T> T *Child(const char *name)
    {
        T *c = cfdig3().findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QCheckBox *Box(const char *name) { return Child<QCheckBox>(name); }
    void Ok() { Child<QPushButton>("OKBtn")->click(); }

    std::unique_ptr<DetRec> d;
};

TEST_F(Cdig3Test, WhichControlsAPointEnables)
{
    ASSERT_EQ(d->npoint, 5);
    struct Case {
        const char *name;
        int32_t p;
        bool readonly;
        std::function<void()> prepare;
        bool first, firstChecked, z, o, k;
    } cases[] = {
        {"point 1", 1, false, [] {}, false, true, false, false, false},
        {"the closing point counts as point 1", 5, false, [] {}, false, true, false, false, false},
        {"a contour point", 2, false, [] {}, true, false, false, false, false},
        {"a notch may be non-mirror", 2, false, [&] { SetBitW(d->p[2].t, ptNotch); }, true, false, true,
         false, false},
        {"an inner point", 7, false, [] {}, false, false, true, true, true},
        {"an invisible inner point cannot be cut", 7, false, [&] { SetInvisiblePoint(d->p[7], true); }, false,
         false, true, true, false},
        {"read-only", 7, true, [] {}, false, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.prepare();
        Open(c.p, c.readonly);
        EXPECT_EQ(Box("CheckBox4")->isEnabled(), c.first);
        EXPECT_EQ(Box("CheckBox4")->isChecked(), c.firstChecked);
        EXPECT_EQ(Box("CheckBox6")->isEnabled(), c.z);
        EXPECT_EQ(Box("CheckBox7")->isEnabled(), c.o);
        EXPECT_EQ(Box("CheckBox5")->isEnabled(), c.k);
        EXPECT_EQ(Box("CheckBox1")->isEnabled(), !c.readonly);
        EXPECT_EQ(Child<QLineEdit>("Edit1")->isReadOnly(), c.readonly);
        EXPECT_EQ(Box("CheckBox9")->isVisibleTo(&cfdig3()), !c.readonly);
        EXPECT_EQ(Child<QPushButton>("DeleteBtn")->isEnabled(), !c.readonly);
    }
    // A drill point's K is labelled as a drill, twice with N.
    Open(9);
    EXPECT_EQ(Child<QLabel>("LabelK")->text(), PatternMsg(QStringLiteral("dg14x"), QStringLiteral("drill")));
    Box("CheckBox2")->click();
    EXPECT_TRUE(Child<QLabel>("LabelK")->text().endsWith(QStringLiteral(" (2) ")));
}

TEST_F(Cdig3Test, OkStoresCoordinatesFlagsAndTheFirstPoint)
{
    // A coordinate past the bound is held to it and shown so.
    d->p[2].t = 0;
    Tcfdig3 &dlg = Open(2);
    Child<QLineEdit>("Edit1")->setText(QStringLiteral("200000"));
    Box("CheckBox1")->click();
    EXPECT_TRUE(Box("CheckBox3")->isChecked()) << "constructive copies to spline";
    Ok();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_FLOAT_EQ(d->p[2].x, 100000);
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("100000"));
    EXPECT_TRUE(TestBitW(d->p[2].t, 0));
    EXPECT_TRUE(TestBitW(d->p[2].t, 1));

    // "Shift piece" asks the caller to move the piece; the point stays.
    SetUp();
    const float x3 = d->p[3].x;
    Open(3);
    Box("CheckBox9")->setChecked(true);
    Child<QLineEdit>("Edit1")->setText(QString::number(x3 + 10));
    Ok();
    EXPECT_FLOAT_EQ(dlg.dx, 10);
    EXPECT_FLOAT_EQ(dlg.dy, 0);
    EXPECT_FLOAT_EQ(d->p[3].x, x3);

    // "1-я точка" turns the contour to start at the point.
    const detpoint third = d->p[3];
    Open(3);
    Box("CheckBox4")->setChecked(true);
    Ok();
    EXPECT_FLOAT_EQ(d->p[1].x, third.x);
    EXPECT_FLOAT_EQ(d->p[1].y, third.y);
    EXPECT_TRUE(IsContourClosed(*d));
}

// Boxes left as they were shown keep the point's coordinates whole (the box shows four decimals at most), and
// "Shift piece" with them asks for no shift.
TEST_F(Cdig3Test, CoordinatesLeftAsShownAreKeptWhole)
{
    d->p[2].x = 400.37475586f;
    d->p[2].y = -12.3456789f;
    Tcfdig3 &dlg = Open(2);
    EXPECT_EQ(Child<QLineEdit>("Edit1")->text(), QStringLiteral("400.3748"));
    Ok();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(d->p[2].x, 400.37475586f);
    EXPECT_EQ(d->p[2].y, -12.3456789f);

    Open(2);
    Box("CheckBox9")->setChecked(true);
    Ok();
    EXPECT_EQ(dlg.dx, 0.0f);
    EXPECT_EQ(dlg.dy, 0.0f);

    // A box typed into takes what was typed.
    Open(2);
    Box("CheckBox9")->setChecked(false);
    Child<QLineEdit>("Edit2")->setText(QStringLiteral("-12.3"));
    Ok();
    EXPECT_EQ(d->p[2].x, 400.37475586f);
    EXPECT_FLOAT_EQ(d->p[2].y, -12.3f);
}

TEST_F(Cdig3Test, CutIsWrittenToTheLineOnlyWhenChanged)
{
    for (int32_t k = 6; k <= 8; ++k)
        d->p[k].at = 2;
    Open(7);
    Ok();
    for (int32_t k = 6; k <= 8; ++k) {
        EXPECT_EQ(d->p[k].at, 2) << "an untouched K keeps the anchors, point " << k;
        EXPECT_FALSE(TestBitW(d->p[k].t, ptCut));
    }
    Open(7);
    Box("CheckBox5")->click();
    Ok();
    for (int32_t k = 6; k <= 8; ++k) {
        EXPECT_EQ(d->p[k].at, 0) << "point " << k;
        EXPECT_TRUE(TestBitW(d->p[k].t, ptCut));
    }
    // Making the line invisible takes K away, so the cut stays as it was.
    Open(6);
    Box("CheckBox7")->click();
    EXPECT_FALSE(Box("CheckBox5")->isEnabled());
    Ok();
    for (int32_t k = 6; k <= 8; ++k) {
        EXPECT_TRUE(IsInvisiblePoint(d->p[k])) << "point " << k;
        EXPECT_TRUE(TestBitW(d->p[k].t, ptCut));
    }
    EXPECT_FALSE(IsInvisiblePoint(d->p[9])) << "another line";
}

TEST_F(Cdig3Test, DeleteKeepsMoreThanFourContourPoints)
{
    Tcfdig3 &dlg = Open(2);
    Child<QPushButton>("DeleteBtn")->click();
    EXPECT_EQ(dlg.result(), mrOk);
    EXPECT_EQ(d->npoint, 5) << "a square keeps its corners";
    d = DetWithContour({{0, 0}, {40, 0}, {50, 20}, {20, 40}, {-10, 20}});
    AddInnerLine(*d, {{5, 5}});
    ASSERT_EQ(d->npoint, 6);
    Open(2);
    Child<QPushButton>("DeleteBtn")->click();
    EXPECT_EQ(d->npoint, 5);
    EXPECT_EQ(d->inrpoint, 1);
    Open(6);
    Child<QPushButton>("DeleteBtn")->click();
    EXPECT_EQ(d->inrpoint, 0) << "an inner point goes in any case";
}

TEST_F(Cdig3Test, SteppingWrapsToPointsWithAnIdentifier)
{
    SetPointIds(d->p[2], QStringLiteral("A"));
    SetPointIds(d->p[8], QStringLiteral("B"));
    Tcfdig3 &dlg = Open(8);
    Child<QPushButton>("NextBtn")->click();
    EXPECT_EQ(dlg.p, 2) << "past the last point round to the first";
    Child<QPushButton>("PrevBtn")->click();
    EXPECT_EQ(dlg.p, 8);
    EXPECT_EQ(Child<QLineEdit>("Edit3")->text(), QStringLiteral("B"));
    // No other identified point: back at the same one.
    d->p[2].ids.clear();
    Child<QPushButton>("NextBtn")->click();
    EXPECT_EQ(dlg.p, 8);
}

// The prototype's AR and RMA, held in hundredths in 16 bits: a text that is no number is refused with the
// point as it was, and a number past the 16 bits is taken at the limit the box then shows.
TEST_F(Cdig3Test, PrototypeValuesRefuseWhatIsNoNumber)
{
    SetPointIds(d->p[2], QStringLiteral("A"));
    d->p[2].ar = 150;
    Tcfdig3 &dlg = Open(2);
    dlg.prototype = true;
    dlg.FormActivate();
    dlg.show();
    auto *ar = Child<QLineEdit>("Edit4");
    auto *rma = Child<QLineEdit>("Edit5");
    EXPECT_EQ(ar->text(), QStringLiteral("1.5"));
    ar->setText(QStringLiteral("1x"));
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("1x"));
    Ok();
    Dialogs().CheckAllUsed();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(d->p[2].ar, 150);
    // Stepping to the next point does not take it either.
    Dialogs().ExpectBox(TMsgKind::Warning, TMsgButton::Ok, QStringLiteral("1x"));
    Child<QPushButton>("NextBtn")->click();
    Dialogs().CheckAllUsed();
    EXPECT_EQ(dlg.p, 2);

    ar->setText(QStringLiteral("99999999999"));
    rma->setText(QStringLiteral("-5"));
    Ok();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(ar->text(), QStringLiteral("327.67"));
    EXPECT_EQ(d->p[2].ar, 32767);
    EXPECT_EQ(d->p[2].rma, -500);
}

TEST_F(Cdig3Test, ReadOnlyCancelLeavesThePiece)
{
    d->p[2].x = 20.123456f;
    const detpoint before = d->p[2];
    Tcfdig3 &dlg = Open(2, true);
    Child<QPushButton>("CancelBtn")->click();
    EXPECT_EQ(dlg.result(), mrCancel);
    EXPECT_EQ(d->p[2].x, before.x);
    EXPECT_EQ(d->p[2].t, before.t);
}

} // namespace
