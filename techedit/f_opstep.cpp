/*
 * Edits the instruction card of one operation: its step texts and its picture. ExecOpStepDialogx
 * copies the operation into curop, the show event spreads curop over the controls, ReadBack
 * collects them again, and the copy returns to the caller unless the dialog was cancelled.
 * Printing and the Word export also go through ReadBack, so they show unconfirmed edits while the
 * caller's operation stays unchanged. The image itself lives in Picture; curop holds just its file
 * name and the stretch switch. Picture files and the line length are stored outside curop.
 */
#include "f_opstep.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "dt_folders.h"
#include "dt_opstep.h"
#include "dt_techset.h"
#include "dt_windows.h"
#include "p_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// Row 0 holds the titles, so grid row r shows step r, which is OpSteps[r - 1].
constexpr int StepRows = MaxOpSteps + 1;
// The picture control, the size the printed card's sketch is made in.
const QSize PictureControl(300, 320);

} // namespace

// Creates and connects the controls once; everything that depends on the operation is set by
// FormShow.
TOpStepDialogx::TOpStepDialogx(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("OpStepDialogx"));
    const auto button = [this](const char *name, const char *key, const char16_t *text) {
        auto *b = new QPushButton(Tech(key, text), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };

    StringGrid1 = new QTableWidget(StepRows, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setColumnWidth(0, 36);
    StringGrid1->horizontalHeader()->setStretchLastSection(true);
    StringGrid1->setMinimumWidth(430);
    // The table's own headers are hidden, so row 0 and column 0 serve as headings inside the grid.
    SetGridFixed(StringGrid1, 1, 1);

    LineLengthEdit = new TNumberEdit(10, 200, TNumberEdit::Whole, this);
    LineLengthEdit->setObjectName(QStringLiteral("LineLengthEdit"));
    LineLengthEdit->setMaximumWidth(60);
    LineLengthEdit->SetRequired(Tech("TST14", u"Символов в строке"));
    PicNameEdit = new QLineEdit(this);
    PicNameEdit->setObjectName(QStringLiteral("PicNameEdit"));
    StretchBox = new QCheckBox(QStringLiteral("300×320"), this);
    StretchBox->setObjectName(QStringLiteral("StretchBox"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(PictureControl);
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without this policy Qt does not emit customContextMenuRequested, and the menu below would
    // not open.
    Image1->setContextMenuPolicy(Qt::CustomContextMenu);

    DeleteRowBtn = button("DeleteRowBtn", "TST02", u"Удалить строку");
    InsertRowBtn = button("InsertRowBtn", "TST03", u"Вставить строку");
    ClearStepsBtn = button("ClearStepsBtn", "TST04", u"Очистить приемы");
    LoadPicBtn = button("LoadPicBtn", "TST05", u"Загрузить");
    DeletePicBtn = button("DeletePicBtn", "TST06", u"Удалить ");
    ReportBtn = button("ReportBtn", "TST07", u"Печать карты");
    WordBtn = button("WordBtn", "TST08", u"Экспорт в MS Word");
    SpeedButton1 = button("SpeedButton1", "TST09", u"Настройки Word");
    OKBtn = button("OKBtn", "TST10", u"OK");
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", "TST11", u"Отмена");

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *paste = PopupMenu1->addAction(Tech("TST12", u"Вставить"), this, &TOpStepDialogx::PastePicture);
    paste->setObjectName(QStringLiteral("PasteItem"));
    QAction *copy = PopupMenu1->addAction(Tech("TST13", u"Копировать"), this, &TOpStepDialogx::CopyPicture);
    copy->setObjectName(QStringLiteral("CopyItem"));
    // Both menu items are set at each request, because the clipboard may have changed since the
    // last one. The point arrives in the label's coordinates and has to be mapped to the screen
    // for the popup.
    connect(Image1, &QLabel::customContextMenuRequested, this, [this, paste, copy](const QPoint &p) {
        const QMimeData *data = QApplication::clipboard()->mimeData();
        paste->setEnabled(data && data->hasImage());
        copy->setEnabled(!Picture.isNull());
        PopupMenu1->popup(Image1->mapToGlobal(p));
    });

    auto *lengthRow = new QHBoxLayout;
    lengthRow->addWidget(new QLabel(Tech("TST14", u"Символов в строке"), this));
    lengthRow->addWidget(LineLengthEdit);
    lengthRow->addStretch();
    auto *rowButtons = new QHBoxLayout;
    rowButtons->addWidget(DeleteRowBtn);
    rowButtons->addWidget(InsertRowBtn);
    rowButtons->addWidget(ClearStepsBtn);
    auto *left = new QVBoxLayout;
    left->addLayout(lengthRow);
    left->addWidget(StringGrid1);
    left->addLayout(rowButtons);

    auto *picRow = new QHBoxLayout;
    picRow->addWidget(PicNameEdit);
    picRow->addWidget(StretchBox);
    auto *picButtons = new QHBoxLayout;
    picButtons->addWidget(LoadPicBtn);
    picButtons->addWidget(DeletePicBtn);
    auto *right = new QVBoxLayout;
    right->addLayout(picRow);
    right->addWidget(Image1);
    right->addLayout(picButtons);
    right->addStretch();

    auto *body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ReportBtn);
    buttons->addWidget(WordBtn);
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TOpStepDialogx::OKClick);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(DeleteRowBtn, &QPushButton::clicked, this, &TOpStepDialogx::DeleteRowClick);
    connect(InsertRowBtn, &QPushButton::clicked, this, &TOpStepDialogx::InsertRowClick);
    connect(ClearStepsBtn, &QPushButton::clicked, this, &TOpStepDialogx::ClearStepsClick);
    connect(LoadPicBtn, &QPushButton::clicked, this, &TOpStepDialogx::LoadPicClick);
    connect(DeletePicBtn, &QPushButton::clicked, this, &TOpStepDialogx::DeletePicClick);
    connect(ReportBtn, &QPushButton::clicked, this, &TOpStepDialogx::ReportClick);
    connect(WordBtn, &QPushButton::clicked, this, &TOpStepDialogx::WordClick);
    // The entries of TechWindows are callbacks that may be unset, so each is tested before it is
    // called.
    connect(SpeedButton1, &QPushButton::clicked, this, [] {
        if (TechWindows.CardWordSettings)
            TechWindows.CardWordSettings();
    });
    // Only the display follows the switch at once; curop gets it in ReadBack.
    connect(StretchBox, &QCheckBox::toggled, this, [this](bool on) { Image1->setScaledContents(on); });
    connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { UpdateRowButtons(); });
    // itemChanged also fires for changes made by code, so number cells and the title row are left
    // out. With a line length of 80, a text of 81 characters sounds and one of 80 does not.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // A step longer than a printed line is only sounded, not cut.
        if (item->column() == 1 && item->row() >= 1 && item->text().size() > ShownLineLength())
            QApplication::beep();
    });
}

