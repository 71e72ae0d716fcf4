/*
 * Keeps a working list of segment types in lst0 and lets the user pick one row of it. Loading,
 * editing and deleting change lst0 at once and then refill the combo box through ShowTypeList, so
 * those changes stay whichever button closes the dialog. The picked row goes into activeitem on OK
 * alone. The caller shares one dialog through Ftech0 and reads lst0 and activeitem from it
 * afterwards.
 */
#include "f_tech0.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_msg.h"
#include "d_regini.h"
#include "d_syst.h"
#include "f_list9.h"
#include "p_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace
{
QString PatternTech0(const char *key, const char16_t *deflt)
{
    return PatternMsg(QLatin1String(key), QString::fromUtf16(deflt));
}

Tftech0 *tech0Instance = nullptr;
} // namespace

// The owner counts on the first call only, when the dialog is made as its child; later calls
// return that same dialog whatever owner they pass.
Tftech0 &Ftech0(QWidget *owner)
{
    if (!tech0Instance)
        tech0Instance = new Tftech0(owner);
    return *tech0Instance;
}

Tftech0::Tftech0(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"ftech0"_s);
    SetWholeTitle(this, PatternTech0("ftech0_title", u"Тип участков"));
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    // Measured in the dialog's own font, so the room for 24 wide letters grows with the font size.
    ComboBox1->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('W')) * 24);
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    LoadBtn = button("LoadBtn", PatternTech0("ftech0_load", u"Загрузить список"));
    EditBtn = button("EditBtn", PatternTech0("ftech0_edit", u"Редактировать список"));
    DeleteBtn = button("DeleteBtn", PatternTech0("ftech0_delete", u"Удалить список"));
    OKBtn = button("OKBtn", u"OK"_s);
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", PatternTech0("ftech0_cancel", u"Отмена"));

    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(LoadBtn);
    listButtons->addWidget(EditBtn);
    listButtons->addWidget(DeleteBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ComboBox1);
    layout->addLayout(listButtons);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(LoadBtn, &QPushButton::clicked, this, [this] { LoadClick(); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void Tftech0::showEvent(QShowEvent *event)
{
    // lst0 and activeitem are public and may have been set since the last showing, so the box is
    // filled again each time.
    ShowTypeList(activeitem);
    QDialog::showEvent(event);
}

void Tftech0::ShowTypeList(int32_t a)
{
    Label1->setText(lst0.filename);
    ComboBox1->clear();
    ComboBox1->addItems(lst0);
    // Filling an emptied combo box selects its first row by itself, so the wanted row is set last;
    // -1 leaves nothing selected.
    ComboBox1->setCurrentIndex(a);
}

void Tftech0::LoadClick()
{
    TFileDialogRequest request;
    request.defaultExt = u"ltn"_s;
    request.filter = MakeListFileFilter(u"lst"_s);
    request.fileName = u"SEWLIST"_s;
    // Without a settings store, or with a blank entry in it, the dialog opens in DepositoryDir.
    const QString folder = RegIni ? RegIni->ReadString(u"lists"_s, u"initialdir"_s, DepositoryDir) : QString();
    request.initialDir = IsBlank(folder) ? DepositoryDir : folder;
    request.mustExist = true;
    QString name;
    if (!DialogService().FileDialog(request, name))
        return;
    // A list that did not load leaves the box as it was; a loaded one starts at its first row,
    // because the old index belonged to the former list.
    if (LoadListRememberDir(lst0, name))
        ShowTypeList(0);
}

void Tftech0::EditClick()
{
    // The editor itself writes the folder of its list's file to "lists"/"initialdir" as it closes.
    TList edited;
    // The copy only hands the list to the editor. The result is taken from List9Editor().list, not
    // from this copy.
    edited.AssignF(lst0);
    ExecList9(ListKindLst, edited);
    lst0.AssignF(List9Editor().list);
    ShowTypeList(0);
}

void Tftech0::DeleteClick()
{
    lst0.InitList();
    ShowTypeList(-1);
}

void Tftech0::OKClick()
{
    // Zero-based, and -1 when the box is empty or nothing is chosen. TLenWindow::actype counts
    // types from 1 with 0 for none, so row 2 here is type 3 there.
    activeitem = ComboBox1->currentIndex();
    done(mrOk);
}
