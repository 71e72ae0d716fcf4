/*
 * Edits the print settings of the technology report, which live in global variables, through a
 * plain value structure. Loading copies the globals into TOpSet1Values, FillControls and
 * ReadControls move them to and from the widgets, and the take-over functions correct them and
 * write them back. FormActivate starts each showing by taking a snapshot of memory. OK takes the
 * controls over and stores them, while Cancel restores the snapshot, because the font choice and
 * the columns dialog already change memory before OK.
 */
#include "f_opset1.h"

#include "Frrx.h"
#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_editbox.h"
#include "d_moddlg.h"
#include "d_msg.h"
#include "d_units.h"
#include "dt_techset.h"
#include "dt_time.h"
#include "f_mainmemostruct.h"
#include "f_meminf.h"
#include "p_dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

// Links a check box's object name to an entry of TechSet1 or TechSet2: {"CheckBox38", 2, 13} is
// TechSet2[13]. Filling, reading and taking over all loop over this table. Each name must belong
// to a check box made in the constructor, because the result of Check is used without a null test.
// Boxes missing here have a field of their own in TOpSet1Values.
const std::vector<TSwitchControl> OpSet1Switches = {
    {"CheckBox13", 1, 2},  {"CheckBox16", 1, 15}, {"CheckBox19", 1, 16}, {"CheckBox1", 1, 0},
    {"CheckBox2", 1, 1},   {"CheckBox31", 1, 14}, {"CheckBox9", 1, 13},  {"CheckBox34", 1, 17},
    {"CheckBox18", 1, 25}, {"CheckBox38", 2, 13}, {"CheckBox8", 1, 8},   {"CheckBox24", 1, 35},
    {"CheckBox25", 1, 36}, {"CheckBox28", 1, 38}, {"CheckBox29", 1, 39}, {"CheckBox36", 2, 35},
    {"CheckBox37", 2, 36}, {"CheckBox3", 1, 22},  {"CheckBox14", 1, 3},  {"CheckBox10", 1, 29},
    {"CheckBox11", 1, 30}, {"CheckBox12", 1, 31},
};

namespace
{

// Returns a reference, so one function serves for reading and for writing. It needs values it may
// change, which is why callers holding const values make a copy first. A Set other than 1 means
// Set2.
bool &SwitchOf(TOpSet1Values &v, const TSwitchControl &c)
{
    return (c.Set == 1 ? v.Set1 : v.Set2)[std::size_t(c.Index)];
}

// A 0..3 count of blank lines or blanks; a text that is no number counts as 0.
int32_t TakeSpace(QString &text)
{
    // Returns the count and corrects the text to match it. "7" gives 3 and the text "3"; "abc"
    // gives 0 and the text "0"; " 2 " gives 2 and stays as typed, since only the trimmed text is
    // compared.
    int32_t n = 0;
    if (!TextToInt(TrimStr(text), n))
        n = 0;
    const int32_t clamped = ClampI(n, 0, 3);
    if (clamped != n || TrimStr(text) != QString::number(n))
        text = QString::number(clamped);
    return clamped;
}

} // namespace

TOpSet1Memory CaptureOpSet1Memory()
{
    // Copies the globals that the take-over functions below may change, with WorkInfo taken as a
    // whole. A setting added to the take-over has to be added here and in RestoreOpSet1Memory too,
    // or Cancel would not bring it back.
    TOpSet1Memory m;
    m.Set1 = TechSet1;
    m.Set2 = TechSet2;
    m.TimeUnitMain = TimeUnitMain;
    m.TimeUnitAlt = TimeUnitAlt;
    m.TimeFormatMain = TimeFormatMain;
    m.TimeFormatAlt = TimeFormatAlt;
    m.StitchBasis = StitchBasis;
    m.WordExportEnabled = WordExportEnabled;
    m.PlaceTimeShown = PlaceTimeShown;
    m.PlacePriceShown = PlacePriceShown;
    m.TotalInShift = TotalInShift;
    m.OperWordWrap = OperWordWrap;
    m.WorkInfo = WorkInfo;
    m.ScreenPrintFontSize = ScreenPrintFontSize;
    m.DefaultReportForm = DefaultReportForm;
    return m;
}

void RestoreOpSet1Memory(const TOpSet1Memory &m)
{
    // Touches memory alone; nothing is written to the settings files.
    TechSet1 = m.Set1;
    TechSet2 = m.Set2;
    TimeUnitMain = m.TimeUnitMain;
    TimeUnitAlt = m.TimeUnitAlt;
    TimeFormatMain = m.TimeFormatMain;
    TimeFormatAlt = m.TimeFormatAlt;
    StitchBasis = m.StitchBasis;
    WordExportEnabled = m.WordExportEnabled;
    PlaceTimeShown = m.PlaceTimeShown;
    PlacePriceShown = m.PlacePriceShown;
    TotalInShift = m.TotalInShift;
    OperWordWrap = m.OperWordWrap;
    WorkInfo = m.WorkInfo;
    ScreenPrintFontSize = m.ScreenPrintFontSize;
    DefaultReportForm = m.DefaultReportForm;
}

