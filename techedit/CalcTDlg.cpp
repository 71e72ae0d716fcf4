/*
 * Shows the numbered values A1 to A20 that make up one operation's time and keeps their boxes in
 * step with engine_, which does the arithmetic. The caller fills curop before opening; showing the
 * window loads it into the engine. Each keystroke goes to the engine, whose texts are then written
 * back to the other boxes, and the technique dialogs feed A5 to A7 the same way. OK closes with 1
 * and leaves the result in curop. Cancel closes with 2 and may leave curop with techniques already
 * changed, so curop is to be read only after 1.
 */
#include "CalcTDlg.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dt_time.h"
#include "dt_windows.h"
#include "f_timesteps.h"
#include "f_timesteps3.h"

#include <QGridLayout>

#include <algorithm>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace
{
// k is the number in "A<k>" and also the index into boxes_, labels_ and the engine's arrays; key
// names the language text and text is the built-in wording.
struct ValueLabel {
    int32_t k;
    const char *key;
    const char16_t *text;
};

// Label of each value, in the order of the form.
const ValueLabel valueLabels[] = {
    {1, "T1411", u"Скорость машины см/мин"},
    {2, "T1412", u"Длина участков разгона и торможения см"},
    {3, "T1414", u"Коэффициент участков разгона и торможения"},
    {10, "T1417", u"Средний коэффицент сложности шва"},
    {11, "T1419", u"Увеличение за счет сложности ткани %"},
    {4, "T1416", u"Машинное время"},
    {5, "T1439", u"Проверка качества и вспомогательные элементы"},
    {6, "T1422", u"Промежуточный "},
    {7, "T1424", u"Выходной "},
    {8, "T1430", u"На перехваты"},
    {16, "T1433", u"перехватов"},
    {17, "T1434", u"сложности ткани"},
    {9, "T1427", u"На закрепки"},
    {14, "T1428", u"На цепочки"},
    {15, "T1435", u"коэффициент "},
    {13, "T1426", u"Подготовительно-заключительное "},
    {12, "T1431", u"Дополнительное время "},
    {18, "T1440", u"Расчетное время "},
    {20, "T1442", u"Коэффициенты сложности изделия"},
    {19, "T1441", u"Полное время "},
};

// The formulas printed beside the values they give.
QString FormulaOf(int32_t k)
{
    // These strings are only displayed; nothing is calculated from them, so they have to be kept
    // in agreement with the engine by hand.
    switch (k) {
    case 4:
        // With Li=100, A2=20, A1=200 and A3=0.5, L = 80/200 + 20/100 = 0.6 minutes; A10=1 and
        // A11=10 then give A4 = 0.6 * 1.1 * 60 = 39.6 seconds.
        return QStringLiteral("L=(Li-A2)/A1 + (A2/(A1*A3))   A4= L * A10 * (1 + 0.01*A11) * 60");
    case 8:
        return QStringLiteral("A8=  Li*A16*A17");
    case 13:
        // A13 is a share of a sum that includes the machine time A4, while A12 leaves A4 out until
        // A18 adds it. With A4=40, the other items 20 together and A15=0.05: A13=3, A12=23,
        // A18=63, and A20=1.1 makes the full time 69.3.
        return QStringLiteral("A13= (A4+A5+A6+A7+A8+A9+A14)*A15");
    case 12:
        return QStringLiteral("A12= A5+A6+A7+A8+A9+A14+A13");
    case 18:
        return QStringLiteral("A18= A12+A4");
    case 19:
        return QStringLiteral("A18*A20");
    default:
        return QString();
    }
}

QPointer<TCalcTDlgx> calcDialog;
} // namespace

