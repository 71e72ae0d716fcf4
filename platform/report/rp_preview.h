// The modal preview of prepared pages with print and the exports (platform, report engine).
#pragma once

#include "rp_export.h"
#include "rp_report.h"

#include <QDialog>

class QLabel;
class QScrollArea;

class TReportPreview : public QDialog
{
    Q_OBJECT
public:
    TReportPreview(const TPreparedReport &report, QWidget *parent = nullptr);
    int32_t PageIndex() const { return page_; }
    void ShowPage(int32_t index);
    // Asks for a file and writes the export; a failed write is reported with the file name.
    void ExportTo(TExportFormat format);
    void PrintPages();

private:
    const TPreparedReport &report_;
    int32_t page_ = 0;
    QLabel *pageView_ = nullptr;
    QLabel *pageNumber_ = nullptr;
};
