/*
 * Edits the export setup: drill points, notches, layers, scale and texts for the drawing. Showing
 * the dialog loads the stored setup into the controls and then takes a snapshot of their values.
 * OK compares the controls with that snapshot; if something differs, it reads the boxes into a
 * copy of AcadSetup, makes the copy current, writes the settings and closes. The drill type
 * buttons, the symbol file and its preview are kept in step through ShowDrillSymbol and
 * ShowDrillPreview.
 */
#include "f_disen.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_editbox.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_unitpanels.h"
#include "p_dialogs.h"
#include "p_path.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

// A caption of the section GRAPHEDT; a starred one names the length unit after it.
QString Ge(const char *key, bool unit = false)
{
    QString text = GraphEdtMsg(QLatin1StringView(key));
    if (unit)
        text += QStringLiteral(" (%1)").arg(LengthUnitName(GetLengthUnit()));
    return text;
}

// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression.
template <class W> W *NamedDisen(W *w, const char *name)
{
    w->setObjectName(QLatin1StringView(name));
    return w;
}

QLineEdit *Box(QWidget *owner, const char *name)
{
    auto *e = NamedDisen(new QLineEdit(owner), name);
    e->setMaximumWidth(70);
    return e;
}

// "Слой" with its box, one of the four layers.
QHBoxLayout *Labelled(QWidget *owner, const QString &caption, QLineEdit *edit)
{
    // The row has no parent yet; it gets one when the caller adds it to a layout, so the result
    // must not be left unused.
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(caption, owner);
    // The buddy makes a mnemonic in the caption, if it has one, move the focus to the box.
    label->setBuddy(edit);
    row->addWidget(label);
    row->addWidget(edit);
    return row;
}

} // namespace

