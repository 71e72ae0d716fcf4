/*
 * Edits one TAutoDivision record, *d_, through grids, boxes and sliders, and runs the automatic
 * division over CurOps with it. Each showing reloads the record and fills the controls from it;
 * later edits flow back through the change handlers, and the calculation and save commands read
 * the boxes again through TakeBoxes. filling_ separates the two directions: while it is set, the
 * code itself is writing controls and the handlers that test it store nothing. The check boxes'
 * settings live outside the record, in TechSet2 and GlobalCalc. The dialog ends with 1 for
 * accepted and 2 for cancelled.
 */
#include "Log2Dlg.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dl_params.h"
#include "dn_globl.h"
#include "dt_ops.h"
#include "dt_tchfile.h"
#include "dt_techset.h"
#include "f_log1info.h"
#include "f_selparts.h"
#include "p_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace
{
// Becomes null when the dialog is deleted, for instance along with its owner, so the next
// Log1Dialog call makes a new one.
QPointer<TLog1Dialog> instance;

// Positions in TechSet2 that three of the check boxes show and set.
constexpr std::size_t SwitchDoubling = 19;
constexpr std::size_t SwitchKindMatrix = 20;
constexpr std::size_t SwitchTypeMatrix = 21;

// Column letters of the kinds and of the sections, in the interface's language; kind 6 has no letter of its
// own and is "X" in every language.
QString KindHead(int32_t k)
{
    // k counts from 0 but the letters are asked for from 1, so k = 0 takes letter 1.
    return u"  "_s + (k < KindX ? GetWorkKindLetter(k + 1) : u"X"_s);
}
QString TypeHead(int32_t i)
{
    return u"  "_s + GetOpTypeLetter(i + 1);
}
// The production sections of the operation types, with the section codes they stand for.
QString SectionName(int32_t i)
{
    // i must be 0..7, since it indexes the names unchecked; the message keys run beside it, from
    // T9382 for 0 to T9389 for 7.
    static const std::array<const char16_t *, 8> names{u"Подг.  З1", u"Заг.   З2", u"Монтаж М1",
                                                       u"Отд.   М2", u"ВТО    З3", u"Форм.  З4",
                                                       u"Утюж.  М3", u"Хран.  М4"};
    return TechMsg(u"T%1"_s.arg(9382 + i), QString::fromUtf16(names[std::size_t(i)]));
}

QString Msg(const char *key, const QString &deflt)
{
    return TechMsg(QString::fromLatin1(key), deflt);
}

// A whole number within low..high typed into a cell: in range it is taken; beyond it, or a text that is no
// number, the value stays as it was, said in a word. The cells hold workers and weights, which may be none:
// an empty cell is 0.
bool TypedCellNumber(const QString &text, int32_t low, int32_t high, int32_t &value,
                     const QString &requiredCaption = QString())
{
    int32_t v = 0;
    // Only a caller that passes a caption has an empty cell refused: the workers row does, the
    // weight matrices do not, so clearing a weight stores 0.
    if (text.trimmed().isEmpty() && !requiredCaption.isEmpty()) {
        WarnEmptyRequired(requiredCaption);
        return false;
    }
    if (text.trimmed().isEmpty())
        v = 0;
    else if (!TextToInt(text.trimmed(), v)) {
        WarnNoNumber(text);
        return false;
    }
    // A number out of range is refused, not cut to the nearest limit: with 0..10 and a value of 3,
    // a typed 12 leaves 3 and returns false.
    if (v < low || v > high) {
        WarnNumberClamped(text, QString::number(low), QString::number(high), QString::number(value));
        return false;
    }
    value = v;
    return true;
}
} // namespace

// The owner counts only in the call that makes the dialog; later calls return the same one under
// its first owner.
TLog1Dialog &Log1Dialog(QWidget *owner)
{
    if (!instance)
        instance = new TLog1Dialog(owner);
    return *instance;
}

