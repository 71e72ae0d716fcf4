#include "f_oplen.h"

#include "Dt_Form.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_model.h"
#include "d_msg.h"
#include "d_syst.h"
#include "dt_techset.h"
#include "f_tech.h"
#include "p_dialogs.h"
#include "p_path.h"
#include "v_seamrows.h"
#include "v_seglen.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{

TOpLenDialogx *instance = nullptr;

// The technology's model reference takes the size the marking left chosen; the open document changes as
// with the main window's size command.
void TakeModelSize(uint16_t size)
{
    if (!CurOps || CurOps->CurMod->dp.csize == size)
        return;
    CurOps->ThrSize.SNumber = size;
    CurOps->ThrSize.SName = GetSizeDefName(CurOps->CurMod->sz, size);
    SettleModelChoice(*CurOps);
    TechModified = true;
    // The main window's refresh takes the step and shows the size in its title.
    if (dtech)
        dtech->RefreshTechView(TMark::Changed, -1);
}

} // namespace

TOpLenDialogx &OpLenDialogx()
{
    if (!instance) {
        instance = new TOpLenDialogx();
        qAddPostRoutine([] {
            delete instance;
            instance = nullptr;
        });
    }
    return *instance;
}

int32_t ExecOpLenDialogx(Op &curop)
{
    TOpLenDialogx &dialog = OpLenDialogx();
    dialog.curop = curop;
    const int32_t result = dialog.exec();
    if (result == mrOk)
        curop = dialog.curop;
    return result;
}

