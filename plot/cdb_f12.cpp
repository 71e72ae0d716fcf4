/*
 * Edits the connection parameters of the current plotter in pio, a working copy. On show,
 * FormActivate has FillModelList read the stored parameters and ShowConnection spread them over
 * the controls, then takes a snapshot of what is shown. Some handlers write to pio at once; the
 * rest is gathered by TakeConnection when OK is pressed. AcceptConnection then writes the settings
 * and replaces the shared PlotIO. The model code decides which controls are open and whether
 * PlotPort counts printers or ports.
 */
#include "cdb_f12.h"

#include "d_Common.h"
#include "d_baseinit.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_moddlg.h"
#include "d_msg.h"
#include "d_unitpanels.h"
#include "d_units.h"
#include "p_dialogs.h"
#include "p_printer.h"
#include "pl_config.h"
#include "pl_dialect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Codes are tried in ascending order, so the lowest wins when names repeat. A result of 0 can mean
// either no match or a match with code 0.
int32_t ModelCodeOfName(const QString &text)
{
    for (int32_t code = 0; code <= PlotModelLast; ++code)
        if (PlotModelName[code] == text)
            return code;
    return 0;
}

Tcdbf12n::Tcdbf12n(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"cdbf12n"_s);
    // Hands the widget back as a QWidget, hence the casts to the type just created at each call.
    auto named = [](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    ComboBox1 = static_cast<QComboBox *>(named(new QComboBox(this), "ComboBox1"));
    // This signal also fires when the program changes the index, which is why FillModelList blocks
    // it while it rebuilds the list.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    Label6 = static_cast<QLabel *>(named(new QLabel(u"^O"_s, this), "Label6"));
    Edit1 = static_cast<QLineEdit *>(named(new QLineEdit(this), "Edit1"));
    Button5 = static_cast<QPushButton *>(named(new QPushButton(AdminMsg(u"am225"_s, u"Дополнительно"_s), this),
                                               "Button5"));
    connect(Button5, &QPushButton::clicked, this, &Tcdbf12n::Button5Click);
    CheckBox1 = static_cast<QCheckBox *>(named(new QCheckBox(AdminMsg(u"am227"_s, u"сетевой доступ"_s), this),
                                               "CheckBox1"));
    // clicked comes from the user and not from setChecked, so ShowConnection can set the box
    // without running the handler.
    connect(CheckBox1, &QCheckBox::clicked, this, &Tcdbf12n::CheckBox1Click);

    GroupBox1 = static_cast<QGroupBox *>(named(new QGroupBox(AdminMsg(u"am229"_s, u" Порт "_s), this), "GroupBox1"));
    auto *ports = new QGridLayout(GroupBox1);
    for (int32_t i = 1; i <= 8; ++i) {
        COM[i] = new QRadioButton(u"COM%1"_s.arg(i), GroupBox1);
        COM[i]->setObjectName(u"COM%1"_s.arg(i));
        // COM1 to COM4 fill the first column and COM5 to COM8 the second: for i = 5 the cell is
        // row 0, column 1. The LPT buttons take the third.
        ports->addWidget(COM[i], (i - 1) % 4, (i - 1) / 4);
    }
    for (int32_t i = 1; i <= 4; ++i) {
        LPT[i] = new QRadioButton(u"LPT%1"_s.arg(i), GroupBox1);
        LPT[i]->setObjectName(u"LPT%1"_s.arg(i));
        ports->addWidget(LPT[i], i - 1, 2);
    }
    Label3 = static_cast<QLabel *>(named(new QLabel(u"Standard (SPP) mode"_s, GroupBox1), "Label3"));
    ports->addWidget(Label3, 4, 2);
    LabeledEdit2Label = new QLabel(AdminMsg(u"am222"_s, u"Параметры порта"_s), GroupBox1);
    LabeledEdit2 = static_cast<QLineEdit *>(named(new QLineEdit(u"9600,N,8,1"_s, GroupBox1), "LabeledEdit2"));
    ports->addWidget(LabeledEdit2Label, 5, 0, 1, 3);
    ports->addWidget(LabeledEdit2, 6, 0, 1, 3);

    GroupBox2 = static_cast<QGroupBox *>(
        named(new QGroupBox(AdminMsg(u"am221"_s, u" Формат  "_s) + LengthUnitCaption(), this), "GroupBox2"));
    auto *area = new QGridLayout(GroupBox2);
    LabeledEdit3 = static_cast<QLineEdit *>(named(new QLineEdit(GroupBox2), "LabeledEdit3"));
    LabeledEdit4 = static_cast<QLineEdit *>(named(new QLineEdit(GroupBox2), "LabeledEdit4"));
    Label5 = static_cast<QLabel *>(named(new QLabel(GroupBox2), "Label5"));
    area->addWidget(new QLabel(u"X"_s, GroupBox2), 0, 0);
    area->addWidget(LabeledEdit3, 0, 1);
    area->addWidget(new QLabel(u"Y"_s, GroupBox2), 1, 0);
    area->addWidget(LabeledEdit4, 1, 1);
    // A plotter draws on some area.
    MarkRequired(LabeledEdit3, GroupBox2->title() + u" X"_s);
    MarkRequired(LabeledEdit4, GroupBox2->title() + u" Y"_s);
    area->addWidget(Label5, 2, 0, 1, 2);

    LabeledEdit1 = static_cast<QLineEdit *>(named(new QLineEdit(this), "LabeledEdit1"));
    SpeedButton1 = static_cast<QToolButton *>(named(new QToolButton(this), "SpeedButton1"));
    SpeedButton1->setText(u"..."_s);
    connect(SpeedButton1, &QToolButton::clicked, this, &Tcdbf12n::SpeedButton1Click);
    SpeedButton2 = static_cast<QToolButton *>(named(new QToolButton(this), "SpeedButton2"));
    SpeedButton2->setToolTip(AdminMsg(u"am231x"_s, u"Вывод без очереди"_s));
    connect(SpeedButton2, &QToolButton::clicked, this, &Tcdbf12n::SpeedButton2Click);

    Button1 = static_cast<QPushButton *>(named(new QPushButton(u"OK"_s, this), "Button1"));
    Button2 = static_cast<QPushButton *>(named(new QPushButton(AdminMsg(u"am226"_s, u"Отмена"_s), this), "Button2"));
    connect(Button1, &QPushButton::clicked, this, &Tcdbf12n::AcceptConnection);
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *model = new QHBoxLayout;
    model->addWidget(ComboBox1, 1);
    model->addWidget(Label6);
    auto *alias = new QHBoxLayout;
    alias->addWidget(new QLabel(AdminMsg(u"am224"_s, u"Псевдоним"_s), this));
    alias->addWidget(Edit1, 1);
    alias->addWidget(Button5);
    auto *queue = new QHBoxLayout;
    queue->addWidget(new QLabel(AdminMsg(u"am223"_s, u"Очередь"_s), this));
    queue->addWidget(LabeledEdit1, 1);
    queue->addWidget(SpeedButton1);
    queue->addWidget(SpeedButton2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(model);
    layout->addLayout(alias);
    layout->addWidget(CheckBox1);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addLayout(queue);
    layout->addLayout(buttons);

    // FormCreate
    LabeledEdit1->clear();
    // ShowPrinterChoice and Button5Click count in this list, read once, so PlotPort 1 means its
    // first entry.
    printers = Printer().Printers();
}

// The fields are filled before the base class handles the event, so a dialog shown again starts
// from the stored parameters and not from what was left in it.
void Tcdbf12n::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

// The order matters: FillModelList reads pio, UpdateDirectOutput needs it, and the snapshot comes
// last so that it holds the controls as the user first sees them. Taken earlier, it would make an
// untouched dialog look edited. The model list starts locked; Ctrl+O opens it.
void Tcdbf12n::FormActivate()
{
    setWindowTitle(AdminMsg(u"am220"_s, u"Плоттер"_s));
    FillModelList();
    UpdateDirectOutput();
    ComboBox1->setEnabled(false);
    shownValues_ = ControlValues(this);
}

void Tcdbf12n::FillModelList()
{
    // Without the blocker, filling the list and selecting an item would run ComboBox1Change, which
    // overwrites pio with the defaults of the model.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    QList<std::pair<QString, int32_t>> items;
    for (int32_t code = 1; code <= PlotModelLast; ++code)
        if (GetPlotTypeFlag(code))
            items.append({PlotModelName[code], code});
    std::stable_sort(items.begin(), items.end(),
                     [](const auto &a, const auto &b) { return QString::compare(a.first, b.first) < 0; });
    // Each item carries its own code: two models of equal display names never take each other's code.
    for (const auto &[name, code] : items)
        ComboBox1->addItem(name, code);
    // A combo box selects its first item as soon as it gets one. Resetting to -1 keeps a plotter
    // whose model is not listed from appearing as that first model.
    ComboBox1->setCurrentIndex(-1);
    Edit1->clear();
    LabeledEdit4->clear();
    ReadPlotterParams(CurrentPlotter, pio);
    for (int32_t i = 0; i < ComboBox1->count(); ++i)
        if (ComboBox1->itemData(i).toInt() == pio.PlotIndex) {
            ComboBox1->setCurrentIndex(i);
            break;
        }
    ShowConnection();
    // With the stored model absent from the list nothing is selected, and OK stays off until the
    // user picks one.
    Button1->setEnabled(ComboBox1->currentIndex() >= 0);
}

// Fills the controls from pio in layers: general values first, then what the model changes, then
// the ports. Model 0 wipes the fields set just before. Model 1 replaces the parameter text and the
// plot area through ShowPrinterChoice, with PlotPort taken as a printer number. FillModelList,
// ComboBox1Change and AcceptConnection all come through here.
void Tcdbf12n::ShowConnection()
{
    const int32_t model = Model();
    CheckBox1->setChecked(pio.PlotLAN);
    Button5->setEnabled(model == 1 || model == 51);
    Edit1->setText(pio.PlotAlias);
    LabeledEdit3->setEnabled(model != 1);
    LabeledEdit4->setEnabled(model != 1);
    SetEditLength(LabeledEdit3, float(pio.PlotMaxX));
    SetEditLength(LabeledEdit4, float(pio.PlotMaxY));
    LabeledEdit1->setEnabled(model != 0 && !pio.PlotIgnoreQue);
    // An empty queue folder is shown as PLOT under WorkDir. TakeConnection reads this field, so an
    // OK that stores will store the path shown.
    LabeledEdit1->setText(pio.PlotQueDir.isEmpty() ? AddBackslash(WorkDir) + u"PLOT/"_s : pio.PlotQueDir);
    CheckBox1->setEnabled(true);
    LabeledEdit2->setText(pio.PlotComIni);
    if (model == 0) {
        CheckBox1->setEnabled(false);
        LabeledEdit2->clear();
        LabeledEdit3->clear();
        LabeledEdit4->clear();
        LabeledEdit1->clear();
    } else if (model == 1) {
        LabeledEdit2Label->setText(AdminMsg(u"cdb501"_s, u"Принтер"_s));
        ShowPrinterChoice(pio.PlotPort);
    } else if (model == 51) {
        LabeledEdit2Label->setText(AdminMsg(u"cdb501"_s, u"Принтер"_s));
    } else {
        LabeledEdit2Label->setText(AdminMsg(u"CDB500"_s, u"Параметры порта"_s));
    }
    // Must follow the setting of CheckBox1 above, because it reads the box to decide whether the
    // ports are open.
    UpdatePortControls();
    // An auto-exclusive radio button that is checked refuses to be unchecked. Exclusivity is
    // lifted for a moment so that the old choice can be cleared, as the stored port may match no
    // button.
    for (int32_t i = 1; i <= 8; ++i)
        COM[i]->setAutoExclusive(false), COM[i]->setChecked(false), COM[i]->setAutoExclusive(true);
    for (int32_t i = 1; i <= 4; ++i)
        LPT[i]->setAutoExclusive(false), LPT[i]->setChecked(false), LPT[i]->setAutoExclusive(true);
    // Type 0 selects a COM button and type 1 an LPT button: type 1 with port 2 checks LPT2. Port 0
    // or a number past the last button leaves all of them clear.
    if (pio.PlotPortType == 0 && pio.PlotPort >= 1 && pio.PlotPort <= 8)
        COM[pio.PlotPort]->setChecked(true);
    else if (pio.PlotPortType == 1 && pio.PlotPort >= 1 && pio.PlotPort <= 4)
        LPT[pio.PlotPort]->setChecked(true);
    Label3->setVisible(LPT[1]->isEnabled());
    if (!CheckBox1->isEnabled())
        CheckBox1->setChecked(false);
}

// Opens the port controls the model can use. NoPort forces network access off, while a ticked
// network box closes the ports just as NoPort does. That second change is made to the local copy
// only, so unticking the box brings the ports back: COMLPT opens both groups again.
void Tcdbf12n::UpdatePortControls()
{
    UsePortType use = pio.PlotUsePort;
    if (use == NoPort) {
        CheckBox1->setEnabled(false);
        CheckBox1->setChecked(false);
    }
    if (CheckBox1->isChecked())
        use = NoPort;
    const bool com = use == OnlyCom || use == COMLPT;
    const bool lpt = use == OnlyLPT || use == COMLPT;
    GroupBox1->setEnabled(use != NoPort);
    for (int32_t i = 1; i <= 8; ++i)
        COM[i]->setEnabled(com);
    for (int32_t i = 1; i <= 4; ++i)
        LPT[i]->setEnabled(lpt);
    LabeledEdit2->setEnabled(com);
    LabeledEdit2Label->setEnabled(com);
    Label3->setVisible(LPT[1]->isEnabled());
}

// n counts from 1, and 0 or a number past the list shows "*". With two printers, n = 2 shows
// printers[1] and n = 3 shows "*". The plot area fields then take the printable page that
// Printer() reports, rounded to whole millimetres.
void Tcdbf12n::ShowPrinterChoice(int32_t n)
{
    if (n > printers.size())
        n = 0;
    LabeledEdit2->setText(n <= 0 ? u"*"_s : printers[n - 1]);
    const QSizeF page = Printer().PrintablePageMM();
    SetEditLength(LabeledEdit3, float(RoundHalfEven(page.width())));
    SetEditLength(LabeledEdit4, float(RoundHalfEven(page.height())));
}

void Tcdbf12n::Button5Click()
{
    TPrinter &printer = Printer();
    // PlotPort counts from 1 and PrinterIndex from 0. A stored number past the list falls back to
    // the last printer: port 3 with two printers gives clamp(2, 0, 1) = 1. An empty list gives 0.
    printer.PrinterIndex = std::clamp(int32_t(pio.PlotPort) - 1, 0, std::max<int32_t>(0, printers.size() - 1));
    if (!printer.ExecPrinterDialog(this))
        return;
    // The number is kept in one byte, so it is clamped before the cast; an index of -1 becomes 0,
    // which shows as "*".
    pio.PlotPort = uint8_t(std::clamp(printer.PrinterIndex + 1, 0, 255));
    ShowPrinterChoice(pio.PlotPort);
}

// Moves the controls into pio, stopping early where a model has nothing more to give. Model 0
// leaves with just its queue folder cleared. It changes pio as it goes, so the caller must keep a
// copy if it may have to undo this.
void Tcdbf12n::TakeConnection()
{
    const int32_t model = Model();
    pio.PlotQueDir.clear();
    if (model == 0)
        return;
    // Model 59 keeps the user's direct-output choice as 53 and 58 do: its button is shown.
    if (model != 53 && model != 58 && model != 59)
        pio.PlotIgnoreQue = false;
    pio.PlotQueDir = AddBackslash(TrimStr(LabeledEdit1->text()));
    pio.PlotLAN = CheckBox1->isChecked() && !PlotFileOutput;
    pio.PlotComIni = LabeledEdit2->text();
    pio.PlotAlias = Edit1->text();
    // The enabled state of the group is data here: UpdatePortControls left it on when the model
    // has a port and network access is off. Model 51 counts as direct regardless.
    pio.Plotdirect = GroupBox1->isEnabled() || model == 51;
    pio.PlotMaxX = GetEditLengthRounded(LabeledEdit3, 100, float(LongestPlotArea()));
    pio.PlotMaxY = GetEditLengthRounded(LabeledEdit4, 100, float(LongestPlotArea()));
    // For these two models PlotPort is the printer number set by Button5Click, and the port loops
    // below would overwrite it.
    if (model == 1 || model == 51)
        return;
    // With no button checked, port 0 of type 0 is stored. All the buttons share one parent and
    // exclude each other, so at most one loop finds a choice: LPT3 gives port 3, type 1.
    pio.PlotPort = 0;
    pio.PlotPortType = 0;
    for (int32_t i = 1; i <= 8; ++i)
        if (COM[i]->isChecked())
            pio.PlotPort = uint8_t(i);
    for (int32_t i = 1; i <= 4; ++i)
        if (LPT[i]->isChecked()) {
            pio.PlotPort = uint8_t(i);
            pio.PlotPortType = 1;
        }
}

// There are three ways out. Controls equal to the snapshot pass pio on without writing settings,
// unless newplot asks for a write. A refused number puts pio back and leaves the dialog open.
// Otherwise the parameters are written, shared and the dialog closes.
void Tcdbf12n::AcceptConnection()
{
    // The connection as it was read: the settings file keeps its bytes, the defaults it lacks included.
    if (!newplot && ControlValues(this) == shownValues_) {
        PlotIO = pio;
        done(mrOk);
        return;
    }
    // A plot area that is no number keeps the dialog open with nothing stored.
    const TTypedNumbers typed;
    // TakeConnection fills pio before a refusal can be known, so this copy is what undoes a
    // half-taken connection.
    const IOPlotParam kept = pio;
    TakeConnection();
    if (typed.Refused()) {
        pio = kept;
        return;
    }
    // Asked once the numbers are accepted, so a refused entry raises no question about folders.
    AskCreatePlotFolder(pio.PlotQueDir);
    WritePlotterParams(CurrentPlotter, pio);
    // PlotIO is what other dialogs read, such as the gradation colours with its PlotType, so it
    // must follow the stored parameters.
    PlotIO = pio;
    ShowConnection();
    done(mrOk);
}

// Just models 53, 58 and 59 show the direct-output button. While output is direct the button reads
// ">" and the queue folder with its browse button is closed; otherwise it reads ">>". It runs
// after ShowConnection, which also sets the state of the folder field.
void Tcdbf12n::UpdateDirectOutput()
{
    const int32_t model = Model();
    const bool shown = model == 53 || model == 58 || model == 59;
    SpeedButton2->setVisible(shown);
    if (!shown)
        return;
    SpeedButton2->setCheckable(true);
    SpeedButton2->setChecked(pio.PlotIgnoreQue);
    SpeedButton2->setText(pio.PlotIgnoreQue ? u">"_s : u">>"_s);
    LabeledEdit1->setEnabled(!pio.PlotIgnoreQue);
    SpeedButton1->setEnabled(!pio.PlotIgnoreQue);
}

void Tcdbf12n::SpeedButton2Click()
{
    // A checkable button also flips itself on a click. UpdateDirectOutput sets it again from pio,
    // so the flag decides and the two cannot drift apart.
    pio.PlotIgnoreQue = !pio.PlotIgnoreQue;
    UpdateDirectOutput();
}

void Tcdbf12n::SpeedButton1Click()
{
    QString folder;
    ChooseFolderByDialog(LabeledEdit1->text(), folder);
    LabeledEdit1->setText(folder);
}

void Tcdbf12n::CheckBox1Click()
{
    // Stored at once, because ShowConnection sets the box from pio and would otherwise bring back
    // the old tick.
    pio.PlotLAN = CheckBox1->isChecked();
    UpdatePortControls();
}

void Tcdbf12n::FormKeyPress(QChar key)
{
    // 15 is the control character of Ctrl+O, O being the 15th letter. Each press locks or unlocks
    // the model list.
    if (key.unicode() != 15)
        return;
    ComboBox1->setEnabled(!ComboBox1->isEnabled());
}

void Tcdbf12n::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+O is used up here as character 15. Other keys go on to QDialog, which needs them for
    // Enter and Escape.
    if (event->key() == Qt::Key_O && (event->modifiers() & Qt::ControlModifier)) {
        FormKeyPress(QChar(15));
        return;
    }
    QDialog::keyPressEvent(event);
}

// Choosing a model rebuilds pio for it, so edits not yet taken from the fields are replaced by
// that model's values.
void Tcdbf12n::ComboBox1Change()
{
    const int32_t index = ComboBox1->currentIndex();
    Button1->setEnabled(index >= 0);
    Edit1->clear();
    if (index < 0)
        return;
    // The list is sorted by name, so the position says nothing about the code; it comes from the
    // item's data.
    const int32_t code = ComboBox1->itemData(index).toInt();
    pio.PlotIndex = uint8_t(code);
    pio.PlotIdent = PlotModelIdent[code];
    // Model() reads PlotType, so it must be set before ShowConnection chooses the controls.
    pio.PlotType = uint8_t(code);
    // Defaults go in first and the model's section is read over them; the other way round they
    // would overwrite what was read. The alias comes last, so the model's display name replaces
    // whatever alias was read.
    SetPlotTypeDefaults(code, pio);
    ReadPlotterSection(PlotModelIdent[code], pio);
    pio.PlotAlias = PlotModelName[code];
    ShowConnection();
    Edit1->setText(pio.PlotAlias);
    UpdateDirectOutput();
}
