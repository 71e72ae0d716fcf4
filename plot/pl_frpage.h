// The report page of plot model 58: a job drawn into a picture that is shown as a one-page report, from whose
// preview it is printed or exported (markers, plotting and cutting).
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>

class TCanvas;
class TReport;

// The report platform's screen unit: 96 pixels an inch.
constexpr double FRPixelsPerMM = 3.77953;

// Made on first use and kept for the rest of the run.
class Tfrr3
{
public:
    Tfrr3();
    ~Tfrr3();

    // The page of length x width mm without margins; the page is not turned.
    void SetFRPagex(float length, float width);
    // A new white picture of the page's size and its canvas with the pen width; nullptr (with a message)
    // when the picture cannot be made.
    TCanvas *SetFRCanvas(int32_t penWidth);
    // Puts the picture into the report's picture view and shows the report; the picture is released.
    void FormCloseQuery();

    int32_t FRPageWidthPx = 0, FRPageHeightPx = 0;
    std::unique_ptr<TReport> frxReport1;
    std::unique_ptr<QImage> bm;

private:
    void frxReport1BeginDoc();
    std::unique_ptr<TCanvas> canvas_;
    float length_ = 0, width_ = 0;
};

Tfrr3 &frr3();
bool frr3Exists();
// The start and end of a model-58 job.
void BeginReportPagePlot(float length, float width, int32_t penWidth);
void ShowReportPagePlot();
