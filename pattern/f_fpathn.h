// The window that chooses a folder of packed models outside the model bases, or a model base (pattern model
// store, window).
#pragma once

#include "d_syst.h"

#include "p_dialogs.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// Names the files the folder's file list shows: packed models, without regard to case.
bool IsPackedModelFileName(const QString &name);

class Tfpathn : public QDialog
{
public:
    explicit Tfpathn(QWidget *parent = nullptr);

    dlgprocessor dp;
    QString Directory; // the folder the folder list shows, no trailing "/"

    QComboBox *ComboBox1 = nullptr;
    QListWidget *ListBox1 = nullptr; // "разделы", then the bases as in ComboBox1
    QLabel *Label3 = nullptr;
    QListWidget *DirectoryListBox1 = nullptr; // ".." and the subfolders of Directory
    QListWidget *FileListBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr, *Button2 = nullptr;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void ShowSection();
    void ComboBox1Change();
    void ListBox1Click(int32_t row);
    void DirectoryListBox1Click(int32_t row);
    void DirectoryListBox1Change();
    void SpeedButton1Click();
    void Button1Click();

    // Moves the folder list to the folder (its lists refilled); false when the folder does not exist.
    bool SetDirectory(const QString &folder);

    // Escape and the close box answer Cancel, as the Cancel button does.
    void reject() override { done(mrCancel); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ChooseBase(int32_t index);
};

// The window as a model chooser opens it: the selection goes in, and on OK comes back with its model name
// emptied and out of any base's path rule (stpath off).
int32_t ExecFpathn(dlgprocessor &dp);
