/*
 * Fills format panels, a unit list and length boxes from the metric settings and reads them back
 * through the conversions of d_units. A format panel is set up first, then shown, then taken and
 * read; its parts are looked up among its children on each call, so no state is kept here about
 * them. Radio buttons are matched to units by position alone, which ties the order of the caption
 * lists to the item tables of d_units. Length boxes and captions carry their own state as dynamic
 * properties on the widgets, and lengths cross this interface in millimetres whatever unit is
 * shown.
 */
#include "d_unitpanels.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_regini.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include <algorithm>

namespace
{

// The search goes through all levels below the panel and gives null when there is no group;
// callers treat a missing part as one the dialog left out.
QGroupBox *Group(QWidget *panel)
{
    return panel->findChild<QGroupBox *>();
}

QLineEdit *Edit(QWidget *panel)
{
    return panel->findChild<QLineEdit *>();
}

QLabel *Label(QWidget *panel)
{
    return panel->findChild<QLabel *>();
}

QList<QRadioButton *> Items(QGroupBox *group)
{
    // Direct children come in the order they were created, which makes a button's place in this
    // list its item index.
    return group ? group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly) : QList<QRadioButton *>();
}

void SetItems(QGroupBox *group, const QStringList &captions)
{
    if (!group)
        return;
    // The old buttons are deleted at once, not later, so that setting a panel up again does not
    // leave them in the list and shift the indexes.
    qDeleteAll(Items(group));
    if (!group->layout())
        new QVBoxLayout(group);
    for (const QString &caption : captions) {
        auto *button = new QRadioButton(caption, group);
        group->layout()->addWidget(button);
    }
}

// An index outside the list, such as -1, leaves every button unchecked.
void SelectItem(QWidget *panel, int32_t index)
{
    const QList<QRadioButton *> items = Items(Group(panel));
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Auto-exclusive buttons refuse to be all unchecked, and "none" is a valid state of these panels.
        items[i]->setAutoExclusive(false);
        items[i]->setChecked(i == index);
        items[i]->setAutoExclusive(true);
    }
}

// A missing box and one holding only blanks both give the default.
QString EditTextOr(QWidget *panel, const QString &deflt)
{
    const QLineEdit *edit = Edit(panel);
    const QString text = edit ? edit->text().trimmed() : QString();
    return text.isEmpty() ? deflt : text;
}

void SetupPanel(QWidget *panel, const QString &captionKey, const QStringList &itemKeys)
{
    if (QGroupBox *group = Group(panel)) {
        group->setTitle(QLatin1Char(' ') + SysMsg(captionKey) + QLatin1Char(' '));
        QStringList captions;
        for (const QString &key : itemKeys)
            captions << SysMsg(key);
        SetItems(group, captions);
    }
    if (QLabel *label = Label(panel))
        label->setText(SysMsg(QStringLiteral("cm161")));
    // Figures are always shown in some format: the panel's is never left out.
    if (QLineEdit *edit = Edit(panel))
        MarkRequired(edit,
                     SysMsg(captionKey).trimmed() + QStringLiteral(" — ") + SysMsg(QStringLiteral("cm161")));
}

} // namespace

QWidget *CreateFormatPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    auto *group = new QGroupBox(panel);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    // The group gets its layout here, still empty; SetItems finds it and adds the buttons to it.
    new QVBoxLayout(group);
    layout->addWidget(group);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(panel);
    label->setObjectName(QStringLiteral("Label1"));
    // The format is typed: a window's OK refuses what is no format (TakeNumbers, TakeFormatPanel).
    auto *edit = new TFormatEdit(panel);
    edit->setObjectName(QStringLiteral("Edit1"));
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    layout->addLayout(row);
    return panel;
}

int32_t PanelItemIndex(QWidget *panel)
{
    const QList<QRadioButton *> items = Items(Group(panel));
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i]->isChecked())
            return int32_t(i);
    return -1;
}