namespace
{
// The units' items: seconds, and minutes, which stands for hundredths of a minute as well (a unit only the
// settings store sets); a unit the program counts as seconds shows as seconds.
int32_t UnitItem(uint8_t unit)
{
    return unit == TimeUnitMinutes || unit == TimeUnitCentiMinutes ? 1 : 0;
}

// The unit an item gives: the second item keeps hundredths of a minute as they were.
uint8_t UnitOfItem(int32_t item, uint8_t unit)
{
    // Going back to seconds changes only a unit that was minutes or hundredths. Any other unit
    // already shows as seconds and is returned unchanged, so opening the dialog and pressing OK
    // does not rewrite it.
    if (item == 0)
        return unit == TimeUnitMinutes || unit == TimeUnitCentiMinutes ? TimeUnitSeconds : unit;
    return unit == TimeUnitCentiMinutes ? unit : TimeUnitMinutes;
}
} // namespace

// Turns the settings in memory into what the controls show: counts and sizes become text, units
// become item numbers. Nothing is read from a file here, so FormActivate calls LoadWorkInfo
// beforehand.
TOpSet1Values LoadOpSet1Values()
{
    TOpSet1Values v;
    v.Set1 = TechSet1;
    v.Set2 = TechSet2;
    v.WordWrap = OperWordWrap;
    v.TotalInShift = TotalInShift;
    v.PlaceTime = PlaceTimeShown;
    v.PlacePrice = PlacePriceShown;
    v.MSWord = WordExportEnabled;
    // Entries 26 and 37 are shown by radio buttons, not by check boxes, so they get fields of
    // their own. TakeOverOpSet1Switches writes them back from these fields.
    v.Stitch5 = TechSet1[26];
    v.EquipmentShort = TechSet1[37];
    v.RoundUp = WorkInfo.roundup;
    v.TableUnitItem = UnitItem(TimeUnitMain);
    v.TotalUnitItem = UnitItem(TimeUnitAlt);
    v.SpaceStr = QString::number(WorkInfo.SpaceStr);
    v.SpaceNd = QString::number(WorkInfo.SpaceNd);
    v.SpaceOp = QString::number(WorkInfo.SpaceOp);
    v.RubSym = WorkInfo.RubSym;
    v.CostTableFormat = TrimStr(WorkInfo.F3);
    v.CostTotalFormat = TrimStr(WorkInfo.F4);
    v.TableTimeFormat = TimeFormatMain;
    v.TotalTimeFormat = TimeFormatAlt;
    v.OutFormat = WorkInfo.OutFx;
    v.FontSize = QString::number(ScreenPrintFontSize);
    v.ReportForm = DefaultReportForm;
    return v;
}

// Takes over the switches and the time units but none of the typed texts. MainInfoClick can
// therefore call it while a number field is still half typed.
void TakeOverOpSet1Switches(const TOpSet1Values &v, bool firstLanguage)
{
    TOpSet1Values copy = v;
    for (const TSwitchControl &c : OpSet1Switches)
        (c.Set == 1 ? TechSet1 : TechSet2)[std::size_t(c.Index)] = SwitchOf(copy, c);
    TechSet1[26] = v.Stitch5;
    TechSet1[37] = v.EquipmentShort;
    TotalInShift = v.TotalInShift;
    PlaceTimeShown = v.PlaceTime;
    PlacePriceShown = v.PlacePrice;
    // The Word export speaks the first language only.
    WordExportEnabled = v.MSWord && firstLanguage;
    // The present unit is passed along because the item alone cannot tell minutes from hundredths:
    // with hundredths in memory, item 1 leaves them in place.
    TimeUnitMain = UnitOfItem(v.TableUnitItem, TimeUnitMain);
    TimeUnitAlt = UnitOfItem(v.TotalUnitItem, TimeUnitAlt);
    // Follows from the same radio buttons as TechSet1[26], so the two are set together and agree:
    // 5 when it is on, 1 when it is off.
    StitchBasis = v.Stitch5 ? 5 : 1;
    // These entries are fixed, whatever the dialog holds. None of them, nor of those set to false
    // below, appears in OpSet1Switches, so no check box is overruled.
    for (int32_t i : {5, 18, 24, 41, 42, 43})
        TechSet1[std::size_t(i)] = true;
    for (int32_t i : {6, 7, 40})
        TechSet1[std::size_t(i)] = false;
    TechSet2[39] = false;
}

