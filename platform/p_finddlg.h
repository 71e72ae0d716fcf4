// The find dialog of text views: what to find, match case, whole words (platform stand-in for the system's
// find dialog).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

// Not modal: "Find next" emits findNext() and the dialog stays open, as the system's dialog does.
class TFindDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFindDialog(QWidget *parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString &text);
    bool MatchCase() const;
    bool WholeWord() const;

    QLineEdit *FindEdit = nullptr;
    QCheckBox *MatchCaseBox = nullptr;
    QCheckBox *WholeWordBox = nullptr;
    QPushButton *FindButton = nullptr;
    QPushButton *CancelButton = nullptr;

signals:
    void findNext();
};
