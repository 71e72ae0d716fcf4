// The work-place plan dialog: the side of every line, the plan drawn along the two sides of the line, joining
// and separating work places and editing the short texts (division of labour).
#pragma once

#include "dl_wrkplan.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

class TWRKPlan : public QDialog
{
public:
    explicit TWRKPlan(QWidget *owner = nullptr);

    std::unique_ptr<wrkline> l1 = std::make_unique<wrkline>(), l2 = std::make_unique<wrkline>();
    QString worddoc;

    void FormActivate();
    void BuildPlan();
    void ToolButton1Click(); // "Новая схема"
    void ToolButton5Click(); // "Выход"
    void ToolButton6Click(); // "Создать документ"
    void Button1Click();     // the template chooser
    // A press on a side's cell joins its line's work place with the one before, or separates it again.
    void DrawGrid1Press(int32_t row, int32_t column);
    // A new text of an operation cell becomes its line's short text.
    void DrawGrid1SetText(int32_t row, int32_t column, const QString &text);
    // The close box or Escape: as "Выход".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowPlan();
    // A side typed into the list: one that cannot be stored as typed is refused with a message.
    void SideTyped(int row, const QString &text);
    QTableWidget *StringGrid1 = nullptr, *DrawGrid1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QToolButton *ToolButton1 = nullptr, *ToolButton3 = nullptr, *ToolButton5 = nullptr,
                *ToolButton6 = nullptr;
    bool filling_ = false;
    QString shownWorddoc_; // the template as the setting held it when the dialog was shown
};

// The one instance, made on first use.
TWRKPlan &WRKPlan(QWidget *owner);
// The dialog on CurOps; OK when a line's side, shared-place flag or short text changed.
int32_t ExecWRKPlan();