// v is changed on the way: counts, the table's cost format and the font size come back corrected,
// so that OkClick can show the user what was really taken.
void TakeOverOpSet1Values(TOpSet1Values &v, bool firstLanguage)
{
    TakeOverOpSet1Switches(v, firstLanguage);
    TimeFormatMain = v.TableTimeFormat;
    TimeFormatAlt = v.TotalTimeFormat;
    int32_t w = 0, d = 0;
    // Each format gives its own decimals: the time calculator rounds the table's times to those of the table.
    ParseNumFormat(TimeFormatMain, w, d);
    WorkInfo.APt1 = d;
    ParseNumFormat(TimeFormatAlt, w, d);
    WorkInfo.Apt2 = d;
    WorkInfo.OutFx = v.OutFormat;
    WorkInfo.SpaceStr = TakeSpace(v.SpaceStr);
    WorkInfo.SpaceNd = TakeSpace(v.SpaceNd);
    WorkInfo.SpaceOp = TakeSpace(v.SpaceOp);
    // At most the first four characters of the sign are kept.
    WorkInfo.RubSym = v.RubSym.left(4);

    ParseNumFormat(v.CostTableFormat, w, d);
    // Width and decimals are each held between 1 and 10, so a width of 12 with 0 decimals becomes
    // "10.1". The text is then built from the clamped numbers and handed back through v, which
    // keeps F3, APt3 and the control in step.
    w = ClampI(w, 1, 10);
    d = ClampI(d, 1, 10);
    WorkInfo.F3 = QString::number(w) + u'.' + QString::number(d);
    WorkInfo.APt3 = d;
    v.CostTableFormat = WorkInfo.F3;

    ParseNumFormat(v.CostTotalFormat, w, d);
    WorkInfo.F4 = QString::number(w) + u'.' + QString::number(d);
    WorkInfo.Apt4 = d;

    WorkInfo.roundup = v.RoundUp;
    // A text that is no number gives 5, and smaller numbers are raised to 5: "3" becomes "5", "12"
    // stays.
    int32_t size = 0;
    if (!TextToInt(TrimStr(v.FontSize), size))
        size = 5;
    ScreenPrintFontSize = std::max(size, 5);
    v.FontSize = QString::number(ScreenPrintFontSize);
    OperWordWrap = v.WordWrap;
    DefaultReportForm = v.ReportForm;
}

bool StoreOpSet1Settings()
{
    // Both saves run before their results are joined. Written as one && of the two calls, a failed
    // first save would skip the second.
    const bool info = SaveWorkInfo();
    const bool settings = SaveTechSettings();
    return info && settings;
}

// ---- the dialog -------------------------------------------------------------------------------------------

namespace
{

// Gives the widget its object name and returns it with its own type, so making and naming fit in
// one expression. The names matter: Check, FillControls and ReadControls find widgets by them.
template <class W> W *Named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QString Spaced(const QString &s)
{
    // Trimmed first, so a text that already has blanks around it ends up with just one on each
    // side.
    return u' ' + TrimStr(s) + u' ';
}

} // namespace

QCheckBox *TOpSet1Dlg::Check(const char *name) const
{
    // Searches the nested children as well, so a box is found inside any group. An unknown name
    // gives null.
    return findChild<QCheckBox *>(QLatin1String(name));
}