void TOpStepDialogx::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

// Called after rows are deleted or inserted, so that the number in column 0 matches its grid row
// again.
void TOpStepDialogx::Renumber()
{
    for (int r = 1; r < StepRows; ++r)
        SetGridCell(StringGrid1, 0, r, QString::number(r));
}

// Fills every control from curop, which must be set before the dialog is shown. The picture comes
// last, since a blank name or a failed load returns early.
void TOpStepDialogx::FormShow()
{
    LoadWorkInfo();
    LineLengthEdit->setText(QString::number(WorkInfo.Char2Ln));
    setWindowTitle(Tech("TST01", u"  Инструкционная карта к операции ") + QString::number(curop.OpNum));
    // Keeps the filling from triggering the length check and the row button update. It holds until
    // the function returns, which is why UpdateRowButtons is called directly below.
    const QSignalBlocker block(StringGrid1);
    // Deletes the items together with their flags, so the flags have to be set again on the new
    // items.
    StringGrid1->clearContents();
    SetGridCell(StringGrid1, 0, 0, QStringLiteral("N"));
    // SetGridCell and GridCell take the column before the row, whereas item() and setCurrentCell
    // take the row first.
    SetGridCell(StringGrid1, 1, 0, PadLeftStr(Tech("TST15", u"Текст инструкции по переходам"), 40));
    StringGrid1->item(0, 1)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Without the editable and selectable flags the titles can be neither changed nor picked.
    for (int c = 0; c < 2; ++c)
        StringGrid1->item(0, c)->setFlags(Qt::ItemIsEnabled);
    Renumber();
    // Rows beyond NumStep are shown empty: with three steps, rows 1 to 3 take OpSteps[0] to
    // OpSteps[2] and row 4 onwards stays blank.
    for (int r = 1; r < StepRows; ++r) {
        StringGrid1->item(r, 0)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        SetGridCell(StringGrid1, 1, r, r <= curop.NumStep ? curop.OpSteps[std::size_t(r - 1)] : QString());
    }
    // Taken from the grid rather than from curop, so ReadBack later compares text that passed
    // through the same cells and finds no false edit.
    shownRows_ = GridRows();
    StringGrid1->setCurrentCell(1, 1);
    UpdateRowButtons();
    ReportBtn->setEnabled(bool(TechWindows.FrPriem));
    // The word-processor buttons are offered while the print settings' "MS Word" switch is on.
    WordBtn->setVisible(WordExportEnabled && bool(TechWindows.CardToWord));
    SpeedButton1->setVisible(WordExportEnabled && bool(TechWindows.CardWordSettings));

    PicNameEdit->setText(curop.OpPicName);
    StretchBox->setChecked(curop.OPPicStretch);
    // The dialog is reused, so the previous operation's picture has to go before either early
    // return.
    HidePicture();
    if (IsBlank(curop.OpPicName))
        return;
    // Only the file name part counts; a folder stored with it is ignored. The parts are joined
    // without a separator, so TechPicFolder must end with one.
    const QString file = TechPicFolder + FileNamePart(TrimStr(curop.OpPicName));
    QImage picture;
    // A missing file and one that cannot be decoded give the same warning. The name stays in its
    // field, so OK does not lose it.
    if (!FileFound(file) || !picture.load(file)) {
        ShowWarning(Tech("TST16", u"Файл не найден: ") + file);
        return;
    }
    ShowPicture(picture);
}