TOpLenDialogx::TOpLenDialogx(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"OpLenDialogx"_s);
    SetWholeTitle(this, Tech("T1180", u"Участки швов"));
    c = std::make_unique<ModXY>();
    mmm = std::make_unique<TMemMod>(c.get());

    Label5 = new QLabel(this);
    Label5->setObjectName(u"Label5"_s);
    StringGrid1 = new QTableWidget(SeamTableMinRows + 1, 3, this);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    SetGridFixed(StringGrid1, 1, 0);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    SetGridCell(StringGrid1, 0, 0, Tech("T1172", u"Длина, см"));
    SetGridCell(StringGrid1, 1, 0, Tech("T1170", u"Коэффициент"));
    SetGridCell(StringGrid1, 2, 0, Tech("T1171", u"Значение"));
    for (int32_t col = 0; col < 3; ++col) {
        StringGrid1->item(0, col)->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setColumnWidth(col, 110);
    }
    BitBtn3 = new QPushButton(Tech("T1181", u"Длины участков"), this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    BitBtn1 = new QPushButton(u"OK"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(Tech("T1182", u"Отмена"), this);
    BitBtn2->setObjectName(u"BitBtn2"_s);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label5);
    layout->addWidget(StringGrid1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    resize(420, 360);

    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TOpLenDialogx::~TOpLenDialogx() = default;

void TOpLenDialogx::showEvent(QShowEvent *event)
{
    setWindowTitle(Tech("T1180", u"Участки швов"));
    ShowOpLen();
    QDialog::showEvent(event);
}

void TOpLenDialogx::FillGrid()
{
    if (FTechExists())
        StringGrid1->setRowCount(SeamTableRowCount(int32_t(FTech().m->mainlst.size())) + 1);
    Label5->setText(SeamTableOpName(curop.OpName));
    const int32_t rows = StringGrid1->rowCount() - 1;
    curop.LenSeams.ns = rows;
    shownTexts_.clear();
    for (int32_t r = 1; r <= rows; ++r) {
        const auto texts = SeamRowTexts(curop.LenSeams, r);
        for (int32_t col = 0; col < 3; ++col) {
            SetGridCell(StringGrid1, col, r, texts[size_t(col)]);
            shownTexts_ << texts[size_t(col)];
        }
    }
}

void TOpLenDialogx::ShowOpLen()
{
    given_ = curop.LenSeams;
    filled_ = false;
    FillGrid();
    dlgprocessor dp;
    InitDlgProcessor(dp);
    if (CurOps)
        dp = CurOps->CurMod->dp;
    // A technology whose model was never made has nothing to measure; only a model file that is there but
    // cannot be read is worth a message.
    const QString file = ModelFileName(dp.cm);
    const bool exists = !file.isEmpty() && QFileInfo::exists(ResolveCase(file));
    BitBtn3->setEnabled(CurOps && exists && OpenModelInMemMod(dp, *mmm, *c));
}

void TOpLenDialogx::BitBtn1Click()
{
    setResult(0);
    const int32_t rows = StringGrid1->rowCount() - 1;
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t col = 0; col < 3; ++col) {
            const QString text = GridCell(StringGrid1, col, r);
            // A length left out is none; the coefficients weigh the length and are never left out.
            const bool empty = TrimStr(text).isEmpty();
            if ((empty && col == 0) || (!empty && SeamCellValid(text, col)))
                continue;
            if (empty)
                WarnEmptyRequired(GridCell(StringGrid1, col, 0));
            else
                ShowWarning(TechMsg(u"tlen1"_s, u"Неверное значение"_s) + u" : "_s + text);
            StringGrid1->setCurrentCell(r, col);
            return;
        }
    // A cell that reads as the figure it showed keeps its value, which its short text may round: "0.0" or
    // an empty length where "0" stood is no edit, whatever was typed in between. Rows neither typed into nor
    // filled from the model leave the operation as it was.
    bool edited = false;
    static constexpr std::array<int32_t, 3> Field{1, 2, 4};
    for (int32_t r = 1; r <= std::min(rows, MaxSeamSegments); ++r)
        for (int32_t col = 0; col < 3; ++col) {
            const QString text = GridCell(StringGrid1, col, r);
            const qsizetype at = qsizetype(r - 1) * 3 + col;
            if (at < shownTexts_.size() &&
                (text == shownTexts_.at(at) || SeamCellValue(text) == SeamCellValue(shownTexts_.at(at))))
                continue;
            curop.LenSeams.s[size_t(r)][size_t(Field[size_t(col)])] = SeamCellValue(text);
            edited = true;
        }
    curop.LenSeams.ns = std::min(rows, MaxSeamSegments);
    if (!edited && !filled_)
        curop.LenSeams = given_;
    done(mrOk);
}

void TOpLenDialogx::BitBtn3Click()
{
    Tftech &marking = FTech();
    // The rows count what is marked, so closing with a marking not yet saved offers to save it: a marking
    // kept only in the open model would be lost when the table is shown again.
    marking.cansave = true;
    if (CurOps)
        c->md.dp.csize = CurOps->CurMod->dp.csize;
    marking.m->actype = std::max(StringGrid1->currentRow(), 0);
    marking.Bind(*mmm);
    marking.SetCalcMode(SeamLenSymmetry, SeamLenPieceCount, SeamLenBySeam);
    if (ModalCancelled(marking.exec()) &&
        AskYesNo(TechMsg(u"tlen2"_s, u"Разметка не изменилась. Пересчитать длины?"_s), true) != 0)
        return;
    TakeModelSize(c->md.dp.csize);
    // A piece whose file could not be read adds nothing: the rows must not pass for the whole model's.
    const QStringList unread = UnreadPieceFiles(*mmm);
    if (!unread.isEmpty())
        ShowWarning(
            SubstStr(TechMsg(u"tlen3"_s, u"Длины посчитаны без деталей, файлы которых не прочитаны: %s"_s),
                     unread.join(u", "_s)));
    const int32_t types = std::max<int32_t>(1, int32_t(marking.m->mainlst.size()));
    std::vector<TSegmentSums> sums;
    for (int32_t t = 1; t <= types; ++t)
        sums.push_back(SumSegmentLength(*mmm, 0, c->md.dp.csize, t));
    FillSeamRowsFromSums(curop.LenSeams, sums);
    filled_ = true;
    FillGrid();
}