TCalcTDlgx::TCalcTDlgx(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("CalcTDlgx"));
    setWindowTitle(Tech("T1410", u"Расчет времени выполнения"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;

    int32_t row = 0;
    const auto heading = [&](const char *key, const char16_t *text) {
        auto *label = new QLabel(Tech(key, text), this);
        grid->addWidget(label, row++, 0, 1, 4);
        return label;
    };
    for (const ValueLabel &v : valueLabels) {
        if (v.k == 5)
            heading("T1423", u"ВРЕМЯ НА КОНТРОЛЬ и элементы ");
        if (v.k == 8)
            heading("T1429", u"ВРЕМЯ НА ДЕЙСТВИЯ");
        // Value 16 has to precede 17 in valueLabels: the name given to box 17 below reads this
        // heading, which is null until now.
        if (v.k == 16)
            regripHeading_ = heading("T1432", u"Коэффициенты");
        auto *label = new QLabel(Tech(v.key, v.text), this);
        label->setObjectName(QStringLiteral("LabelA%1").arg(v.k));
        labels_[v.k] = label;
        auto *name = new QLabel(QStringLiteral("A%1").arg(v.k), this);
        QLineEdit *box = new TNumberEdit(0, TCalcTEngine::High(v.k), TNumberEdit::Real, this);
        box->setObjectName(QStringLiteral("EditA%1").arg(v.k));
        // A coefficient multiplies what it weighs, and the machine time is worked out from the speed: left
        // out either would be no 0 but the time's loss.
        if (v.k == 1 || v.k == 3 || v.k == 10 || v.k == 17 || v.k == 20)
            MarkRequired(box,
                         (v.k == 17 ? regripHeading_->text() + QLatin1Char(' ') : QString()) + label->text());
        boxes_[v.k] = box;
        grid->addWidget(label, row, 0);
        grid->addWidget(name, row, 1);
        grid->addWidget(box, row, 2);
        grid->addWidget(new QLabel(FormulaOf(v.k), this), row, 3);
        // A18 and A19 are results. Being read-only, they are also passed over when OKBtnClick
        // collects the boxes.
        if (v.k == 18 || v.k == 19) {
            box->setReadOnly(true);
        } else {
            const int32_t k = v.k;
            // textEdited comes only from the user's typing, not from setText, so ShowTexts can
            // rewrite the boxes without calling BoxEdited again.
            connect(box, &QLineEdit::textEdited, this, [this, k] { BoxEdited(k); });
        }
        if (v.k >= 5 && v.k <= 7) {
            auto *steps = new QPushButton(QStringLiteral("..."), this);
            steps->setObjectName(QStringLiteral("StepsBtnA%1").arg(v.k));
            // The three tool tips have consecutive keys: A5 takes T1436, A6 T1437 and A7 T1438.
            steps->setToolTip(TechMsg(QStringLiteral("T%1").arg(1436 + v.k - 5), QStringLiteral("Приемы")));
            const int32_t k = v.k;
            connect(steps, &QPushButton::clicked, this, [this, k] { StepsBtnClick(k); });
            grid->addWidget(steps, row, 4);
        }
        // The total seam length is no numbered value, so it gets a row of its own; the increment
        // at the end of the loop then steps past it.
        if (v.k == 11) {
            ++row;
            grid->addWidget(new QLabel(Tech("T1421", u"Общая длина швов см"), this), row, 0);
            grid->addWidget(new QLabel(QStringLiteral("Li"), this), row, 1);
            lengthLabel_ = new QLabel(this);
            lengthLabel_->setObjectName(QStringLiteral("LabelLen"));
            grid->addWidget(lengthLabel_, row, 2);
        }
        if (v.k == 12) {
            ++row;
            unitLabel_ = new QLabel(this);
            unitLabel_->setObjectName(QStringLiteral("LabelUnit"));
            grid->addWidget(unitLabel_, row, 0, 1, 3);
        }
        ++row;
    }
    // The caption of A13 is joined from two language texts, which can be done only once the loop
    // has made its label.
    labels_[13]->setText(labels_[13]->text() + Tech("T1425", u"время "));

    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(Tech("T1444", u"Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(ScrollingBody(this, grid));
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
}

void TCalcTDlgx::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every opening works on the operation just handed over; a window manager's re-show is no opening.
    if (!event->spontaneous())
        ShowOpTime();
}

void TCalcTDlgx::ShowOpTime()
{
    setWindowTitle(Tech("T1410", u"Расчет времени выполнения"));
    const uint8_t unit = CurOps ? CurOps->TimeUnit : TimeUnitSeconds;
    unitLabel_->setText(ColonText(TechMsg(QStringLiteral("T1402"), QStringLiteral("Единица времени"))) +
                        GetTimeUnitCaption(unit));
    // Taken before a technique dialog can change curop, so that OKBtnClick can return the
    // operation exactly as received.
    opened_ = curop;
    edited_ = false;
    engine_.Load(curop, CurMach);
    const bool regrips = TechSet2[12];
    for (int32_t k : {16, 17}) {
        // Disabling does more than grey the box: OKBtnClick takes nothing from a disabled one.
        boxes_[k]->setEnabled(regrips);
        labels_[k]->setEnabled(regrips);
    }
    regripHeading_->setEnabled(regrips);
    // No value has number 0, so no box is left out of the refresh.
    ShowTexts(0);
}

void TCalcTDlgx::ShowTexts(int32_t except)
{
    for (int32_t k = 1; k <= TCalcTEngine::Count; ++k) {
        if (k == except)
            continue;
        // setText moves the caret and drops the selection even for equal text, so unchanged boxes
        // are left alone.
        if (boxes_[k]->text() != engine_.Text[k])
            boxes_[k]->setText(engine_.Text[k]);
        // A figure worked out beyond what may be typed (a machine time of a slow machine) is taken back as
        // it is shown, not held to the range with a word.
        float shown = 0;
        // Both the shown text and the exact value count, since rounding can go either way: 1200.46
        // shown as 1200.5 needs a limit of 1200.5, and 1200.04 shown as 1200.0 needs 1200.04. The
        // limit starts from High(k) each time, so it shrinks again with the figure.
        if (auto *box = qobject_cast<TNumberEdit *>(boxes_[k]); box && TextToSingle(engine_.Text[k], shown))
            box->SetRange(0, std::max({double(TCalcTEngine::High(k)), double(shown), double(engine_.A[k])}));
    }
    lengthLabel_->setText(engine_.LengthText);
}

void TCalcTDlgx::BoxEdited(int32_t k)
{
    engine_.Typed(k, boxes_[k]->text());
    // The box being typed into keeps what was typed.
    ShowTexts(k);
}

void TCalcTDlgx::StepsBtnClick(int32_t k)
{
    // Switch 16 takes the quality check from the operation's own techniques instead of the time steps.
    if (k == 5 && TechSet2[16]) {
        TTimeSteps3Dlg &dialog = TimeSteps3Dialog(this);
        // The dialog works on its own copy of the techniques, and curop receives them only after
        // OK.
        dialog.dopt = curop.OpDopTimex;
        if (dialog.exec() != mrOk)
            return;
        curop.OpDopTimex = dialog.dopt;
        // Other techniques can add up to the same time, which comparing values alone might miss;
        // the flag makes OK store them even so.
        edited_ = true;
        engine_.SetValue(5, RoundToDecimals(dialog.CommonTime, WorkInfo.APt1), TCalcTEngine::ShortestText);
    } else {
        TTimeStepsDlg &dialog = TimeStepsDialog(this);
        if (dialog.exec() != mrOk)
            return;
        edited_ = true;
        engine_.SetValue(k, dialog.SymTime, 2);
    }
    ShowTexts(0);
}

void TCalcTDlgx::reject()
{
    // QDialog's own reject would close with 0, while callers get the same 2 here as from the
    // Cancel button.
    done(2);
}

void TCalcTDlgx::OKBtnClick()
{
    if (!TakeNumbers(*this))
        return;
    // A number held to its box's range is taken as if typed so, and an emptied box as 0.
    for (int32_t k = 1; k <= TCalcTEngine::Count; ++k) {
        QLineEdit *box = boxes_[k];
        // Text equal to the engine's was already taken while typing; what remains is a box whose
        // content changed without a keystroke, such as a number held to its range.
        if (box->isReadOnly() || !box->isEnabled() || box->text() == engine_.Text[k])
            continue;
        engine_.Typed(k, TrimStr(box->text()).isEmpty() ? QStringLiteral("0") : box->text());
        ShowTexts(0);
    }
    // Only a change made here changes the operation's times: opened and confirmed, or with every figure
    // typed back, it comes back as it came.
    if (!edited_ && !engine_.Changed()) {
        // Copying the operation back also undoes whatever a trip through the engine's rounded
        // texts could have altered.
        curop = opened_;
        done(1);
        return;
    }
    // Only on this path do the engine's figures reach curop.
    engine_.Store(curop, CurMach);
    done(1);
}

TCalcTDlgx &CalcTimeDialog(QWidget *owner)
{
    // The owner counts only when the window is made; later calls return the same window with its
    // last curop, so the caller has to fill curop anew before each opening.
    if (!calcDialog)
        calcDialog = new TCalcTDlgx(owner);
    return *calcDialog;
}