void SetupLengthFormatPanel(QWidget *panel, bool shortList)
{
    SetupPanel(panel, QStringLiteral("cm160"),
               {QStringLiteral("cm150"), QStringLiteral("cm151"), QStringLiteral("cm153"),
                QStringLiteral("cm154"), QStringLiteral("cm155")});
    // The two items are hidden, not removed, so the indexes still fit the unit table: item 3 stays
    // unit 4. A stored unit whose item is hidden is still checked and read back.
    const QList<QRadioButton *> items = Items(Group(panel));
    if (shortList && items.size() == 5) {
        items[2]->setVisible(false);
        items[4]->setVisible(false);
    }
}

void ShowLengthFormatPanel(QWidget *panel, const lenformat &lf)
{
    SelectItem(panel, LengthFormatItemOfUnit(lf.u));
    if (QLineEdit *edit = Edit(panel))
        edit->setText(lf.f);
}

bool TakeFormatPanel(QWidget *panel)
{
    // A dialog that laid out its own panel may have a plain edit or none; there is nothing to
    // check then and the panel counts as taken.
    auto *edit = qobject_cast<TFormatEdit *>(Edit(panel));
    return !edit || edit->Take();
}

lenformat ReadLengthFormatPanel(QWidget *panel)
{
    // With no button checked the index is -1, which gives unit 0, millimetres.
    return MakeLenFormat(uint8_t(UnitOfLengthFormatItem(PanelItemIndex(panel))),
                         EditTextOr(panel, QStringLiteral("5.0")));
}

void SetupAreaFormatPanel(QWidget *panel)
{
    SetupPanel(
        panel, QStringLiteral("cm162"),
        {QStringLiteral("cm151"), QStringLiteral("cm156"), QStringLiteral("cm153"), QStringLiteral("cm155")});
}

void ShowAreaFormatPanel(QWidget *panel)
{
    double factor = 1;
    QString format;
    // Units 0 and 4 give item -1, so no button is checked; SaveAreaFormatPanel relies on that to
    // tell that no item was chosen.
    SelectItem(panel, AreaFormatItemOfUnit(ReadAreaFormat(factor, format)));
    if (QLineEdit *edit = Edit(panel))
        edit->setText(format);
}

void SaveAreaFormatPanel(QWidget *panel)
{
    if (!RegIni)
        return;
    // With no item chosen the stored unit stays: square millimetres and inches have no item of their own.
    const int32_t item = PanelItemIndex(panel);
    // A panel without a group stores unit 1. Otherwise the checked item decides: item 2 gives unit
    // 3, item 3 gives unit 5.
    const int32_t unit = !Group(panel) ? 1
                         : item < 0 ? RegIni->ReadInteger(QStringLiteral("metrix"), QStringLiteral("area"), 0)
                                    : AreaUnitOfItem(item);
    RegIni->WriteInteger(QStringLiteral("metrix"), QStringLiteral("area"), unit);
    RegIni->WriteString(QStringLiteral("metrix"), QStringLiteral("areaformat"),
                        EditTextOr(panel, QStringLiteral("7.1")));
}

void FillLengthUnitCombo(QComboBox *box, int32_t u)
{
    box->clear();
    // Each entry carries its unit as data, since position and unit differ: inches are unit 4 at
    // index 2. The extra entry below lands at index 3, where LengthUnitComboItem looks for units
    // 2, 3 and 5.
    for (const int32_t unit : {0, 1, 4})
        box->addItem(LengthUnitName(unit), unit);
    // A unit that another program of the suite stored (decimetres, metres, yards) is offered as it is, so
    // that an OK keeps it.
    if (u == 2 || u == 3 || u == 5)
        box->addItem(LengthUnitName(u), u);
    box->setCurrentIndex(LengthUnitComboItem(u));
}

int32_t GetLengthUnitCombo(QComboBox *box)
{
    const QVariant unit = box->currentData();
    // Entries without data are read by position; an empty selection gives unit 0.
    return unit.isValid() ? unit.toInt() : UnitOfLengthUnitComboItem(box->currentIndex());
}

namespace
{
const char *const LengthBoxProperty = "krvLengthBox";
} // namespace

