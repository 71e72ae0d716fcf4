// The auxiliary-equipment database editor: devices by name with a comment, every add and delete written to
// the file at once; it leaves the device chosen in CurAddMach (technology editor).
#pragma once

#include "dt_root.h"

#include <QDialog>

#include <cstdint>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TAMachDBDialog : public QDialog
{
public:
    explicit TAMachDBDialog(QWidget *owner = nullptr);

    // Handlers, reached by tests as the events would reach them.
    void FormShow();
    void ListClick(const QString &name);
    void AddClick();
    void DeleteClick();
    void OKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FillList();
    void FillListAndShowFirst();
    // Writes the base after a change; a failed write puts the table back as kept, which the file holds.
    bool Written(const Mchns &kept, int32_t keptCount);
    void ShowDevice(const QString &name);

    QLabel *FileLabel = nullptr;
    QLineEdit *NameEdit = nullptr, *CommentEdit = nullptr;
    QListWidget *DeviceList = nullptr;
    QPushButton *DeleteBtn = nullptr, *AddBtn = nullptr, *PrintBtn = nullptr, *OKBtn = nullptr,
                *CancelBtn = nullptr;
};

// The one auxiliary-equipment dialog of the run, created on first use and kept.
TAMachDBDialog &AMachDBDialog(QWidget *owner);