TLog1Dialog::TLog1Dialog(QWidget *owner) : QDialog(owner), d_(std::make_unique<TAutoDivision>())
{
    setObjectName(QStringLiteral("Log1Dialog"));
    setWindowTitle(Msg("T9390", u"Автоматическое разделение труда"_s));
    InitAutoDivision(*d_);

    const auto edit = [this](const char *name, bool readOnly = false) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setMaximumWidth(70);
        return e;
    };
    const auto check = [this](const char *name, const char *key, const QString &text) {
        auto *c = new QCheckBox(Msg(key, text), this);
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    const auto button = [this](const char *name, const char *key, const QString &text) {
        auto *b = new QPushButton(Msg(key, text), this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a box
        // would then press one of them. With this off, Enter only finishes the edit.
        b->setAutoDefault(false);
        return b;
    };
    const auto slider = [this](const char *name) {
        auto *s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(1, 19);
        return s;
    };

    // Rows 0 to 2 hold seconds, takts and kind letters, row 3 the workers, rows 4 to 9 the kind
    // matrix. The fill methods and Grid1Changed rely on these offsets: kind k is column k + 1, and
    // matrix row r is grid row r + 4.
    StringGrid1 = new QTableWidget(10, 8, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    SetGridFixed(StringGrid1, 3, 1);
    StringGrid1->setColumnWidth(0, 120);
    for (int c = 1; c < 8; ++c)
        StringGrid1->setColumnWidth(c, 54);
    for (int r = 1; r < 10; ++r)
        StringGrid1->setRowHeight(r, 16);
    StringGrid2 = new QTableWidget(9, 9, this);
    StringGrid2->setObjectName(QStringLiteral("StringGrid2"));
    SetGridFixed(StringGrid2, 1, 1);
    StringGrid2->setColumnWidth(0, 75);
    for (int c = 1; c < 9; ++c)
        StringGrid2->setColumnWidth(c, 54);
    // Rows as low as those of the first grid, so that the whole matrix shows without scrolling.
    for (int r = 1; r < 9; ++r)
        StringGrid2->setRowHeight(r, 16);
    // The section names are wider than 75 pixels in some languages and fonts: they are shown whole.
    int32_t names = 0;
    // The 12 pixels are room around the text: a widest name of 90 gives a column of 102, while
    // names up to 63 keep the 75.
    for (int32_t i = 0; i <= 7; ++i)
        names = std::max(names, StringGrid2->fontMetrics().horizontalAdvance(SectionName(i)) + 12);
    StringGrid2->setColumnWidth(0, std::max(75, names));
    // Both grids as high as their rows, so that neither needs scrolling.
    for (QTableWidget *grid : {StringGrid1, StringGrid2}) {
        grid->horizontalHeader()->hide();
        grid->verticalHeader()->hide();
        grid->setRowHeight(0, 20);
        // The row heights must be set before this sum. With the heights asked for, the first grid
        // comes to 20 + 9 * 16 = 164 pixels and the second to 20 + 8 * 16 = 148, each plus its
        // frame.
        int32_t height = 2 * grid->frameWidth();
        for (int r = 0; r < grid->rowCount(); ++r)
            height += grid->rowHeight(r);
        grid->setFixedHeight(height);
    }

    ProcTaktEdit = edit("ProcTaktEdit", true);
    PlusEdit = edit("PlusEdit");
    MinusEdit = edit("MinusEdit");
    ForvardEdit = edit("ForvardEdit");
    NTypeOrgEdit = edit("NTypeOrgEdit");
    NTypeOrgPOEdit = edit("NTypeOrgPOEdit");
    NumCirEdit = edit("NumCirEdit");
    TmEdit = edit("TmEdit", true);
    Mx1Edit = edit("Mx1Edit", true);
    Mx2Edit = edit("Mx2Edit", true);
    TrackBarTm = slider("TrackBarTm");
    TrackBarMx1 = slider("TrackBarMx1");
    TrackBarMx2 = slider("TrackBarMx2");
    GlobalCalcBox = check("GlobalCalcBox", "T9400", u"Расчет по такту процесса"_s);
    DoublingBox = check("DoublingBox", "T9401", u"Сдваивать операции"_s);
    KindMatrixBox = check("KindMatrixBox", "T9402", u"Использовать матрицу видов операций"_s);
    TypeMatrixBox = check("TypeMatrixBox", "T9403", u"Использовать матрицу  разделения работ"_s);
    CalcBtn = button("CalcBtn", "T9404", u"Расчет"_s);
    SaveBtn = button("SaveBtn", "T9405", u"Запись параметров"_s);
    InfoBtn = button("InfoBtn", "T9406", u"Информация"_s);
    SelectPartsBtn = button("SelectPartsBtn", "T9407", u"Выбрать участки"_s);
    OKBtn = button("OKBtn", "T9408", u"OK"_s);
    CancelBtn = button("CancelBtn", "T9409", u"Отмена"_s);

    auto *takt = new QHBoxLayout;
    // The time of the six kinds over the workers asked for them: not the process takt of the technology.
    auto *taktLabel = new QLabel(Msg("T9395", u"Такт по видам работ сек"_s), this);
    taktLabel->setObjectName(u"ProcTaktLabel"_s);
    takt->addWidget(taktLabel);
    takt->addWidget(ProcTaktEdit);
    takt->addWidget(new QLabel(u"+"_s, this));
    takt->addWidget(PlusEdit);
    takt->addWidget(new QLabel(u"-"_s, this));
    takt->addWidget(MinusEdit);
    takt->addStretch();

    auto *options = new QGridLayout;
    const std::array<std::pair<const char *, QString>, 4> optionTexts{{
        {"T9396", u"Число просматриваемых операций"_s},
        {"T9397", u"Число типов в орг. операции"_s},
        {"T9398", u"Число секций в орг. операции"_s},
        {"T9399", u"Число проходов алгоритма"_s},
    }};
    const std::array<QLineEdit *, 4> optionBoxes{ForvardEdit, NTypeOrgEdit, NTypeOrgPOEdit, NumCirEdit};
    for (int i = 0; i < 4; ++i) {
        options->addWidget(
            new QLabel(Msg(optionTexts[std::size_t(i)].first, optionTexts[std::size_t(i)].second), this), i,
            0);
        options->addWidget(optionBoxes[std::size_t(i)], i, 1);
    }
    const std::array<std::pair<QSlider *, QLineEdit *>, 3> weights{
        {{TrackBarTm, TmEdit}, {TrackBarMx1, Mx1Edit}, {TrackBarMx2, Mx2Edit}}};
    const std::array<QString, 3> weightNames{u"Tm"_s, u"Mx1"_s, u"Mx2"_s};
    for (int i = 0; i < 3; ++i) {
        options->addWidget(new QLabel(weightNames[std::size_t(i)], this), i, 2);
        options->addWidget(weights[std::size_t(i)].first, i, 3);
        options->addWidget(weights[std::size_t(i)].second, i, 4);
    }
    auto *checks = new QVBoxLayout;
    for (QCheckBox *c : {GlobalCalcBox, DoublingBox, KindMatrixBox, TypeMatrixBox})
        checks->addWidget(c);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {CalcBtn, SaveBtn, InfoBtn, SelectPartsBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid1);
    layout->addLayout(takt);
    layout->addLayout(options);
    layout->addLayout(checks);
    layout->addWidget(StringGrid2);
    layout->addLayout(buttons);
    resize(660, sizeHint().height());

    connect(StringGrid1, &QTableWidget::cellChanged, this, &TLog1Dialog::Grid1Changed);
    connect(StringGrid2, &QTableWidget::cellChanged, this, &TLog1Dialog::Grid2Changed);
    // A box left takes what it holds without a word: "Расчет", "Запись параметров" and OK say it once.
    connect(PlusEdit, &QLineEdit::editingFinished, this,
            [this] { TakePercent(PlusEdit, d_->DeltaTakt.PlusTakt, 150, true); });
    connect(MinusEdit, &QLineEdit::editingFinished, this,
            [this] { TakePercent(MinusEdit, d_->DeltaTakt.MinusTakt, 99, true); });
    // Leaving one of these four boxes reads them all, and the two tolerances with them, because
    // TakeBoxes replaces the options as a whole.
    for (QLineEdit *box : optionBoxes)
        connect(box, &QLineEdit::editingFinished, this, [this] {
            const TQuietNumbers quiet;
            TakeBoxes();
        });
    // These pointers stay good because d_ is made once in the constructor and its record is
    // afterwards refilled in place; giving d_ a new record would leave the slider handlers writing
    // to freed memory.
    const std::array<int32_t *, 3> koefs{&d_->Calc1Options.KoefTime, &d_->Calc1Options.KoefMx1,
                                         &d_->Calc1Options.KoefMx2};
    // The arrays are captured by value, since they are locals of the constructor and the handlers
    // run long after it. The box follows the slider even during filling; only the option is
    // guarded.
    for (std::size_t i = 0; i < 3; ++i)
        connect(weights[i].first, &QSlider::valueChanged, this, [this, i, koefs, weights](int v) {
            weights[i].second->setText(QString::number(v));
            if (!filling_)
                *koefs[i] = v;
        });
    // This one needs no filling_ test: FormShow sets the box from GlobalCalc itself, so the
    // handler stores the value already there.
    connect(GlobalCalcBox, &QCheckBox::toggled, this, [this](bool on) { GlobalCalc = on; });
    const std::array<std::pair<QCheckBox *, std::size_t>, 3> switches{{{DoublingBox, SwitchDoubling},
                                                                       {KindMatrixBox, SwitchKindMatrix},
                                                                       {TypeMatrixBox, SwitchTypeMatrix}}};
    for (const auto &[box, n] : switches)
        connect(box, &QCheckBox::toggled, this, [this, n](bool on) {
            if (!filling_)
                TechSet2[n] = on;
        });
    connect(CalcBtn, &QPushButton::clicked, this, &TLog1Dialog::CalcClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TLog1Dialog::SaveClick);
    connect(InfoBtn, &QPushButton::clicked, this, &TLog1Dialog::InfoClick);
    connect(SelectPartsBtn, &QPushButton::clicked, this, &TLog1Dialog::SelectPartsClick);
    // OK and "Отмена" close at once with their result; only the close box and Escape go through
    // reject and its question.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(2); });
}

TLog1Dialog::~TLog1Dialog() = default;

void TLog1Dialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TLog1Dialog::hideEvent(QHideEvent *event)
{
    // chart_ is null when no chart was opened from here or it has been deleted since.
    if (chart_)
        chart_->close();
    QDialog::hideEvent(event);
}

void TLog1Dialog::reject()
{
    // The technology is built as a file again and compared byte for byte with the copy FormShow
    // took. Unchanged, or with none open, it closes as cancelled without asking. Otherwise answer
    // 0 closes with 1, answer 1 closes with 2, and answer 2 leaves the dialog open.
    const bool changed = CurOps && BuildTechFile(*CurOps) != shownDoc_;
    const int32_t answer = changed ? AskKeepDivisionChanges() : 1;
    if (answer != 2)
        done(answer == 0 ? 1 : 2);
}

// Writing a cell sets off cellChanged, so the fill methods raise filling_ before calling this;
// otherwise each figure they put in would be handled as if typed.
void TLog1Dialog::SetCell(QTableWidget *grid, int32_t col, int32_t row, const QString &text)
{
    SetGridCell(grid, col, row, text);
    // The fixed rows and columns are headings and figures, not fields.
    if (QTableWidgetItem *item = grid->item(row, col);
        item && (row < GridFixedRows(grid) || col < GridFixedCols(grid)))
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void TLog1Dialog::FormShow()
{
    // Taken anew at each showing, so that reject counts only the changes made since this one.
    shownDoc_ = CurOps ? BuildTechFile(*CurOps) : QByteArray();
    InitAutoDivision(*d_);
    LoadDivisionParams(*d_);
    if (CurOps)
        FillTypeOpRecs(*d_, *CurOps);
    // From here to the end the controls only display the record. Without the flag, setting a
    // slider or a switch would write back into the settings being shown.
    filling_ = true;
    FillGrid1();
    ShowTakts();
    const sops1 &o = d_->Calc1Options;
    PlusEdit->setText(KeptFloatText(d_->DeltaTakt.PlusTakt, 1, 4));
    MinusEdit->setText(KeptFloatText(d_->DeltaTakt.MinusTakt, 1, 4));
    ForvardEdit->setText(QString::number(o.NumberOpsForvard));
    NTypeOrgEdit->setText(QString::number(o.NTypeOrgOp));
    NTypeOrgPOEdit->setText(QString::number(o.NTypeOrgOpPO));
    NumCirEdit->setText(QString::number(o.NumCir));
    GlobalCalcBox->setChecked(GlobalCalc);
    DoublingBox->setChecked(TechSet2[SwitchDoubling]);
    KindMatrixBox->setChecked(TechSet2[SwitchKindMatrix]);
    TypeMatrixBox->setChecked(TechSet2[SwitchTypeMatrix]);
    FillGrid2();
    TrackBarTm->setValue(o.KoefTime);
    TrackBarMx1->setValue(o.KoefMx1);
    TrackBarMx2->setValue(o.KoefMx2);
    // A slider sends valueChanged only when its value moves. It starts at 1, the bottom of its
    // range, so an option of 1 on the first showing would leave its box empty without this loop.
    for (auto [bar, box] : {std::pair{TrackBarTm, TmEdit}, {TrackBarMx1, Mx1Edit}, {TrackBarMx2, Mx2Edit}})
        box->setText(QString::number(bar->value()));
    filling_ = false;
}

void TLog1Dialog::FillGrid1()
{
    // The earlier state is put back at the end, not simply cleared: FormShow calls this with the
    // flag already up and still has controls to fill afterwards.
    const bool was = filling_;
    filling_ = true;
    SetCell(StringGrid1, 0, 0, Msg("T9391", u"Время     сек"_s));
    SetCell(StringGrid1, 0, 1, Msg("T9392", u"Такт вида сек"_s));
    SetCell(StringGrid1, 0, 2, Msg("T9393", u"  Вид работ  "_s));
    SetCell(StringGrid1, 0, 3, Msg("T9394", u"Число рабочих"_s));
    for (int32_t k = 0; k <= 6; ++k) {
        SetCell(StringGrid1, k + 1, 0, FloatToFixed(d_->KindSeconds[std::size_t(k)], 6, 0));
        SetCell(StringGrid1, k + 1, 2, KindHead(k));
    }
    for (int32_t k = 0; k <= 5; ++k) {
        SetCell(StringGrid1, k + 1, 3, QString::number(d_->TypeOpRecs[std::size_t(k)].NumWrk));
        SetCell(StringGrid1, 0, k + 4, KindHead(k).trimmed().rightJustified(12));
        for (int32_t row = 4; row <= 9; ++row)
            SetCell(StringGrid1, k + 1, row,
                    QString::number(d_->MatrixT[std::size_t(k)][std::size_t(row - 4)]));
    }
    // The last column has a time and a letter but no workers, takt or weights, so its other cells
    // are blanked.
    for (int32_t row = 1; row <= 9; ++row)
        SetCell(StringGrid1, 7, row, row == 2 ? KindHead(KindX) : QString());
    filling_ = was;
}

void TLog1Dialog::FillGrid2()
{
    const bool was = filling_;
    filling_ = true;
    SetCell(StringGrid2, 0, 0, u"   /   "_s);
    // In MatrixPO the grid's column comes first and its row second, both less one: the cell in
    // column 2, row 5 is MatrixPO[1][4].
    for (int32_t i = 0; i <= 7; ++i) {
        SetCell(StringGrid2, i + 1, 0, TypeHead(i));
        SetCell(StringGrid2, 0, i + 1, SectionName(i));
        for (int32_t r = 0; r <= 7; ++r)
            SetCell(StringGrid2, i + 1, r + 1, QString::number(d_->MatrixPO[std::size_t(i)][std::size_t(r)]));
    }
    filling_ = was;
}

void TLog1Dialog::ShowTakts()
{
    const bool was = filling_;
    filling_ = true;
    // ProcTakt is worked out here from the current workers, so this must come before the box is
    // filled.
    ComputeTakts(*d_);
    for (int32_t k = 0; k <= 5; ++k) {
        // A kind with no workers shows 0, which also avoids dividing by zero; 600 seconds over 4
        // workers show 150.
        const int32_t workers = d_->TypeOpRecs[std::size_t(k)].NumWrk;
        SetCell(StringGrid1, k + 1, 1,
                FloatToFixed(workers < 1 ? 0.0 : d_->KindSeconds[std::size_t(k)] / workers, 6, 0));
    }
    // The takts are shown rounded from their seconds; the division works with the seconds themselves.
    ProcTaktEdit->setText(FloatToFixed(d_->ProcTakt, 7, 1));
    filling_ = was;
}

void TLog1Dialog::Grid1Changed(int row, int col)
{
    if (filling_ || row < 3 || col < 1)
        return;
    const QString text = GridCell(StringGrid1, col, row);
    // Column 7 takes no input below the headings, so anything typed there is wiped. The wipe may
    // call this handler again, but the cell is then empty and that call ends at once.
    if (col == 7) {
        if (!text.isEmpty())
            SetCell(StringGrid1, col, row, QString());
        return;
    }
    const bool was = filling_;
    filling_ = true;
    if (row == 3) {
        // A kind's takt is worked out from its workers: a cell emptied keeps them. A weight of 0 is a pair
        // that never shares a place.
        int32_t &workers = d_->TypeOpRecs[std::size_t(col - 1)].NumWrk;
        // The caption for an empty cell joins the kind's letter from row 2 and the row's heading
        // from column 0. The takts are worked out again only when the number was accepted.
        if (TypedCellNumber(text, 0, 100, workers,
                            TrimStr(GridCell(StringGrid1, col, 2)) + QStringLiteral(" — ") +
                                TrimStr(GridCell(StringGrid1, 0, 3))))
            ShowTakts();
        // Written back in either case: a refused entry gives way to the number kept, and an
        // accepted one loses stray spaces.
        SetCell(StringGrid1, col, row, QString::number(workers));
    } else {
        // Column first, as in FillGrid1: column 3, row 6 is MatrixT[2][2]. FillGrid1 then redraws
        // the weights from the record, so a refused entry disappears.
        int32_t &weight = d_->MatrixT[std::size_t(col - 1)][std::size_t(row - 4)];
        TypedCellNumber(text, 0, 10, weight);
        filling_ = was;
        FillGrid1();
    }
    filling_ = was;
}

void TLog1Dialog::Grid2Changed(int row, int col)
{
    if (filling_ || row < 1 || col < 1)
        return;
    int32_t &weight = d_->MatrixPO[std::size_t(col - 1)][std::size_t(row - 1)];
    TypedCellNumber(GridCell(StringGrid2, col, row), 0, 10, weight);
    // Redrawn whether or not the number was accepted, so the grid shows what the record holds.
    FillGrid2();
}

void TLog1Dialog::TakePercent(QLineEdit *box, float &value, float high, bool quietly)
{
    const QString text = box->text();
    float typed = 0;
    if (quietly) {
        // A comma is read as a decimal point, so "12,5" gives 12.5. On this quiet path a text that
        // is no number, or one out of range, changes neither the value nor the box.
        if (TextToSingle(QString(text.trimmed()).replace(u',', u'.'), typed) && typed >= 0 && typed <= high)
            value = typed;
        return;
    }
    // An empty box reads as 0; a text that is no number is refused with a word and kept for mending.
    if (!text.trimmed().isEmpty() && !TextToSingle(QString(text.trimmed()).replace(u',', u'.'), typed)) {
        RefuseNonNumber(box);
        return;
    }
    // A number beyond the range puts the previous tolerance back, said in a word when it was typed.
    if (typed >= 0 && typed <= high) {
        value = typed;
        return;
    }
    // Asked before setText, which clears the modified mark; afterwards a typed number could not be
    // told from one put in by the program.
    const bool typedByUser = box->isModified();
    box->setText(KeptFloatText(value, 1, 4));
    if (typedByUser)
        WarnNumberClamped(text, QStringLiteral("0"), FloatToShortText(high), TrimStr(box->text()));
}

bool TLog1Dialog::TakeBoxes()
{
    // A box refused as no number leaves every option as it was: nothing is calculated or saved from it.
    const TTypedNumbers typed;
    TakePercent(PlusEdit, d_->DeltaTakt.PlusTakt, 150, false);
    TakePercent(MinusEdit, d_->DeltaTakt.MinusTakt, 99, false);
    // The four options are read into a copy, which replaces the record's own only after every box
    // has been read and none refused.
    sops1 o = d_->Calc1Options;
    // The look-ahead is limited to the number of operations in the open technology, and to 0 when
    // none is open; std::max keeps the upper limit from falling below the lower.
    o.NumberOpsForvard = EditIntClamped(ForvardEdit, 0, CurOps ? std::max(CurOps->NumberOpers, 0) : 0);
    o.NTypeOrgOp = EditIntClamped(NTypeOrgEdit, 0, 4);
    o.NTypeOrgOpPO = EditIntClamped(NTypeOrgPOEdit, 0, 8);
    o.NumCir = EditIntClamped(NumCirEdit, 0, 400);
    if (typed.Refused())
        return false;
    d_->Calc1Options = o;
    return true;
}

void TLog1Dialog::CalcClick()
{
    if (!TakeBoxes())
        return;
    // With no technology open nothing runs, and the load chart is refreshed only when the division
    // reports success.
    if (CurOps && RunAutoDivision(*d_, *CurOps, GlobalCalc))
        RefreshLoadChart();
}

void TLog1Dialog::SaveClick()
{
    // The boxes are read first so that the file gets what they show now; the grids and sliders
    // have already put their values into the record as they changed.
    if (!TakeBoxes())
        return;
    SaveDivisionParams(*d_);
    SaveTechSettings();
}

void TLog1Dialog::InfoClick()
{
    // Remembered so that hideEvent can close the chart together with this dialog.
    chart_ = &ShowLoadChartBeside(this);
}

void TLog1Dialog::SelectPartsClick()
{
    // Unless the parts dialog was cancelled, this one closes too, with the same result as OK and
    // without the question reject asks.
    if (!ModalCancelled(SelectPartsDialog(this).exec()))
        done(1);
}