TOpSet1Dlg::TOpSet1Dlg(QWidget *owner) : QDialog(owner)
{
    // Builds the widgets once; their values come later, from FormActivate at each showing. Widgets
    // that are read or filled singly are kept in members, the others are found by object name.
    setObjectName(QStringLiteral("OpSet1Dlg"));
    setWindowTitle(Tech("T580", u"Установки печати"));

    const auto check = [this](const char *name, const char *key, const char16_t *text) {
        return Named(new QCheckBox(Tech(key, text), this), name);
    };
    const auto group = [this](const char *name, const QString &title) {
        return Named(new QGroupBox(title, this), name);
    };
    const auto edit = [this](const char *name) -> QLineEdit * {
        auto *e = Named(new QLineEdit(this), name);
        e->setMaximumWidth(70);
        return e;
    };
    // The separators and blanks are counts of lines and blanks, the formats "w.d": OK checks them first.
    const auto count = [this](const char *name) -> QLineEdit * {
        auto *e = Named(new TNumberEdit(0, 3, TNumberEdit::Whole, this), name);
        e->setMaximumWidth(70);
        return e;
    };
    const auto format = [this](const char *name) -> QLineEdit * {
        auto *e = Named(new TFormatEdit(this), name);
        e->setMaximumWidth(70);
        return e;
    };
    const auto row = [](QGridLayout *grid, const QString &label, QWidget *w, QWidget *extra = nullptr) {
        // Qt reports one row even for an empty grid, so the first label lands in row 1 and row 0
        // stays empty. The label has no parent yet; it gets one from the widget that the grid
        // belongs to or is later added to.
        const int r = grid->rowCount();
        grid->addWidget(new QLabel(label), r, 0);
        grid->addWidget(w, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
    };
    const auto dots = [this](const char *name) {
        auto *b = Named(new QPushButton(QStringLiteral("..."), this), name);
        b->setMaximumWidth(32);
        return b;
    };

    N = Named(new QLabel(Tech("T581", u"ТЕХНОЛОГИЧЕСКАЯ ПОСЛЕДОВАТЕЛЬНОСТЬ"), this), "N");
    N->setAlignment(Qt::AlignCenter);

    // " Печать"
    QGroupBox *print = group("GroupBox5", Tech("T582", u" Печать"));
    auto *printGrid = new QGridLayout(print);
    SpeedButton2 = dots("SpeedButton2");
    SpeedButton3 = dots("SpeedButton3");
    printGrid->addWidget(check("CheckBox13", "T583", u"Последовательность"), 0, 0, 1, 2);
    printGrid->addWidget(check("CheckBox16", "T584", u"Узлы"), 1, 0);
    printGrid->addWidget(check("CheckBox19", "T585", u"Операции"), 1, 1);
    // Kept in a member because it is not in OpSet1Switches: its value travels in WordWrap. The
    // same goes for the check boxes 4, 33, 43, 42 and 27, each with its own field.
    CheckBox15 = check("CheckBox15", "T586", u"Перенос слов");
    printGrid->addWidget(CheckBox15, 2, 0, 1, 2);
    printGrid->addWidget(check("CheckBox1", "T587", u"Заголовок"), 3, 0);
    printGrid->addWidget(SpeedButton2, 3, 1);
    printGrid->addWidget(check("CheckBox2", "T588", u"Окончание"), 4, 0);
    printGrid->addWidget(SpeedButton3, 4, 1);

    // " Разделитель "
    QGroupBox *separator = group("GroupBox3", Tech("T592", u" Разделитель "));
    auto *sepGrid = new QGridLayout(separator);
    LabeledEdit1 = count("LabeledEdit1");
    LabeledEdit2 = count("LabeledEdit2");
    SpeedButton1 = dots("SpeedButton1");
    row(sepGrid, Tech("T593", u"операция"), LabeledEdit1, SpeedButton1);
    row(sepGrid, Tech("T594", u"узел"), LabeledEdit2);

    // " Итог  "
    QGroupBox *total = group("GroupBox6", Tech("T595", u" Итог  "));
    auto *totalBox = new QVBoxLayout(total);
    totalBox->addWidget(check("CheckBox31", "T596", u"Время"));
    totalBox->addWidget(check("CheckBox9", "T597", u"Стоимость"));
    totalBox->addWidget(check("CheckBox34", "T598", u"Число работников"));
    CheckBox4 = check("CheckBox4", "T643", u"Выпуск в смену");
    totalBox->addWidget(CheckBox4);

    // "  Информация по участкам "
    QGroupBox *places = group("GroupBox7", Tech("T600", u"  Информация по участкам "));
    auto *placeBox = new QVBoxLayout(places);
    placeBox->addWidget(check("CheckBox18", "T602", u"ФИО работника"));
    placeBox->addWidget(check("CheckBox38", "T603", u"Выработка"));
    CheckBox33 = check("CheckBox33", "T604", u"Время");
    CheckBox43 = check("CheckBox43", "T605", u"Стоимость");
    placeBox->addWidget(CheckBox33);
    placeBox->addWidget(CheckBox43);
    placeBox->addWidget(check("CheckBox8", "T599", u"Список участков"));

    // " Пробелы "
    QGroupBox *blanks = group("GroupBox9", Tech("T606", u" Пробелы "));
    auto *blankGrid = new QGridLayout(blanks);
    LabeledEdit3 = count("LabeledEdit3");
    row(blankGrid, Tech("T607", u"перед оборудованием"), LabeledEdit3);

    // The right panel, shown under the first language only.
    Panel9 = Named(new QWidget(this), "Panel9");
    auto *right = new QVBoxLayout(Panel9);
    right->setContentsMargins(0, 0, 0, 0);
    for (const auto &[name, key, text] :
         std::initializer_list<std::tuple<const char *, const char *, const char16_t *>>{
             {"CheckBox24", "T608", u"Переходы"},
             {"CheckBox25", "T609", u"Рисунок"},
             {"CheckBox28", "T610", u"Время узлов"},
             {"CheckBox29", "T611", u"Время оборудования"},
             {"CheckBox36", "T612", u"Выработка"},
             {"CheckBox37", "T613", u"Титульный лист"}})
        right->addWidget(check(name, key, text));
    CheckBox42 = check("CheckBox42", "TOS03", u"MS Word");
    right->addWidget(CheckBox42);
    RadioGroup1 = group("RadioGroup1", Tech("T614", u" Оборудование "));
    auto *equipment = new QVBoxLayout(RadioGroup1);
    // The "Item0" and "Item1" endings are part of the contract: FillControls and ReadControls
    // build or spell out these names to find the buttons.
    auto *full = Named(new QRadioButton(Tech("TOS01", u"Полное"), RadioGroup1), "RadioGroup1Item0");
    auto *shortForm = Named(new QRadioButton(Tech("TOS02", u"Сокращенное"), RadioGroup1), "RadioGroup1Item1");
    equipment->addWidget(full);
    equipment->addWidget(shortForm);
    right->addWidget(RadioGroup1);
    right->addWidget(check("CheckBox3", "T601", u"Разделение по участкам"));
    right->addStretch();

    // Stitches
    QGroupBox *stitches = group("GroupBox10", Tech("TOS04", u" Стежки "));
    auto *stitchBox = new QVBoxLayout(stitches);
    // Radio buttons exclude each other among the children of one parent. The group box is the
    // parent here, so this pair does not disturb the other pairs of the dialog.
    RadioButton12 = Named(new QRadioButton(Tech("T615", u"Стежков на 5см"), stitches), "RadioButton12");
    RadioButton13 = Named(new QRadioButton(Tech("T616", u"Стежков на 1см"), stitches), "RadioButton13");
    stitchBox->addWidget(RadioButton12);
    stitchBox->addWidget(RadioButton13);

    // " Стоимость "
    QGroupBox *cost = group("GroupBox1", Tech("T617", u" Стоимость "));
    auto *costGrid = new QGridLayout(cost);
    LabeledEdit7 = edit("LabeledEdit7");
    LabeledEdit8 = format("LabeledEdit8");
    LabeledEdit9 = format("LabeledEdit9");
    row(costGrid, Tech("T618", u"Обозначение"), LabeledEdit7);
    row(costGrid, Tech("T619", u"Формат (таблица)"), LabeledEdit8);
    MarkRequired(LabeledEdit8, Tech("T619", u"Формат (таблица)"));
    CheckBox27 = check("CheckBox27", "T620", u"округление +");
    costGrid->addWidget(CheckBox27, costGrid->rowCount(), 0, 1, 2);
    row(costGrid, Tech("TOS05", u"Формат (итоги)"), LabeledEdit9);
    MarkRequired(LabeledEdit9, Tech("TOS05", u"Формат (итоги)"));

    // " Единицы времени в формах "
    QGroupBox *units = group("GroupBox11", Spaced(Tech("T642", u"Единицы времени в формах")));
    auto *unitsBox = new QHBoxLayout(units);
    const QString tableText = Spaced(Tech("T623", u"Таблица"));
    const QString totalText = Spaced(Tech("T640", u"Итоги"));
    {
        auto *tableGroup = group("GroupBox12", tableText);
        auto *tableBox = new QVBoxLayout(tableGroup);
        // The radio group sits in the box of the same title: the box shows it once, with no frame inside.
        RadioGroup3 = Named(new QWidget(this), "RadioGroup3");
        auto *r3 = new QVBoxLayout(RadioGroup3);
        r3->setContentsMargins(0, 0, 0, 0);
        r3->addWidget(Named(new QRadioButton(Tech("T626", u"секунды") + QStringLiteral(" (\")"), RadioGroup3),
                            "RadioGroup3Item0"));
        r3->addWidget(Named(new QRadioButton(Tech("T625", u"минуты") + QStringLiteral(" (')"), RadioGroup3),
                            "RadioGroup3Item1"));
        tableBox->addWidget(RadioGroup3);
        auto *tableFormat = new QGridLayout;
        LabeledEdit5 = format("LabeledEdit5");
        row(tableFormat, Tech("T641", u"Формат"), LabeledEdit5);
        // Three groups label their edit with the same word, so the name given here puts the
        // group's title in front. The blanks that Spaced added are trimmed off again for it.
        MarkRequired(LabeledEdit5, tableText.trimmed() + QStringLiteral(" — ") + Tech("T641", u"Формат"));
        tableBox->addLayout(tableFormat);
        unitsBox->addWidget(tableGroup);

        auto *totalGroup = group("GroupBox13", totalText);
        auto *totalUnitBox = new QVBoxLayout(totalGroup);
        RadioGroup2 = Named(new QWidget(this), "RadioGroup2");
        auto *r2 = new QVBoxLayout(RadioGroup2);
        r2->setContentsMargins(0, 0, 0, 0);
        // Only the signs are shown here; the buttons of the table group give the same signs next
        // to the words.
        r2->addWidget(Named(new QRadioButton(QStringLiteral("\""), RadioGroup2), "RadioGroup2Item0"));
        r2->addWidget(Named(new QRadioButton(QStringLiteral("'"), RadioGroup2), "RadioGroup2Item1"));
        totalUnitBox->addWidget(RadioGroup2);
        auto *totalFormat = new QGridLayout;
        LabeledEdit4 = format("LabeledEdit4");
        row(totalFormat, Tech("T641", u"Формат"), LabeledEdit4);
        MarkRequired(LabeledEdit4, totalText.trimmed() + QStringLiteral(" — ") + Tech("T641", u"Формат"));
        totalUnitBox->addLayout(totalFormat);
        unitsBox->addWidget(totalGroup);
    }

    // " Расход нити "
    QGroupBox *thread = group("GroupBox4", Tech("T628", u" Расход нити "));
    auto *threadBox = new QVBoxLayout(thread);
    threadBox->addWidget(check("CheckBox14", "T629", u"Печать"));
    threadBox->addWidget(check("CheckBox10", "T630", u"Длины швов"));
    threadBox->addWidget(check("CheckBox11", "T631", u"Данные по цепочкам"));
    threadBox->addWidget(check("CheckBox12", "T632", u"Общая длина шва"));

    // The report group: the screen-print font size and the technology's report template.
    QGroupBox *reports = group("GroupBox14", Tech("TOS06", u" Отчёты "));
    auto *reportGrid = new QGridLayout(reports);
    ComboBox1 = Named(new QComboBox(this), "ComboBox1");
    ComboBox1->setEditable(true);
    // A font size of at least 5 points.
    ComboBox1->setLineEdit(new TNumberEdit(5, 72, TNumberEdit::Whole, ComboBox1));
    // These sizes are suggestions: the box is editable, and its number edit is given the wider
    // range from 5 to 72.
    ComboBox1->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                         QStringLiteral("12")});
    auto *label12 = Named(new QLabel(Tech("T636", u"Размер шрифта (печать экрана)"), this), "Label12");
    reportGrid->addWidget(label12, 0, 0);
    // It is the line edit inside the box that gets marked, so this has to come after setLineEdit
    // has put the number edit in place.
    MarkRequired(ComboBox1->lineEdit(), label12->text());
    reportGrid->addWidget(ComboBox1, 0, 1, 1, 2);
    Edit1 = Named(new QLineEdit(this), "Edit1");
    Edit1->setMinimumWidth(160);
    SpeedButton4 = dots("SpeedButton4");
    reportGrid->addWidget(Named(new QLabel(Tech("T639", u"Форма"), this), "Label1"), 1, 0);
    reportGrid->addWidget(Edit1, 1, 1);
    reportGrid->addWidget(SpeedButton4, 1, 2);

    // "Выработка"
    QGroupBox *output = group("GroupBox2", Tech("T621", u"Выработка"));
    auto *outputGrid = new QGridLayout(output);
    LabeledEdit6 = format("LabeledEdit6");
    row(outputGrid, Tech("T641", u"Формат"), LabeledEdit6);
    MarkRequired(LabeledEdit6, Tech("T621", u"Выработка") + QStringLiteral(" — ") + Tech("T641", u"Формат"));

    // An empty group box of the form that has no function is left out.
    Button1 = Named(new QPushButton(Tech("T591", u"Шрифт"), this), "Button1");
    Button2 = Named(new QPushButton(Tech("T589", u"Основная информация"), this), "Button2");
    BitBtn1 = Named(new QPushButton(QStringLiteral("OK"), this), "BitBtn1");
    BitBtn1->setDefault(true);
    BitBtn2 = Named(new QPushButton(Tech("T590", u"Отмена"), this), "BitBtn2");

    // The widgets already have their parents; the layouts from here on only place them, in three
    // columns with the language-dependent panel to their right.
    auto *col1 = new QVBoxLayout;
    col1->addWidget(print);
    col1->addWidget(separator);
    col1->addWidget(blanks);
    col1->addWidget(total);
    col1->addStretch();
    auto *col2 = new QVBoxLayout;
    col2->addWidget(places);
    col2->addWidget(stitches);
    col2->addWidget(cost);
    col2->addWidget(output);
    col2->addStretch();
    auto *col3 = new QVBoxLayout;
    col3->addWidget(units);
    col3->addWidget(thread);
    col3->addWidget(reports);
    col3->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(col1);
    columns->addLayout(col2);
    columns->addLayout(col3);
    columns->addWidget(Panel9);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(N);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &TOpSet1Dlg::OkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TOpSet1Dlg::CancelClick);
    connect(Button1, &QPushButton::clicked, this, &TOpSet1Dlg::FontClick);
    connect(Button2, &QPushButton::clicked, this, &TOpSet1Dlg::MainInfoClick);
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { EditTextFile(GetOperSeparatorFileName()); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        // The name is fetched before the edit, so the name stored afterwards is that of the file
        // that was edited. It is stored however the editor was closed.
        const QString file = GetTitleBeginFileName();
        EditTextFile(file);
        if (RegIni)
            RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("startlist"), file);
    });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] {
        const QString file = GetTitleEndFileName();
        EditTextFile(file);
        if (RegIni)
            RegIni->WriteString(QStringLiteral("Technolog"), QStringLiteral("endlist"), file);
    });
    connect(SpeedButton4, &QPushButton::clicked, this, &TOpSet1Dlg::FormClick);
}