TDisenSetup::TDisenSetup(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DisenSetup"));
    setModal(true);
    PageControl1 = NamedDisen(new QTabWidget(this), "PageControl1");
    // The page is made without a parent; addTab further down hands it to the tab widget.
    auto *page = NamedDisen(new QWidget, "TabExport");

    auto *dxf = NamedDisen(new QGroupBox(u' ' + QStringLiteral("DXF / HPGL") + u' ', page), "DxfGroup");
    auto *drill = NamedDisen(new QGroupBox(u' ' + Ge("ge184x", true) + u' ', dxf), "DrillGroup");
    static const char *const drillNames[4] = {"DrillSymbol", "DrillLine", "DrillCross", "DrillCircle"};
    static const char *const drillTexts[4] = {"^", "-", "+", "o"};
    auto *drillRow = new QHBoxLayout;
    // The index k is the value stored as AcadDrilltype, so the order of the two tables must not
    // change. Only type 0 uses a symbol file.
    for (int k = 0; k < 4; ++k) {
        DrillType[k] = NamedDisen(new QRadioButton(QLatin1StringView(drillTexts[k]), drill), drillNames[k]);
        drillRow->addWidget(DrillType[k]);
        connect(DrillType[k], &QRadioButton::toggled, this, [this, k](bool on) {
            // A change of type sends toggled twice, from the button going off and from the one
            // going on. Acting on the second alone keeps the result independent of their order.
            if (on)
                ShowDrillSymbol(k == 0);
        });
    }
    DrillFileBtn = NamedDisen(new QPushButton(QStringLiteral("..."), drill), "DrillFileBtn");
    DrillFileBtn->setToolTip(Ge("ge199x"));
    // Push buttons in a dialog are auto-default, so without this Enter could open the file choice
    // instead of pressing OK while this button has the focus.
    DrillFileBtn->setAutoDefault(false);
    connect(DrillFileBtn, &QPushButton::clicked, this, [this] { DrillFileClick(); });
    DrillFileEdit = NamedDisen(new QLineEdit(drill), "DrillFileEdit");
    DrillFileEdit->setReadOnly(true);
    DrillImage = NamedDisen(new QLabel(drill), "DrillImage");
    // The label keeps this size whatever picture is loaded, and the picture is not scaled to it.
    DrillImage->setFixedSize(15, 15);
    DrillImage->setToolTip(QStringLiteral("15x15"));
    DrillSize = Box(drill, "DrillSize");
    DrillLayer = Box(drill, "DrillLayer");
    auto *drillFile = new QHBoxLayout;
    drillFile->addWidget(DrillFileBtn);
    drillFile->addWidget(DrillFileEdit, 1);
    drillFile->addWidget(DrillImage);
    auto *drillSizes = new QHBoxLayout;
    drillSizes->addWidget(DrillSize);
    drillSizes->addLayout(Labelled(drill, Ge("ge193x"), DrillLayer));
    auto *drillLayout = new QVBoxLayout(drill);
    drillLayout->addLayout(drillRow);
    drillLayout->addLayout(drillFile);
    drillLayout->addLayout(drillSizes);

    ScaleOut = Box(dxf, "ScaleOut");
    MainLayer = Box(dxf, "MainLayer");
    NotchBox = NamedDisen(new QCheckBox(Ge("ge172x"), dxf), "NotchBox");
    // Radio buttons exclude each other within one parent. These two belong to dxf and the four
    // drill types to drill, so a choice in one group leaves the other alone.
    NotchI = NamedDisen(new QRadioButton(QStringLiteral("|"), dxf), "NotchI");
    NotchT = NamedDisen(new QRadioButton(QStringLiteral("T"), dxf), "NotchT");
    NotchLen = Box(dxf, "NotchLen");
    NotchLayer = Box(dxf, "NotchLayer");
    auto *dxfLayout = new QGridLayout(dxf);
    dxfLayout->addWidget(drill, 0, 0, 1, 4);
    dxfLayout->addLayout(Labelled(dxf, Ge("ge170x"), ScaleOut), 1, 0, 1, 2);
    // The drawing is written at some scale.
    MarkRequired(ScaleOut);
    dxfLayout->addLayout(Labelled(dxf, Ge("ge193x"), MainLayer), 1, 2, 1, 2);
    auto *notchKind = new QHBoxLayout;
    notchKind->addWidget(NotchBox);
    notchKind->addWidget(NotchI);
    notchKind->addWidget(NotchT);
    dxfLayout->addLayout(notchKind, 2, 0, 1, 4);
    dxfLayout->addLayout(Labelled(dxf, Ge("ge192x", true), NotchLen), 3, 0, 1, 2);
    dxfLayout->addLayout(Labelled(dxf, Ge("ge193x"), NotchLayer), 3, 2, 1, 2);
    // A drill point, a notch and a text are drawn at their size: none would leave them out of the drawing. A
    // layer of 0 is the drawing's default layer.
    MarkRequired(DrillSize, Ge("ge184x"));
    MarkRequired(NotchLen, NotchBox->text() + QStringLiteral(" — ") + Ge("ge192x"));

    auto *extra = NamedDisen(new QGroupBox(u' ' + Ge("ge177x") + u' ', page), "ExtraGroup");
    SizesBox = NamedDisen(new QCheckBox(Ge("ge178x"), extra), "SizesBox");
    AnnotBox = NamedDisen(new QCheckBox(Ge("ge179x"), extra), "AnnotBox");
    TextHeight = Box(extra, "TextHeight");
    // Six rows for the six strings ACADStr[1] to ACADStr[6]; the loops in FormActivate and OKClick
    // rely on this number.
    StrGrid = NamedDisen(new QTableWidget(6, 1, extra), "StrGrid");
    StrGrid->horizontalHeader()->hide();
    StrGrid->verticalHeader()->hide();
    StrGrid->horizontalHeader()->setStretchLastSection(true);
    StrGrid->setMaximumHeight(6 * 24);
    OrientBox = NamedDisen(new QCheckBox(Ge("ge181x"), extra), "OrientBox");
    MarkBox = NamedDisen(new QCheckBox(Ge("ge182x"), extra), "MarkBox");
    TextLayer = Box(extra, "TextLayer");
    // toggled reports changes alone, so this connection does not set the first state; FormActivate
    // does that itself.
    connect(SizesBox, &QCheckBox::toggled, MarkBox, &QWidget::setEnabled);
    auto *extraLayout = new QVBoxLayout(extra);
    extraLayout->addWidget(SizesBox);
    auto *annot = new QHBoxLayout;
    annot->addWidget(AnnotBox);
    annot->addLayout(Labelled(extra, Ge("ge180x"), TextHeight));
    MarkRequired(TextHeight, AnnotBox->text() + QStringLiteral(" — ") + Ge("ge180x"));
    extraLayout->addLayout(annot);
    extraLayout->addWidget(StrGrid);
    extraLayout->addWidget(OrientBox);
    extraLayout->addWidget(MarkBox);
    extraLayout->addLayout(Labelled(extra, Ge("ge193x"), TextLayer));

    auto *ok = NamedDisen(new QPushButton(QStringLiteral("OK"), page), "OKBtn");
    ok->setDefault(true);
    auto *cancel = NamedDisen(new QPushButton(Ge("ge171x"), page), "CancelBtn");
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *columns = new QHBoxLayout;
    columns->addWidget(dxf);
    columns->addWidget(extra);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(columns);
    pageLayout->addLayout(buttons);
    PageControl1->addTab(page, Ge("ge173x"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    ReadDsnSetup(dsn);
    PageControl1->setCurrentIndex(0);
    DrillFileEdit->clear();
    SetWholeTitle(this, Ge("ge141"));
}

void TDisenSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Loading again then would overwrite what the user has typed.
    if (!event->spontaneous()) {
        FormActivate();
        // The snapshot must follow FormActivate, so that it holds the loaded values and OKClick
        // can tell the user's changes from them.
        shownValues_ = ControlValues(this);
    }
}

void TDisenSetup::reject()
{
    // Escape arrives here, so it gives the same result as the cancel button instead of QDialog's
    // own 0.
    done(mrCancel);
}

void TDisenSetup::FormActivate()
{
    SetWholeTitle(this, Ge("ge141"));
    ReadDsnSetup(dsn);
    // The present DsnUndoDepth is the default, so a missing key leaves it unchanged.
    DsnUndoDepth = RegIni->ReadInteger(QStringLiteral("krvdisn"), QStringLiteral("memory"), DsnUndoDepth);
    SetupToControls();
    const TAcadSetup &a = AcadSetup;
    ScaleOut->setText(KeptShortText(a.acadscaleout));
    // Grid rows count from 0 and the strings from 1: row 0 shows ACADStr[1] and row 5 shows
    // ACADStr[6]. setItem deletes the item it replaces, so showing the dialog again does not pile
    // up items.
    for (int k = 0; k < 6; ++k)
        StrGrid->setItem(k, 0, new QTableWidgetItem(a.ACADStr[k + 1]));
    SizesBox->setChecked(a.acadsizes);
    AnnotBox->setChecked(a.acadannot);
    OrientBox->setChecked(a.acadol);
    MarkBox->setChecked(a.acadmark);
    // Set by hand because setChecked sends no toggled signal when SizesBox already had this state.
    MarkBox->setEnabled(a.acadsizes);
    TextHeight->setText(KeptShortText(a.acadtexth));
    SetEditLength(DrillSize, a.AcadDrill);
    NotchBox->setChecked(a.acadnotch);
    (a.acadTnotch ? NotchT : NotchI)->setChecked(true);
    SetEditLength(NotchLen, a.acadnotchlen);
    MainLayer->setText(QString::number(a.acadmainlayer));
    NotchLayer->setText(QString::number(a.acadnotchlayer));
    DrillLayer->setText(QString::number(a.AcadDrilllayer));
    TextLayer->setText(QString::number(a.AcadTextlayer));
    // The file name must be in its box before the type is chosen, because ShowDrillPreview reads
    // the name from there.
    DrillFileEdit->setText(a.AcadDrillFile);
    // A stored type of 4 or more would index past the array, so it selects button 0.
    DrillType[a.AcadDrilltype < 4 ? a.AcadDrilltype : 0]->setChecked(true);
    // Called directly as well, since a button that was already checked sends no toggled signal and
    // a new file name would not reach the preview.
    ShowDrillSymbol(a.AcadDrilltype == 0);
    tmplf = ReadLengthFormat();
}

void TDisenSetup::ShowDrillPreview()
{
    // The symbol's picture lies beside it with the extension "bmp".
    const QString file = DrillFileEdit->text();
    // The pixmap stays null if the name is empty or the picture cannot be loaded, and setting it
    // then clears the former picture.
    QPixmap picture;
    if (!file.isEmpty()) {
        const QFileInfo info(LocalPath(file));
        // completeBaseName removes just the last extension: "dir/a.b.dxf" leads to "dir/a.b.bmp".
        picture.load(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".bmp"));
    }
    DrillImage->setPixmap(picture);
}

