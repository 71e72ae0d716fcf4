// The list editor "Список": a numbered list of texts edited in a grid and kept in a list file, and TComList,
// which binds a combo box to a list file named in the settings (pattern views).
#pragma once

#include "d_list.h"

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableWidget>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QComboBox;
class QLabel;
class QToolButton;

// The one list kind the editor knows: list files of extension "lst".
constexpr int16_t ListKindLst = 5;
// Item rows the grid has at least; a longer list gets a row for each item, so no list file is ever cut.
constexpr int32_t List9MinItemRows = 249;

// The item texts of the grid's rows 1.. as a list: trimmed, empty rows between items kept, trailing ones
// dropped.
QStringList CollectListRows(const QStringList &rows);
// The list sorted as text with letter case ignored.
QStringList SortListText(const QStringList &items);
// The list written as text, one item per line; false when the file could not be written.
bool WriteListText(const QString &fileName, const QStringList &items);

// The list grid: a row dragged by its number moves, the arrow keys beside an item open its editor.
class TList9Grid : public QTableWidget
{
public:
    using QTableWidget::QTableWidget;
    std::function<void()> RowMoved;

    // A cell being edited takes its text now, before rows move or are read.
    void CloseEditor();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class Tlist9 : public QDialog
{
    Q_OBJECT
public:
    explicit Tlist9(QWidget *parent = nullptr);

    TList list;
    // The list as it was shown, with its file name: No to the question puts it back.
    TList lst0;
    int16_t listnum = ListKindLst;
    int32_t listtype = ListKindLst;
    bool editlst = false;
    bool listok = false;
    bool askfilename = true;
    QString DefExt;

    TList9Grid *StringGrid1 = nullptr;
    QToolButton *NewBtn = nullptr;
    QToolButton *OpenBtn = nullptr;
    QToolButton *SaveBtn = nullptr;
    QToolButton *InsertBtn = nullptr;
    QToolButton *DeleteBtn = nullptr;
    QToolButton *SortBtn = nullptr;
    QToolButton *ExitBtn = nullptr;

    // The grid's items into the list; marks the grid changed.
    void CollectGrid(TList &into);
    // Writes the grid to the list's file, asking for a name when askfilename is on or there is none. False
    // when the dialog was cancelled or the file could not be written.
    bool SaveListFile();
    // The question before the changes are left: true when the caller may go on (saved, or dropped with No).
    bool LeaveChanges();

    void NewClick();
    void OpenClick();
    void SaveClick();
    void InsertClick();
    void DeleteClick();
    void SortClick();
    // A row dragged in the number column was dropped elsewhere.
    void RowMoved();

    // "Выход", Escape and the close box: the question first; Cancel there keeps the editor open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowItems(const QStringList &items);
    void EmptyRows(int32_t itemRows);
    void NumberRows();
    void SetCaption();
    void CellChanged(int row, int col);

    bool filling_ = false;
};

// The editor shared by every caller for the run, made on first use.
Tlist9 &List9Editor();
// Shows the shared editor on list kind listnum with a copy of list; true when the list was saved there
// (listok), and list then holds the editor's list.
bool ExecList9(int32_t listnum, TList &list, bool askfilename = true);

class TComList : public QObject
{
    Q_OBJECT
public:
    // Any of the controls may be absent. Lives as long as owner.
    TComList(QLabel *label, QComboBox *combo, QAbstractButton *addButton, QAbstractButton *editButton,
             QObject *owner);

    QPointer<QLabel> lb;
    QPointer<QComboBox> cb;
    QPointer<QAbstractButton> ba;
    QPointer<QAbstractButton> be;
    bool bae = true;
    bool bee = true;
    QString sec;
    QString nam;
    QString fnx;

    void BtnEnabled(bool addEnabled, bool editEnabled);
    void RegInit(const QString &section, const QString &key, const QString &deflt);
    bool LoadFromFile(const QString &fileName, bool store);
    void Define();
    void Add();
    void Edit();
    void Clear();

private:
    void StoreName(const QString &name, bool store);
    void ShowItems(const QStringList &items);
};