// Keeps the image at its own size in Picture beside the label's pixmap, because copying and
// printing work from Picture.
void TOpStepDialogx::ShowPicture(const QImage &picture)
{
    Picture = picture;
    Image1->setScaledContents(StretchBox->isChecked());
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->show();
}

// Emptying Picture as well disables Copy in the menu and makes WriteTempPicture report that there
// is no picture.
void TOpStepDialogx::HidePicture()
{
    Picture = QImage();
    Image1->clear();
    Image1->hide();
}

// The current row is 0 on the titles and -1 when there is no current cell; neither can be deleted
// or inserted at.
void TOpStepDialogx::UpdateRowButtons()
{
    const bool data = StringGrid1->currentRow() >= 1;
    DeleteRowBtn->setEnabled(data);
    InsertRowBtn->setEnabled(data);
}

// Includes the title row, so an index in the list equals the grid row; ReadBackSteps receives the
// list in that form.
QStringList TOpStepDialogx::GridRows() const
{
    QStringList rows;
    for (int r = 0; r < StepRows; ++r)
        rows << GridCell(StringGrid1, 1, r);
    return rows;
}

void TOpStepDialogx::ReadBack()
{
    // Read back, the steps lose their blank lines and outer spaces: only an edited grid is read.
    if (const QStringList rows = GridRows(); rows != shownRows_)
        ReadBackSteps(rows, curop);
    // The name and the stretch switch are taken over even when the steps were not edited.
    curop.OpPicName = PicNameEdit->text();
    curop.OPPicStretch = StretchBox->isChecked();
}

// The line length is checked first, so a refused number leaves the dialog open before anything is
// read into curop.
void TOpStepDialogx::OKClick()
{
    if (!LineLengthDone())
        return;
    ReadBack();
    done(mrOk);
}

void TOpStepDialogx::DeleteRowClick()
{
    const int row = StringGrid1->currentRow();
    if (row < 1)
        return;
    // The answer 1 leaves the row alone; any other goes on to delete it.
    if (AskYesNo(Tech("TST02", u"Удалить строку") + u' ' + QString::number(row), true) == 1)
        return;
    DeleteGridRow(StringGrid1);
    Renumber();
}

void TOpStepDialogx::InsertRowClick()
{
    // The last row would be pushed out with its step.
    if (!IsBlank(GridCell(StringGrid1, 1, StepRows - 1))) {
        ShowWarning(Tech("TST17", u"Последняя строка занята: строку вставить нельзя"));
        return;
    }
    InsertGridRow(StringGrid1);
    Renumber();
}

// Empties the texts only. The numbers and the picture stay, and curop keeps its steps until the
// next ReadBack.
void TOpStepDialogx::ClearStepsClick()
{
    for (int r = 1; r < StepRows; ++r)
        SetGridCell(StringGrid1, 1, r, QString());
}