void TOpSet1Dlg::FillControls(const TOpSet1Values &v)
{
    // Copied because SwitchOf wants values it may change; v itself stays untouched.
    TOpSet1Values copy = v;
    for (const TSwitchControl &c : OpSet1Switches)
        Check(c.Name)->setChecked(SwitchOf(copy, c));
    CheckBox15->setChecked(v.WordWrap);
    CheckBox4->setChecked(v.TotalInShift);
    CheckBox33->setChecked(v.PlaceTime);
    CheckBox43->setChecked(v.PlacePrice);
    CheckBox42->setChecked(v.MSWord);
    CheckBox27->setChecked(v.RoundUp);
    (v.Stitch5 ? RadioButton12 : RadioButton13)->setChecked(true);
    // The result is used at once, so the name has to match one given in the constructor. Checking
    // one button of a pair releases the other.
    findChild<QRadioButton *>(v.EquipmentShort ? QStringLiteral("RadioGroup1Item1")
                                               : QStringLiteral("RadioGroup1Item0"))
        ->setChecked(true);
    // Any item other than 0 selects the second button, so a name that does not exist is never
    // asked for.
    findChild<QRadioButton *>(QStringLiteral("RadioGroup3Item%1").arg(v.TableUnitItem == 0 ? 0 : 1))
        ->setChecked(true);
    findChild<QRadioButton *>(QStringLiteral("RadioGroup2Item%1").arg(v.TotalUnitItem == 0 ? 0 : 1))
        ->setChecked(true);
    LabeledEdit1->setText(v.SpaceStr);
    LabeledEdit2->setText(v.SpaceNd);
    LabeledEdit3->setText(v.SpaceOp);
    LabeledEdit7->setText(v.RubSym);
    LabeledEdit8->setText(v.CostTableFormat);
    LabeledEdit9->setText(v.CostTotalFormat);
    LabeledEdit5->setText(v.TableTimeFormat);
    LabeledEdit4->setText(v.TotalTimeFormat);
    LabeledEdit6->setText(v.OutFormat);
    ComboBox1->setCurrentText(v.FontSize);
    Edit1->setText(v.ReportForm);
}

