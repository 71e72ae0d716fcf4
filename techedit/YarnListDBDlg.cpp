/*
 * Edits the list of yarns kept in the thread file and returns the one chosen. The list is held in
 * memory as a Threads record; a row of TexList is found in it by its Tex text, and ShowThread
 * copies the found yarn to CurYarn and to the boxes. Adding and deleting change the record and
 * write the file at once, going back to a copy made beforehand when the write does not succeed.
 * The changed flag marks typing not yet stored, and done asks about it before the dialog closes.
 * The caller sets CurYarn before showing the dialog and takes it back on OK.
 */
#include "YarnListDBDlg.h"

#include "d_Common.h"
#include "d_damaged.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dncolor.h"
#include "dt_mashdb.h"
#include "dt_windows.h"
#include "p_dialogs.h"
#include "te_dlgbody.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace
{
QString YarnListDBDlgText(const char *key, const char16_t *deflt)
{
    return TechMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

// Turns null by itself when the owner window destroys the dialog, so the next call makes a new
// one.
QPointer<TYarnListDBDlg> yarnDialog;

// The count comes with data read from a file, so it is limited before it bounds a loop or an
// index: -3 gives 0, and anything above MaxThreadsInList gives MaxThreadsInList.
int32_t Count(const Threads &threads)
{
    return ClampI(threads.NumYarnData, 0, MaxThreadsInList);
}
} // namespace

// Builds the widgets, places them in a scrolled body with the buttons apart from it, and connects
// the handlers. No file is read here; that is left to FormShow, which runs at each show.
TYarnListDBDlg::TYarnListDBDlg(QWidget *owner) : QDialog(owner), th(std::make_unique<Threads>())
{
    setObjectName(QStringLiteral("YarnListDBDlg"));
    setWindowTitle(YarnListDBDlgText("T9561", u"Пряжи / Нити"));
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    // These widgets are made without a parent and get one when a layout takes them. The type is
    // kept by the return value, so WeightEdit remains a TNumberEdit.
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    FileLabel = named(new QLabel, "FileLabel");
    FileBtn = button("FileBtn", YarnListDBDlgText("T9566", u"..."));
    TexList = named(new QListWidget, "TexList");
    TexEdit = named(new QLineEdit, "TexEdit");
    WeightEdit = named(new TNumberEdit(0, 1000, TNumberEdit::Real), "WeightEdit");
    NamexEdit = named(new QLineEdit, "NamexEdit");
    UpEdit = named(new QLineEdit, "UpEdit");
    DownEdit = named(new QLineEdit, "DownEdit");
    ColorCombo = named(new QComboBox, "ColorCombo");
    ColorCombo->setEditable(true);
    ColorSwatch = named(new QLabel, "ColorSwatch");
    ColorSwatch->setFixedSize(48, 20);
    // A QLabel does not paint its own background by default; without this the palette colour set
    // by SetSwatch would not be seen.
    ColorSwatch->setAutoFillBackground(true);
    ColorValueLabel = named(new QLabel, "ColorValueLabel");
    ColorFileLabel = named(new QLabel, "ColorFileLabel");
    ColorBtn = button("ColorBtn", YarnListDBDlgText("T9563", u"Выбрать цвет"));
    ColorTableBtn = button("ColorTableBtn", YarnListDBDlgText("T9564", u"Таблица цветов"));
    DeleteBtn = button("DeleteBtn", YarnListDBDlgText("T887", u"Удалить"));
    AddBtn = button("AddBtn", YarnListDBDlgText("T888", u"Добавить"));
    OKBtn = button("OKBtn", YarnListDBDlgText("T9565", u"OK"));
    CancelBtn = button("CancelBtn", YarnListDBDlgText("T886", u"Отмена"));

    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(FileLabel, 1);
    fileRow->addWidget(FileBtn);
    grid->addLayout(fileRow, 0, 0, 1, 2);
    grid->addWidget(new QLabel(YarnListDBDlgText("T883", u"Текс")), 1, 0);
    grid->addWidget(TexList, 2, 0, 2, 1);

    auto *yarnBox = new QGroupBox(YarnListDBDlgText("T881", u"Пряжа / Нить"));
    auto *fields = new QGridLayout(yarnBox);
    auto *namexLabel = new QLabel(YarnListDBDlgText("T882", u"Наименование"));
    fields->addWidget(namexLabel, 0, 0);
    fields->addWidget(NamexEdit, 0, 1, 1, 3);
    fields->addWidget(new QLabel(YarnListDBDlgText("T890", u"Наименование")), 1, 0);
    fields->addWidget(TexEdit, 1, 1, 1, 3);
    fields->addWidget(new QLabel(YarnListDBDlgText("T884", u"Вес 1 км г")), 2, 0);
    fields->addWidget(WeightEdit, 2, 1);
    // The weight of the thread an operation uses is worked out from it.
    WeightEdit->SetRequired(YarnListDBDlgText("T884", u"Вес 1 км г"));
    auto *numberLabel = new QLabel(YarnListDBDlgText("T885", u"Номер нити"));
    auto *slash = new QLabel(QStringLiteral("/"));
    fields->addWidget(numberLabel, 3, 0);
    fields->addWidget(UpEdit, 3, 1);
    fields->addWidget(slash, 3, 2);
    fields->addWidget(DownEdit, 3, 3);
    // The name and the thread number are kept in the file but not offered for editing.
    for (QWidget *w :
         std::initializer_list<QWidget *>{namexLabel, NamexEdit, numberLabel, slash, UpEdit, DownEdit})
        w->hide();
    grid->addWidget(yarnBox, 2, 1);

    auto *colorBox = new QGroupBox(YarnListDBDlgText("T889", u"Цвет"));
    auto *colorGrid = new QGridLayout(colorBox);
    colorGrid->addWidget(ColorCombo, 0, 0, 1, 3);
    colorGrid->addWidget(ColorSwatch, 1, 0);
    colorGrid->addWidget(ColorValueLabel, 1, 1);
    colorGrid->addWidget(ColorBtn, 1, 2);
    colorGrid->addWidget(ColorTableBtn, 2, 0, 1, 2);
    colorGrid->addWidget(ColorFileLabel, 2, 2);
    grid->addWidget(colorBox, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(AddBtn);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    LayOutScrolledDialog(*this, body, buttons);
    resize(800, 520);
    FitDialogToScreen(*this);

    // Listens to clicks and not to a change of the current row, so rows selected by the code
    // itself do not load a thread over the boxes.
    connect(TexList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { ListClick(TexList->row(item)); });
    connect(TexList, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });
    // textChanged also comes from setText, so the hidden boxes and the button caption follow when
    // ShowThread fills the box, not just when the user types.
    connect(TexEdit, &QLineEdit::textChanged, this, [this] {
        HiddenBoxesOfTex();
        UpdateAddText();
    });
    // textEdited is sent for typing alone. With textChanged here, merely showing a thread would
    // mark it as changed and bring up the question on leaving.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{TexEdit, WeightEdit})
        connect(edit, &QLineEdit::textEdited, this, [this] { changed = true; });
    connect(ColorCombo->lineEdit(), &QLineEdit::textEdited, this, [this] { changed = true; });
    connect(ColorCombo, &QComboBox::activated, this, [this](int i) {
        ColorNameChosen(i);
        changed = true;
    });
    connect(ColorBtn, &QPushButton::clicked, this, [this] { ColorClick(); });
    connect(ColorTableBtn, &QPushButton::clicked, this, [this] { ColorTableClick(); });
    connect(FileBtn, &QPushButton::clicked, this, [this] { FileClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    MakeOkTheDefault(*this, OKBtn);
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// Defined here, where Threads is a complete type, as destroying the owned record requires.
TYarnListDBDlg::~TYarnListDBDlg() = default;

// The content is filled before the base class handles the event. The dialog is kept between calls,
// so each show reads the files again.
void TYarnListDBDlg::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TYarnListDBDlg::FormShow()
{
    setWindowTitle(YarnListDBDlgText("T9561", u"Пряжи / Нити"));
    LoadColorNames();
    ShowThreads();
}

// Reads the thread file anew and selects the yarn named by CurYarn.Tex. When that name is empty or
// not listed, no row is selected and CurYarn keeps what the caller gave.
void TYarnListDBDlg::ShowThreads()
{
    const QString name = GetThreadFileName();
    ReadThreadsFile(name, *th);
    FileLabel->setText(name);
    FillTexList();
    const QString wanted = TrimStr(CurYarn.Tex);
    const auto found =
        wanted.isEmpty() ? QList<QListWidgetItem *>() : TexList->findItems(wanted, Qt::MatchExactly);
    if (!found.isEmpty()) {
        TexList->setCurrentItem(found.first());
        // FindYarnByTex counts from 1 and returns 0 for no match, while ShowThread counts from 0:
        // 3 becomes 2. The max keeps the index from going below 0.
        ShowThread(std::max(FindYarnByTex(*th, wanted), 1) - 1);
    } else {
        TexList->setCurrentRow(-1);
    }
    changed = false;
    UpdateAddText();
}

// Shows a colour and keeps it in swatch_, from which AddClick takes the colour to store. Red is in
// the lowest byte: 0xFF8040 gives red 64, green 128 and blue 255.
void TYarnListDBDlg::SetSwatch(int32_t rgb)
{
    swatch_ = rgb;
    QPalette palette = ColorSwatch->palette();
    palette.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    ColorSwatch->setPalette(palette);
    ColorValueLabel->setText(FormatColorRGB(rgb));
}

// Copies record i, counted from 0, to CurYarn and the boxes. The limit is at least 1, so index 0
// is accepted for an empty list too and shows the first element of the array.
void TYarnListDBDlg::ShowThread(int32_t i)
{
    if (i < 0 || i >= std::max(Count(*th), 1))
        return;
    CurYarn = th->YarnData[std::size_t(i)];
    NamexEdit->setText(CurYarn.Namex);
    // A new text here starts HiddenBoxesOfTex and UpdateAddText through textChanged before the
    // next line runs; the thread numbers are set after that, from CurYarn.
    TexEdit->setText(CurYarn.Tex);
    WeightEdit->setText(FloatToFixed(CurYarn.Weight, 0, 2));
    UpEdit->setText(IntToText(CurYarn.Up));
    DownEdit->setText(IntToText(CurYarn.Down));
    ColorCombo->setCurrentText(CurYarn.colorname);
    SetSwatch(CurYarn.color);
    // The boxes now equal the stored thread, so there is nothing to ask about on leaving.
    changed = false;
}

void TYarnListDBDlg::ListClick(int row)
{
    if (row < 0 || row >= TexList->count())
        return;
    // The row number cannot serve as an index, because TexList is sorted and leaves out threads
    // with a blank Tex; the thread is looked up by its text.
    ShowThread(std::max(FindYarnByTex(*th, TexList->item(row)->text()), 1) - 1);
}

void TYarnListDBDlg::HiddenBoxesOfTex()
{
    // The name and the thread numbers have no visible box: they are those of the thread the Tex names, and
    // empty for a new one, so that no thread takes them from the thread shown before.
    const int32_t i = FindYarnByTex(*th, TrimStr(TexEdit->text()));
    // A position found counts from 1, so 4 reads element 3; for 0 a default YarnR supplies the
    // values of a new thread.
    const YarnR kept = i > 0 ? th->YarnData[std::size_t(i - 1)] : YarnR();
    NamexEdit->setText(kept.Namex);
    UpEdit->setText(IntToText(kept.Up));
    DownEdit->setText(IntToText(kept.Down));
}

// Changes the caption alone: AddClick follows the same path in both cases, and StoreYarn works out
// where the thread goes.
void TYarnListDBDlg::UpdateAddText()
{
    const bool listed = !TexList->findItems(TrimStr(TexEdit->text()), Qt::MatchExactly).isEmpty();
    AddBtn->setText(listed ? YarnListDBDlgText("T872", u"Заменить") : YarnListDBDlgText("T871", u"Добавить"));
}

// Stores the thread in the boxes and writes the file. The changed flag is cleared when the thread
// is stored, but stays set after a bad number, a full list or a failed write; done relies on this
// to keep the dialog open.
void TYarnListDBDlg::AddClick()
{
    const QString tex = TrimStr(TexEdit->text());
    if (tex.isEmpty())
        return;
    // The list is written at once: a weight that is no number is refused before anything is stored.
    if (!TakeNumbers(*this))
        return;
    YarnR yarn;
    yarn.Namex = NamexEdit->text();
    // Stored trimmed, as the list texts and the lookups are trimmed too.
    yarn.Tex = tex;
    yarn.Weight = WeightEdit->Float();
    yarn.Up = ParseInt(UpEdit->text());
    yarn.Down = ParseInt(DownEdit->text());
    yarn.color = swatch_;
    yarn.colorname = ColorCombo->currentText();
    ClampYarn(yarn);
    // Copied before StoreYarn touches the list, so that ShowFileAfterUnwritten can go back to it
    // if the file is not written.
    const auto kept = std::make_unique<Threads>(*th);
    int32_t index = 0;
    if (StoreYarn(*th, yarn, index) == TYarnStore::Full) {
        ShowWarning(SubstInt(YarnListDBDlgText("T9562", u"В списке уже %i нитей; нить не добавлена."), MaxThreadsInList));
        return;
    }
    if (!WriteThreadsFile(GetThreadFileName(), *th)) {
        ShowFileAfterUnwritten(*kept);
        return;
    }
    // Set after the write has succeeded, so OK does not hand the caller a thread that the file
    // lacks.
    CurYarn = yarn;
    FillTexList();
    // FillTexList has emptied and sorted the list again, so the old selection is gone and the row
    // has to be found by its text.
    const auto found = TexList->findItems(tex, Qt::MatchExactly);
    if (!found.isEmpty())
        TexList->setCurrentItem(found.first());
    changed = false;
    UpdateAddText();
}

void TYarnListDBDlg::ShowFileAfterUnwritten(const Threads &kept)
{
    // The list shows what its file holds: as it was after a failed write, with another program's threads
    // after the user declined to write over them (a file that cannot be read leaves the list as it was). What
    // was typed stays in the boxes, then not asked about again on leaving.
    const QString name = GetThreadFileName();
    *th = kept;
    // After a plain failure the method ends here with changed as it was, so typed data is still
    // asked about. After a refusal by the user it goes on to reload the file and clears the flag.
    if (!WriteRefused(name))
        return;
    ReadThreadsFile(name, *th);
    FillTexList();
    // Looks for the thread last shown or stored, not for the text in the box, which may name a
    // thread the file does not hold.
    const auto found = TexList->findItems(TrimStr(CurYarn.Tex), Qt::MatchExactly);
    TexList->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    changed = false;
    UpdateAddText();
}

// Lists the trimmed Tex texts in alphabetical order without regard to case. Blank ones are left
// out, so there may be fewer rows than records, and a row tells nothing about the position in the
// record.
void TYarnListDBDlg::FillTexList()
{
    QStringList texts;
    for (int32_t i = 0; i < Count(*th); ++i)
        if (!TrimStr(th->YarnData[std::size_t(i)].Tex).isEmpty())
            texts.append(TrimStr(th->YarnData[std::size_t(i)].Tex));
    texts.sort(Qt::CaseInsensitive);
    TexList->clear();
    TexList->addItems(texts);
}

void TYarnListDBDlg::DeleteClick()
{
    QListWidgetItem *item = TexList->currentItem();
    if (!item)
        return;
    // Kept as a copy, since both the question and the lookup need the text.
    const QString tex = item->text();
    if (AskYesNo(SubstStr(YarnListDBDlgText("T870", u"Удалить нить %s?"), tex), true) != 0)
        return;
    // The result counts from 1: 0 ends the method, and any other position is lowered by one for
    // DeleteYarn.
    const int32_t i = FindYarnByTex(*th, tex);
    if (i == 0)
        return;
    const auto kept = std::make_unique<Threads>(*th);
    DeleteYarn(*th, i - 1);
    if (!WriteThreadsFile(GetThreadFileName(), *th)) {
        ShowFileAfterUnwritten(*kept);
        return;
    }
    // takeItem hands the item over to the caller, so it is deleted here. The pointer is still
    // valid because the list has not been refilled on this path.
    delete TexList->takeItem(TexList->row(item));
    TexList->setCurrentRow(-1);
    // The text in the box may be that of the deleted thread, in which case the button goes back
    // from replacing to adding.
    UpdateAddText();
}

void TYarnListDBDlg::FileClick()
{
    const QString current = GetThreadFileName();
    TFileDialogRequest request;
    request.initialDir = DirOfPath(current);
    request.fileName = FileNamePart(current);
    QString chosen;
    if (DialogService().FileDialog(request, chosen) && RegIni)
        RegIni->WriteString(QStringLiteral("technolog"), QStringLiteral("threadfile"), chosen);
    // The file name is asked for again inside ShowThreads, so the choice must be written to the
    // settings first. After a cancelled choice the current file is simply read again.
    ShowThreads();
}

void TYarnListDBDlg::ColorNameChosen(int index)
{
    // Combo rows count from 0 and the colours from 1, so row 0 takes colour 1, and with 5 colours
    // row 4 takes colour 5. A name typed and entered by the user can be added by Qt as a row past
    // these; it has no colour, and the swatch stays.
    if (index >= 0 && index < ClampI(curcolors.n, 0, MaxThreadColors))
        SetSwatch(curcolors.c[std::size_t(index + 1)].rgb);
}

void TYarnListDBDlg::ColorClick()
{
    int32_t rgb = CurYarn.color;
    const bool chosen = DialogService().ColorDialog(rgb);
    SetSwatch(chosen ? rgb : CurYarn.color);
    // Keeps the flag when it is already set, so a cancelled colour choice does not hide earlier
    // typing.
    changed = changed || chosen;
}

// QDialog's accept and reject both end here, so the question also covers Escape and the close box.
// An empty Tex is not asked about, as AddClick would not store it.
void TYarnListDBDlg::done(int result)
{
    // A thread typed or changed in the boxes is written only by "Добавить": leaving must not drop it unasked.
    if (changed && !TrimStr(TexEdit->text()).isEmpty()) {
        switch (AskYesNoCancel(SubstStr(YarnListDBDlgText("TYARNUNSAVED", u"Нить %s изменена и не записана в "
                                                                          u"список. Записать?"),
                                        TrimStr(TexEdit->text())),
                               0)) {
        // Answer 0 stores the thread, 1 drops what was typed, and any other answer returns without
        // closing the dialog.
        case 0:
            AddClick();
            if (changed) // the list is full: the thread stays in the boxes
                return;
            break;
        case 1:
            changed = false;
            break;
        default:
            return;
        }
    }
    changed = false;
    QDialog::done(result);
}

// Created at the first request and owned by this dialog, so it is kept for later requests and
// destroyed together with it.
Tdncolor &TYarnListDBDlg::ColorTable()
{
    if (!colorTable_)
        colorTable_ = new Tdncolor(this);
    return *colorTable_;
}

void TYarnListDBDlg::ColorTableClick()
{
    ColorTable().exec();
    // The colour file may have been edited or exchanged in the table, so the names are read again
    // however it was closed.
    LoadColorNames();
}

// Reloads the colour names from the current colour file. The typed text is saved first and put
// back last, because clearing the combo box and adding rows both change it; the swatch and the
// changed flag are left alone.
void TYarnListDBDlg::LoadColorNames()
{
    const QString text = ColorCombo->currentText();
    const QString name = GetThreadColorsFileName();
    ReadThreadColors(name, curcolors);
    ColorCombo->clear();
    for (int32_t i = 1; i <= ClampI(curcolors.n, 0, MaxThreadColors); ++i)
        ColorCombo->addItem(curcolors.c[std::size_t(i)].name);
    ColorCombo->setCurrentText(text);
    ColorFileLabel->setText(FileNamePart(name));
}

// Runs the kept dialog on the caller's yarn. CurYarn is set before exec because showing the dialog
// selects the thread by its Tex; on any result but mrOk the caller's yarn is not touched.
int32_t ExecYarnListDBDlg(YarnR &yarn)
{
    if (!yarnDialog)
        yarnDialog = new TYarnListDBDlg(QApplication::activeWindow());
    yarnDialog->CurYarn = yarn;
    const int32_t result = yarnDialog->exec();
    if (result == mrOk)
        yarn = yarnDialog->CurYarn;
    return result;
}
