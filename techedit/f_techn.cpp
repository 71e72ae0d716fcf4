#include "f_techn.h"

#include "d_Common.h"
#include "d_controls.h"
#include "d_damaged.h"
#include "d_list.h"
#include "d_msg.h"
#include "d_regini.h"
#include "dt_windows.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
const QString Sec = QStringLiteral("Technolog");
const QString Key = QStringLiteral("technolog");
// The technologist names are list kind 5 of the list editor.
constexpr int32_t TechnologistListKind = 5;

QStringList ComboItems(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

// The whole list goes to the file; a failed write is said, the names stay in the combo for this time.
void SaveNames(const QStringList &names)
{
    TList list;
    list.QStringList::operator=(names);
    const QString file = TechnologistListFileName();
    // A list still marked damaged is one the user chose to keep: nothing failed.
    if (!list.SaveList(file) && !FileMarkedDamaged(file))
        ShowWriteError(file);
}
} // namespace

QString TechnologistListFileName()
{
    return AddBackslash(WorkDir) + QStringLiteral("Technologi.lst");
}

QString ReadTechnologistSetting()
{
    return RegIni ? RegIni->ReadString(Sec, Key, QString()) : QString();
}

Tdtechn::Tdtechn(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dtechn"));
    SetWholeTitle(this, TechMsg(QStringLiteral("T200"), QStringLiteral("Технолог")));
    Label1 = new QLabel(TechnologistListFileName(), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    BitBtn5 = new QPushButton(TechMsg(QStringLiteral("T202x"), QStringLiteral("Список...")), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    // The list editor belongs to the views; until they provide it there is nothing to open.
    BitBtn5->setEnabled(bool(TechWindows.List9));
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(TechMsg(QStringLiteral("T201"), QStringLiteral("Отмена")), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    const QString file = TechnologistListFileName();
    if (FileFound(file)) {
        TList list;
        list.LoadList(file, true);
        ComboBox1->addItems(list);
    }
    // The box shows the author of the open technology, which its OK sets; the setting is where a new
    // technology takes its author from.
    ComboBox1->setEditText(CurOps ? CurOps->Author : ReadTechnologistSetting());

    auto *row = new QHBoxLayout;
    row->addWidget(ComboBox1, 1);
    row->addWidget(BitBtn5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, [this] {
        Button1Click();
        done(mrOk);
    });
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
}

void Tdtechn::Button1Click()
{
    const QString author = TrimStr(ComboBox1->currentText());
    // The name the open technology has already is no choice: an untouched OK stores nothing.
    if (CurOps && author == TrimStr(CurOps->Author))
        return;
    if (CurOps)
        CurOps->Author = author;
    if (RegIni && RegIni->ReadString(Sec, Key, QString()) != author)
        RegIni->WriteString(Sec, Key, author);
    if (author.isEmpty() || ComboBox1->findText(author, Qt::MatchExactly) >= 0)
        return;
    ComboBox1->addItem(author);
    SaveNames(ComboItems(*ComboBox1));
}

void Tdtechn::BitBtn5Click()
{
    if (!TechWindows.List9)
        return;
    TList list;
    list.QStringList::operator=(ComboItems(*ComboBox1));
    list.filename = TechnologistListFileName();
    if (!TechWindows.List9(TechnologistListKind, list))
        return;
    SaveNames(list);
    const QString text = ComboBox1->currentText();
    ComboBox1->clear();
    ComboBox1->addItems(list);
    ComboBox1->setEditText(text);
}

int32_t ExecTechn(QWidget *owner)
{
    Tdtechn dialog(owner);
    return dialog.exec();
}