TOpSet1Values TOpSet1Dlg::ReadControls() const
{
    TOpSet1Values v;
    // Starts from memory, so entries without a check box carry their present values instead of
    // defaults. That matters when the result is compared with shown_ and when MainInfoClick fills
    // the controls again.
    v.Set1 = TechSet1;
    v.Set2 = TechSet2;
    for (const TSwitchControl &c : OpSet1Switches)
        SwitchOf(v, c) = Check(c.Name)->isChecked();
    v.WordWrap = CheckBox15->isChecked();
    v.TotalInShift = CheckBox4->isChecked();
    v.PlaceTime = CheckBox33->isChecked();
    v.PlacePrice = CheckBox43->isChecked();
    v.MSWord = CheckBox42->isChecked();
    v.RoundUp = CheckBox27->isChecked();
    v.Stitch5 = RadioButton12->isChecked();
    v.EquipmentShort = findChild<QRadioButton *>(QStringLiteral("RadioGroup1Item1"))->isChecked();
    v.TableUnitItem = findChild<QRadioButton *>(QStringLiteral("RadioGroup3Item1"))->isChecked() ? 1 : 0;
    v.TotalUnitItem = findChild<QRadioButton *>(QStringLiteral("RadioGroup2Item1"))->isChecked() ? 1 : 0;
    // The texts are taken as typed; TakeOverOpSet1Values corrects them later.
    v.SpaceStr = LabeledEdit1->text();
    v.SpaceNd = LabeledEdit2->text();
    v.SpaceOp = LabeledEdit3->text();
    v.RubSym = LabeledEdit7->text();
    v.CostTableFormat = LabeledEdit8->text();
    v.CostTotalFormat = LabeledEdit9->text();
    v.TableTimeFormat = LabeledEdit5->text();
    v.TotalTimeFormat = LabeledEdit4->text();
    v.OutFormat = LabeledEdit6->text();
    v.FontSize = ComboBox1->currentText();
    v.ReportForm = Edit1->text();
    return v;
}