void TOpStepDialogx::LoadPicClick()
{
    TFileDialogRequest request;
    request.initialDir = TechPicFolder;
    request.defaultExt = QStringLiteral("bmp");
    request.filter = Tech("TST18", u"Рисунки|*.bmp;*.jpg;*.jpeg;*.png|Все файлы|*.*");
    request.mustExist = true;
    QString file;
    if (!DialogService().FileDialog(request, file) || file.isEmpty())
        return;
    // Loaded before anything is changed, so an unreadable file leaves the present picture and name
    // in place.
    QImage picture;
    if (!picture.load(file)) {
        ShowReadError(file);
        return;
    }
    ShowPicture(picture);
    QString name = FileNamePart(file);
    // Absolute paths are compared without regard to case, so a folder spelled with different
    // capitals still counts as the picture folder and its file is not stored a second time.
    const bool elsewhere =
        QFileInfo(DirOfPath(file))
            .absoluteFilePath()
            .compare(QFileInfo(TechPicFolder).absoluteFilePath(), Qt::CaseInsensitive) != 0;
    if (elsewhere) {
        // The returned name is the one to keep, as it may differ from the one proposed. An empty
        // result means nothing was stored, and the name field is then left alone.
        const QString stored = StoreCardPicture(picture, name);
        if (stored.isEmpty())
            return;
        name = stored;
        ShowInformation(Tech("TST19", u"Записан файл: ") + TechPicFolder + name);
    } else
        CachePicture(picture, name);
    PicNameEdit->setText(name);
}

// The image file itself is not deleted here. Since curop is a working copy, Cancel still brings
// the old name back.
void TOpStepDialogx::DeletePicClick()
{
    curop.OpPicName.clear();
    PicNameEdit->clear();
    HidePicture();
}

// Needs CurOps and its CurMod, whose name goes into the file name together with the operation
// number. The file is written at once, so a later Cancel drops the reference but not the file.
void TOpStepDialogx::PastePicture()
{
    const QImage pasted = QApplication::clipboard()->image();
    if (pasted.isNull())
        return;
    // Checked before ShowPicture, which reads the switch to decide on scaling.
    StretchBox->setChecked(true);
    ShowPicture(pasted);
    // Stored at once under its name, so that the card finds its picture when it is shown again.
    const QString stored =
        StoreCardPicture(pasted, PastedPictureName(CurOps->CurMod->dp.cm.name, curop.OpNum));
    if (!stored.isEmpty())
        PicNameEdit->setText(stored);
}

void TOpStepDialogx::CopyPicture()
{
    if (!Picture.isNull())
        QApplication::clipboard()->setImage(Picture);
}

// The leading :: selects the free function; the plain name would find this method. A null pointer
// stands for no picture, and the label's size is passed along for stretching.
bool TOpStepDialogx::WriteTempPicture()
{
    return ::WriteTempPicture(Picture.isNull() || Image1->isHidden() ? nullptr : &Picture,
                              StretchBox->isChecked(), Image1->size());
}

// The order matters: curop and the temporary picture must be up to date before the callback
// receives the card.
void TOpStepDialogx::ReportClick()
{
    ReadBack();
    WriteTempPicture();
    if (TechWindows.FrPriem)
        TechWindows.FrPriem(curop);
}

void TOpStepDialogx::WordClick()
{
    ReadBack();
    LoadWordFonts();
    WriteTempPicture();
    if (TechWindows.CardToWord)
        TechWindows.CardToWord(curop);
}

// Returns false when the number was refused, which keeps the dialog open. The value is clamped
// before the comparison, so WorkInfo is saved only if the resulting length is new.
bool TOpStepDialogx::LineLengthDone()
{
    // The line length is a setting of the program: stored by OK, and only when it was changed.
    if (!TakeNumbers(*this))
        return false;
    const int32_t n = ClampStepLineLength(LineLengthEdit->Int());
    if (n != WorkInfo.Char2Ln) {
        WorkInfo.Char2Ln = n;
        SaveWorkInfo();
    }
    return true;
}

// Used while the number may be half typed. An empty text, or a value the clamp would alter, is
// passed over and the stored length applies.
int32_t TOpStepDialogx::ShownLineLength() const
{
    int32_t n = 0;
    return TextToInt(TrimStr(LineLengthEdit->Typed()), n) && n == ClampStepLineLength(n) ? n : WorkInfo.Char2Ln;
}

// The dialog belongs to the owner of the call that created it and is reused until that owner is
// destroyed; QPointer then reads null and a new one is made.
TOpStepDialogx &OpStepDialogx(QWidget *owner)
{
    static QPointer<TOpStepDialogx> dialog;
    if (!dialog)
        dialog = new TOpStepDialogx(owner);
    return *dialog;
}

int32_t ExecOpStepDialogx(QWidget *owner, Op &op)
{
    TOpStepDialogx &dialog = OpStepDialogx(owner);
    // Must precede exec(), because the show event fills the controls from curop.
    dialog.curop = op;
    const int32_t result = dialog.exec();
    // Printing may already have changed curop, so a cancelled dialog must not copy it back.
    if (!ModalCancelled(result))
        op = dialog.curop;
    return result;
}