void MarkLengthBox(QLineEdit *edit, bool length)
{
    edit->setProperty(LengthBoxProperty, length);
}

bool IsLengthBox(const QLineEdit *edit)
{
    return edit->property(LengthBoxProperty).toBool();
}

namespace
{
const char *const UnitCaptionProperty = "krvUnitCaption";

void ShowUnitCaption(QWidget *caption)
{
    // The unit is appended to the stored text, not to the caption as shown, so repeated calls
    // replace the unit instead of adding another.
    SetCaptionText(caption, caption->property(UnitCaptionProperty).toString() +
                                QStringLiteral(" (%1)").arg(DefaultLengthUnitName()));
}
} // namespace

void SetUnitCaption(QWidget *caption, const QString &text)
{
    caption->setProperty(UnitCaptionProperty, text);
    ShowUnitCaption(caption);
}

void ShowUnitCaptions(QWidget *window)
{
    // Only descendants are visited, and those without the property keep their text.
    for (QWidget *w : window->findChildren<QWidget *>())
        if (w->property(UnitCaptionProperty).isValid())
            ShowUnitCaption(w);
}

namespace
{
const char *const MadeWidthProperty = "krvMadeMinimumWidth";
} // namespace

void FitLengthBox(QLineEdit *edit)
{
    // The minimum width is remembered on the first call only, before this routine changes it. A
    // box made 60 wide grows to 85 for a long text and returns to 60 for a short one.
    if (!edit->property(MadeWidthProperty).isValid())
        edit->setProperty(MadeWidthProperty, edit->minimumWidth());
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit);
    const QFontMetrics metrics = edit->fontMetrics();
    const QMargins margins = edit->textMargins();
    // A line edit keeps 2 pixels beside its text on either side, and its cursor takes one.
    const QSize text(metrics.horizontalAdvance(edit->text()) + margins.left() + margins.right() + 2 * 2 + 1,
                     metrics.height());
    const int need =
        std::max(edit->property(MadeWidthProperty).toInt(),
                 edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width());
    // The maximum is raised first, so that the new minimum does not exceed it.
    if (edit->maximumWidth() < need)
        edit->setMaximumWidth(need);
    edit->setMinimumWidth(need);
}

QString SetEditLength(QLineEdit *edit, float x)
{
    MarkLengthBox(edit);
    edit->setToolTip(QStringLiteral("Real"));
    edit->setText(KeptLengthText(x));
    FitLengthBox(edit);
    return edit->text();
}

float GetEditLength(QLineEdit *edit, float min, float max)
{
    MarkLengthBox(edit);
    // A refused empty box still yields a value within the range: 0 moved to the nearer bound.
    if (RefuseEmptyRequired(edit))
        return ClampF(0, min, max);
    bool clamped = false;
    const float x = ParseLengthTextEx(edit->text(), clamped, min, max);
    // ConvError is the result of the parse just above, so nothing that parses may come between.
    // Returning here skips the rewriting below, and x is 0 brought into the range.
    if (ConvError == -2 && !edit->text().trimmed().isEmpty()) { // no number: ParseFloat's failure
        RefuseNonNumber(edit);
        return x;
    }
    if (clamped) {
        const QString typed = edit->text();
        // Both are read before setText, which replaces the text and clears the modified flag. In
        // centimetres with a max of 1000 mm, a typed 250 means 2500 mm: the box is set to 100 cm,
        // and the warning appears only if the user had edited it.
        const bool byUser = edit->isModified();
        edit->setText(KeptLengthText(x));
        FitLengthBox(edit);
        if (byUser)
            WarnNumberClamped(typed, KeptLengthText(min), KeptLengthText(max), edit->text());
    }
    return x;
}

int32_t GetEditLengthRounded(QLineEdit *edit, float min, float max)
{
    // Rounding comes after clamping and in millimetres, so the result is sure to stay within the
    // range only when the bounds are whole numbers.
    return int32_t(RoundHalfEven(GetEditLength(edit, min, max)));
}
