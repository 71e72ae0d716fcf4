/*
 * Runs a dialog in which the user picks a drawing scale, an output folder and two options, and
 * leaves the result in p for the caller. Showing the dialog reloads p and the controls from the
 * settings, so values a caller puts into p beforehand are replaced. A chosen scale or folder is
 * stored at once and stays stored after Cancel, while the two check boxes are stored on OK. With
 * RegIni null the choices still reach p but are not stored.
 */
#include "f_cfmod64.h"

#include "d_controls.h"
#include "d_moddlg.h"
#include "d_msg.h"
#include "d_regini.h"
#include "p_dialogs.h"
#include "p_path.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const QString Section = QStringLiteral("quorin model");

QString PtnCfmod64(const char *key, const char16_t *deflt)
{
    return PatternMsg(QString::fromLatin1(key), QString::fromUtf16(deflt));
}

} // namespace

Tcfmod64::Tcfmod64(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("cfmod64"));
    setWindowTitle(QStringLiteral("AutoCad"));
    auto *label1 = new QLabel(PtnCfmod64("lmx132", u"Масштаб"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The row number is the index later given to AcadScaleFactor and AcadScaleText, so the rows
    // must keep this order, without sorting or extra entries.
    for (int32_t i = 0; i < AcadScaleCount; ++i)
        ComboBox1->addItem(AcadScaleText(i));
    auto *label2 = new QLabel(PtnCfmod64("lmx133", u"Папка"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The edit only shows the folder: it is chosen with "...".
    Edit1->setReadOnly(true);
    auto *browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("Button3"));
    CheckBox1 = new QCheckBox(PtnCfmod64("lmx134", u"Длины участков"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox2 = new QCheckBox(PtnCfmod64("lmx135", u"Швы"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(PtnCfmod64("lmx136", u"Отмена"), this);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    // activated is sent for a choice by the user and not for setCurrentIndex, so FormShow can
    // select a row without writing the setting back.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ScaleChange(); });
    connect(browse, &QPushButton::clicked, this, [this] { FolderClick(); });
    connect(ok, &QPushButton::clicked, this, [this] {
        // OKClick comes before done, so that p already holds the state of the check boxes when
        // exec returns.
        OKClick();
        done(mrOk);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto *grid = new QGridLayout;
    grid->addWidget(label1, 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 2);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(Edit1, 1, 1);
    grid->addWidget(browse, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addLayout(buttons);
    resize(420, 200);
}

void Tcfmod64::FormShow()
{
    p = ReadDXFExportParams();
    Edit1->setText(p.outdir);
    const int32_t index = RegIni ? RegIni->ReadInteger(Section, QStringLiteral("ACADScale"), 0) : 0;
    // An index outside 0 to AcadScaleCount - 1, for example a stored -1, selects row 0 instead of
    // leaving the box blank.
    ComboBox1->setCurrentIndex(index >= 0 && index < AcadScaleCount ? index : 0);
    CheckBox1->setChecked(p.Len);
    CheckBox2->setChecked(p.sew);
}

void Tcfmod64::ScaleChange()
{
    const int32_t index = ComboBox1->currentIndex();
    // Factor and text are taken from the same index, so the two fields of p describe the same
    // scale.
    p.scale = AcadScaleFactor(index);
    p.scaleid = AcadScaleText(index);
    if (RegIni)
        RegIni->WriteInteger(Section, QStringLiteral("ACADScale"), index);
}

void Tcfmod64::FolderClick()
{
    QString folder;
    if (!ChooseFolderByDialog(LocalPath(p.outdir), folder))
        return;
    p.outdir = folder;
    Edit1->setText(folder);
    if (RegIni)
        RegIni->WriteString(Section, QStringLiteral("ACADDir"), folder);
}

void Tcfmod64::OKClick()
{
    // Unchanged boxes store nothing, so that the settings keep what they hold (or lack) byte for byte.
    const bool changed = CheckBox1->isChecked() != p.Len || CheckBox2->isChecked() != p.sew;
    // These assignments must follow the comparison above: once p equals the boxes, changed would
    // come out false and nothing would be stored.
    p.Len = CheckBox1->isChecked();
    p.sew = CheckBox2->isChecked();
    if (RegIni && changed) {
        RegIni->WriteBool(Section, QStringLiteral("ACADLen"), p.Len);
        RegIni->WriteBool(Section, QStringLiteral("ACADSew"), p.sew);
    }
}

void Tcfmod64::showEvent(QShowEvent *event)
{
    // Reloading here drops ticks left over from a cancelled run, since the same dialog object may
    // be shown again.
    FormShow();
    QDialog::showEvent(event);
}
