// The plot queue dialog "Очередь плоттера": the pending jobs of one plotter's queue, to pick the next job,
// delete, reorder, forward and read them while the queue is locked against the suite's plot program
// (markers, plotting and cutting).
#pragma once

#include "pl_queue.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

class QFile;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

// The lines of "Подробности": per entry its number, date and time, list line (and cutting length while
// cutting is on) and its comments.
QStringList QueueDetailsLines(const quex &q, bool cutting);
// The entry of q that is the given job (same job file and time it was queued); 0 when it is gone.
int32_t FindQueueEntry(const quex &q, const queuerec &job);

// The plotter the selected jobs are forwarded to: -1 when the chooser was cancelled, 0 when none was chosen.
// The plotter chooser fills it; while it is unset "Переслать" stays disabled.
extern std::function<int32_t(int32_t current)> ForwardPlotterChooser;

class TpltForm2 : public QDialog
{
public:
    explicit TpltForm2(QWidget *parent = nullptr);
    ~TpltForm2() override;

    quex q;
    int32_t cplt = 0;
    QFile *lock = nullptr;

    QLabel *Label1 = nullptr; // the queue file's name
    QFrame *Bevel1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QLabel *Label2 = nullptr, *Label3 = nullptr; // totals of the selected jobs
    QPushButton *DetailsBtn = nullptr, *ForwardBtn = nullptr, *SelectAllBtn = nullptr, *ClearBtn = nullptr,
                *LockBtn = nullptr, *DeleteBtn = nullptr, *OkBtn = nullptr, *CancelBtn = nullptr;
    QGroupBox *PriorityBox = nullptr;
    QToolButton *UpBtn = nullptr, *DownBtn = nullptr;

    // Handlers, reached by tests as the events would reach them.
    void FormActivate();
    void RefreshList();
    void UpdateButtons();
    void ListClick();
    void SelectAllClick();
    void ClearClick();
    void LockClick();
    void DeleteClick();
    // Selected jobs to the head (up) or to the end of the queue.
    void PriorityClick(bool up);
    void OkClick();
    void ForwardClick();
    // The selected jobs moved into plotter target's queue.
    void ForwardJobs(int32_t target);
    // "cm016" naming the target's queue, with what stopped it: the reason given, or why failedFile could not
    // be written.
    void SayNotForwarded(int32_t target, const QString &failedFile, const QString &reason = QString());
    void DetailsClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetLockState(bool locked);
    void CopySelection();
    // The totals of the jobs the list shows selected (empty when none is).
    void ShowSelectedTotals();
    bool LockForEdit();
    void Unlock();
    // The selected jobs as the list shows them, in list order.
    std::vector<queuerec> SelectedJobs() const;
    bool Cutting() const;
};

// The dialog of the program: created on first use and kept.
TpltForm2 &PlotQueueDialog(QWidget *owner = nullptr);