// Sets the starting point for this showing: what Cancel goes back to and what OK compares with.
// OkClick calls it again when a write was refused, so both then refer to the settings just read.
void TOpSet1Dlg::FormActivate()
{
    SavedSet1 = TechSet1;
    LoadWorkInfo();
    // Taken after LoadWorkInfo, so that Cancel returns to the work information just loaded and not
    // to what memory held before.
    Saved = CaptureOpSet1Memory();
    // The dialog object is reused, so columns and a font left from an earlier showing must not
    // leak into this one.
    pendingColumns_.reset();
    savedFont_.reset();
    if (TechFont)
        savedFont_ = *TechFont;
    FillControls(LoadOpSet1Values());
    // Read back from the controls rather than kept from the loaded values. If a control shows a
    // value in a slightly different form, both sides of the comparison in OkClick have that form,
    // and it does not pass for a change.
    shown_ = ReadControls();
    setWindowTitle(Tech("T580", u"Установки печати"));
    Panel9->setVisible(ReadLanguage() == 0);
}

void TOpSet1Dlg::showEvent(QShowEvent *event)
{
    // Done at each showing and not in the constructor, because OpSet1Dlg keeps one dialog and
    // shows it again and again.
    FormActivate();
    QDialog::showEvent(event);
}

void TOpSet1Dlg::OkClick()
{
    // When the numbers are not accepted, the dialog stays open and memory is not touched.
    if (!TakeNumbers(*this))
        return;
    // Nothing changed is nothing to store: the settings files stay byte for byte.
    const bool fontChosen = TechFont && savedFont_ && *TechFont != *savedFont_;
    if (!pendingColumns_ && !fontChosen && ReadControls() == shown_) {
        done(mrOk);
        return;
    }
    // The columns chosen in "Основная информация" are stored with the rest, never before this OK.
    if (pendingColumns_) {
        SaveMemoColumns(*pendingColumns_);
        // Emptied once saved, so a second OK, after the dialog stayed open, does not save the same
        // columns again.
        pendingColumns_.reset();
    }
    TOpSet1Values v = ReadControls();
    TakeOverOpSet1Values(v, ReadLanguage() == 0);
    // Shows the values as corrected by the take-over, in case the dialog stays open.
    FillControls(v);
    StoreOpSet1Settings();
    // The user kept another program's file: memory and the dialog take what it holds, and the dialog stays
    // open on it, as a list does; its next OK writes without asking again.
    const bool switchesKept = WriteRefused(GetTechSetFileName());
    if (switchesKept || WriteRefused(GetWorkInfoFileName())) {
        // Only the switches need reading here; FormActivate loads the work information itself. It
        // also takes new snapshots, so a later Cancel goes back to what the kept files hold, not
        // to the values before this OK.
        if (switchesKept)
            ReadTechSetFile();
        FormActivate();
        return;
    }
    done(mrOk);
}

