// The manual assignment window over the divided form of the technology: a row per operation line and part,
// split and merge of parts, a place column, and the load of every place against the takt (division of
// labour).
#pragma once

#include "f_handoper.h"

class QMenu;

class THandOperNew : public THandOperForm
{
    Q_OBJECT
public:
    explicit THandOperNew(QWidget *owner = nullptr);

    int32_t curoper = 0; // document line of the row last selected, 0 none

    QPushButton *SplitBtn = nullptr; // "/"
    QPushButton *MergeBtn = nullptr; // "+"
    QMenu *GridMenu = nullptr;

    void SplitClick();
    void MergeClick();
    void OKClick();
    void DefaultWidthsClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void SetupColumns() override;
    void FillRow(int32_t row, int32_t line) override;
    THandTotals RowTotals(int32_t line) const override;
    void CellEdited(int32_t row, int32_t col) override;
    void RowSelected(int32_t row) override;

private:
    // The widths as "HNDGlgTab" stores them.
    QString ColumnWidthsText() const;
    int32_t selectedRow_ = -1;
    QString shownWidths_; // as the window was shown with them
};

// The one instance, made on first use.
THandOperNew &HandOperNew(QWidget *owner);