void TDisenSetup::ShowDrillSymbol(bool flag)
{
    DrillFileBtn->setEnabled(flag);
    DrillImage->setVisible(flag);
    // The picture is loaded only when it is visible; choosing type 0 again reads it anew.
    if (flag)
        ShowDrillPreview();
}

void TDisenSetup::DrillFileClick()
{
    TFileDialogRequest r;
    r.filter = SysMsg(QStringLiteral("cm303"));
    // The choice starts in the folder of the present symbol; with no symbol the start folder is
    // left empty.
    r.initialDir =
        DrillFileEdit->text().isEmpty() ? QString() : QFileInfo(LocalPath(DrillFileEdit->text())).path();
    r.fileName = DrillFileEdit->text();
    r.mustExist = true;
    QString name;
    // Cancelling the choice keeps the symbol the user had.
    if (!DialogService().FileDialog(r, name))
        return;
    // The name goes in first, because the preview is built from the text of the box.
    DrillFileEdit->setText(name);
    ShowDrillPreview();
}

void TDisenSetup::OKClick()
{
    // Nothing changed: the settings stay as stored, the keys a fresh home lacks included.
    if (ControlValues(this) == shownValues_) {
        done(mrOk);
        return;
    }
    // Read into a copy: a box without a number keeps the dialog open and the settings as they were.
    const TTypedNumbers typed;
    ControlsToSetup();
    // Starting from the current setup keeps the values of fields that have no control here.
    TAcadSetup a = AcadSetup;
    // The lower limit is 0.01 and not 0 as for the other numbers, because a scale of 0 would
    // shrink the drawing to nothing.
    a.acadscaleout = EditFloatClamped(ScaleOut, 0.01f, 100);
    for (int k = 0; k < 6; ++k) {
        const QTableWidgetItem *item = StrGrid->item(k, 0);
        // A cell without an item is stored as an empty string; otherwise the text is trimmed.
        a.ACADStr[k + 1] = item ? TrimStr(item->text()) : QString();
    }
    a.acadsizes = SizesBox->isChecked();
    a.acadannot = AnnotBox->isChecked();
    a.acadol = OrientBox->isChecked();
    a.acadmark = MarkBox->isChecked();
    a.acadtexth = EditFloatClamped(TextHeight, 0, 100);
    a.AcadDrill = GetEditLength(DrillSize, 0, 100);
    a.acadnotch = NotchBox->isChecked();
    a.acadTnotch = NotchT->isChecked();
    a.acadnotchlen = GetEditLength(NotchLen, 0, 100);
    a.acadmainlayer = EditIntClamped(MainLayer, 0, 100);
    a.acadnotchlayer = EditIntClamped(NotchLayer, 0, 100);
    a.AcadDrilllayer = EditIntClamped(DrillLayer, 0, 100);
    a.AcadTextlayer = EditIntClamped(TextLayer, 0, 100);
    a.AcadDrillFile = DrillFileEdit->text();
    // The index of the checked button becomes the type, the reverse of the choice made in
    // FormActivate.
    for (uint8_t k = 0; k < 4; ++k)
        if (DrillType[k]->isChecked())
            a.AcadDrilltype = k;
    // Asked after the last box has been read and before AcadSetup is assigned, so that a refused
    // number in one box holds back the whole copy.
    if (typed.Refused())
        return;
    // The assignment must precede SaveDisnSetup, because WriteAcadSetup takes no argument and the
    // copy would otherwise not be passed on.
    AcadSetup = a;
    // tmplf is the length format read when the dialog was filled.
    WriteContextLengthFormat(QStringLiteral("length"), tmplf);
    SaveDisnSetup();
    // With SaveWindowPos off, the whole section DSNMAIN is removed; this comes last so that the
    // writes before it cannot bring it back.
    if (!dsn.SaveWindowPos)
        RegIni->EraseSection(QStringLiteral("DSNMAIN"));
    done(mrOk);
}

void TDisenSetup::SaveDisnSetup()
{
    WriteAcadSetup();
    WriteDsnSetup(dsn);
    // Uses the same section and key that FormActivate reads, so the two must be changed together.
    RegIni->WriteInteger(QStringLiteral("krvdisn"), QStringLiteral("memory"), DsnUndoDepth);
}