void TOpSet1Dlg::CancelClick()
{
    // "Основная информация" took the controls over into memory already; Cancel puts all of it back, and the
    // columns it chose were never stored.
    RestoreOpSet1Memory(Saved);
    // SavedSet1 was taken before LoadWorkInfo and Saved after it, so for TechSet1 the earlier copy
    // has the last word. The order of these two steps matters.
    TechSet1 = SavedSet1;
    pendingColumns_.reset();
    // The view is told only if the font really changed. Without a TechFont, or a copy of it, there
    // is nothing to put back.
    if (TechFont && savedFont_ && *TechFont != *savedFont_) {
        *TechFont = *savedFont_;
        if (TechViewFontHook)
            TechViewFontHook(*TechFont);
    }
    done(mrCancel);
}

void TOpSet1Dlg::reject()
{
    // The take-over of "Основная информация" and a chosen font reached memory and the view: they go back
    // whichever way the dialog is left without OK.
    CancelClick();
}

void TOpSet1Dlg::FontClick()
{
    // The choice takes effect at once, in *TechFont and in the view, so the user sees it behind
    // the dialog. savedFont_ lets OK notice the change and Cancel undo it. Without a TechFont the
    // dialog starts from Qt's default font and only the hook receives the result.
    QFont font = TechFont ? *TechFont : QFont();
    if (!DialogService().FontDialog(font))
        return;
    if (TechFont)
        *TechFont = font;
    if (TechViewFontHook)
        TechViewFontHook(font);
}

void TOpSet1Dlg::MainInfoClick()
{
    // The switches go into memory first, since the result is read back from TechSet1 further down
    // and would otherwise lose boxes ticked since the dialog opened. If the inner dialog is left
    // without OK they stay in memory, and the Cancel of this dialog takes them back.
    TakeOverOpSet1Switches(ReadControls(), ReadLanguage() == 0);
    auto dialog = std::make_unique<TMainMemoStruct>(this);
    // The inner dialog must not store by itself: its columns wait in pendingColumns_ for the OK of
    // this one.
    dialog->storeOnOk = false;
    // Opened a second time, it goes on from the columns picked before, which are not stored yet.
    if (pendingColumns_)
        dialog->startFrom = *pendingColumns_;
    if (dialog->exec() != 1)
        return;
    pendingColumns_ = dialog->Columns;
    ApplyFieldStructToSet1(FormatColumnList(dialog->Columns.MemoColUse));
    // Read again to keep the texts typed so far. The check boxes still show the state from before
    // the inner dialog, so the Set1 entries are taken anew from TechSet1 before the controls are
    // filled; boxes of Set2 keep what they show.
    TOpSet1Values v = ReadControls();
    v.Set1 = TechSet1;
    for (const TSwitchControl &c : OpSet1Switches)
        if (c.Set == 1)
            SwitchOf(v, c) = TechSet1[std::size_t(c.Index)];
    FillControls(v);
}

void TOpSet1Dlg::EditTextFile(const QString &file)
{
    // The window is made for the edit and freed afterwards, so that the next caller starts afresh.
    const bool existed = MemInf != nullptr;
    GetMemInf(this).EditFile(file);
    if (!existed)
        FreeMemInf();
}

void TOpSet1Dlg::FormClick()
{
    // The result goes into the edit alone; DefaultReportForm changes only when OK takes the
    // controls over.
    Edit1->setText(ChooseFileByDialog(Edit1->text(), QStringLiteral("FR Form (*.fr3)|*.fr3")));
}

TOpSet1Dlg &OpSet1Dlg(QWidget *owner)
{
    // QPointer turns null when the dialog is destroyed along with its owner, and the next call
    // then makes a new one; a plain pointer would dangle. owner counts only in a call that makes
    // the dialog.
    static QPointer<TOpSet1Dlg> dialog;
    if (!dialog)
        dialog = new TOpSet1Dlg(owner);
    return *dialog;
}

int32_t ExecOpSet1Dlg(QWidget *owner)
{
    // Blocks until the dialog is left; OkClick ends it with mrOk, and CancelClick, which reject
    // also goes through, with mrCancel.
    return OpSet1Dlg(owner).exec();
}
