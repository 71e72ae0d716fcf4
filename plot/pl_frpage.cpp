/*
 * Draws a plot job into an in-memory picture and shows it as a one-page report.
 * BeginReportPagePlot sizes the report page, makes the picture and hands its canvas to the global
 * PlotCanvas; the job draws through that, and ShowReportPagePlot finishes the painting and shows
 * the report. The calls must come in this order, since the picture takes its pixel size from the
 * page. When no picture can be made, PlotCanvas is null and nothing is shown.
 */
#include "pl_frpage.h"

#include "d_Common.h"
#include "d_msg.h"
#include "p_canvas.h"
#include "pl_canvas.h"
#include "pl_params.h"
#include "pl_text.h"
#include "rp_report.h"

#include <cmath>
#include <limits>
#include <new>

namespace
{

std::unique_ptr<Tfrr3> &Form()
{
    static std::unique_ptr<Tfrr3> form;
    return form;
}

// The template: a data page and a page with one picture view.
const char *const PageTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="6.7">
  <TfrxDataPage Name="Data"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" LeftMargin="0" RightMargin="0" TopMargin="0" BottomMargin="0">
    <TfrxMasterData Name="MasterData1" Top="0" Height="1" RowCount="1">
      <TfrxPictureView Name="Picture1" Left="0" Top="0" Width="1" Height="1"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

// The negated test also catches NaN. The result 0 for an unusable size makes SetFRCanvas refuse
// the picture. A side of 210 mm gives 793.70, so 794 pixels.
int32_t ToPixels(float mm)
{
    const double px = std::nearbyint(double(mm) * FRPixelsPerMM);
    if (!(px >= 0) || px > double(std::numeric_limits<int32_t>::max()))
        return 0;
    return int32_t(px);
}

} // namespace

Tfrr3::Tfrr3() : frxReport1(std::make_unique<TReport>())
{
    frxReport1->LoadFromXml(QByteArray(PageTemplate));
    frxReport1->FileName = QStringLiteral("KORVANTI");
    frxReport1->OnBeginReport = [this] { frxReport1BeginDoc(); };
}

// Defined here, where TReport and TCanvas are complete types, as the unique_ptr members need for
// deletion.
Tfrr3::~Tfrr3() = default;

void Tfrr3::SetFRPagex(float length, float width)
{
    // Zeroed first, so that a template without the page leaves no size of an earlier job and
    // SetFRCanvas refuses.
    FRPageWidthPx = 0;
    FRPageHeightPx = 0;
    length_ = length;
    width_ = width;
    TReportPage *page = frxReport1->FindPage(QStringLiteral("Page1"));
    if (!page)
        return;
    page->LeftMargin = page->TopMargin = page->RightMargin = page->BottomMargin = 0;
    // Our report pages hold their sizes either way round; the orientation keeps the length across.
    page->Landscape = length > width;
    page->PaperWidth = length;
    page->PaperHeight = width;
    FRPageWidthPx = ToPixels(length);
    FRPageHeightPx = ToPixels(width);
    PlotPrm.PlotWR90 = false;
    // The picture view covers the page.
    if (TReportObject *pic = frxReport1->FindObject(QStringLiteral("Picture1"))) {
        pic->Width = length * ReportUnitsPerMm;
        pic->Height = width * ReportUnitsPerMm;
        for (const auto &band : page->Bands)
            band->Height = std::max(band->Height, pic->Height);
    }
}

TCanvas *Tfrr3::SetFRCanvas(int32_t penWidth)
{
    // The canvas paints on the image, so it goes first.
    canvas_.reset();
    bm.reset();
    // A page of several metres makes a picture of hundreds of megabytes: a refusal, never a crash.
    // Past 2 GiB a picture is refused before it is asked for: the allocation could succeed only to starve the
    // rest of the program.
    const int64_t bytes = int64_t(FRPageWidthPx) * FRPageHeightPx * 4;
    // A page of 5000 x 1500 mm makes 18898 x 5669 pixels, about 429 million bytes, and passes.
    if (FRPageWidthPx > 0 && FRPageHeightPx > 0 && bytes <= int64_t(std::numeric_limits<int32_t>::max())) {
        try {
            auto image = std::make_unique<QImage>(FRPageWidthPx, FRPageHeightPx, QImage::Format_RGB32);
            // A failed allocation can show as a null image instead of an exception; both leave bm
            // empty.
            if (!image->isNull())
                bm = std::move(image);
        } catch (const std::bad_alloc &) {
        }
    }
    if (!bm) {
        ShowError(SubstStr(SubstStr(PlotterMsg(QStringLiteral("plt901")), FloatToShortText(length_)),
                           FloatToShortText(width_)));
        return nullptr;
    }
    canvas_ = std::make_unique<TCanvas>(bm.get());
    canvas_->Pen.Width = penWidth;
    canvas_->Brush.Color = clWhite;
    canvas_->Brush.Style = TBrushStyle::bsSolid;
    // One pixel beyond each edge, so that the white fill reaches the whole picture.
    canvas_->Rectangle(-1, -1, FRPageWidthPx + 1, FRPageHeightPx + 1);
    SetCanvasScale(float(FRPixelsPerMM), float(FRPixelsPerMM));
    return canvas_.get();
}

void Tfrr3::frxReport1BeginDoc()
{
    TReportObject *pic = frxReport1->FindObject(QStringLiteral("Picture1"));
    // A copy, because FormCloseQuery releases bm after showing the report.
    if (pic && bm)
        pic->Picture = bm->copy();
}

void Tfrr3::FormCloseQuery()
{
    if (canvas_)
        canvas_->Finish();
    frxReport1->Prepared = TPreparedReport();
    // The report's start runs frxReport1BeginDoc through OnBeginReport, so bm must still be held
    // here.
    frxReport1->ShowReport();
    canvas_.reset();
    bm.reset();
}

Tfrr3 &frr3()
{
    if (!Form())
        Form() = std::make_unique<Tfrr3>();
    return *Form();
}

bool frr3Exists()
{
    return Form() != nullptr;
}

void BeginReportPagePlot(float length, float width, int32_t penWidth)
{
    Tfrr3 &form = frr3();
    form.SetFRPagex(length, width);
    PlotCanvas = form.SetFRCanvas(penWidth);
}

void ShowReportPagePlot()
{
    if (PlotCanvas && frr3Exists())
        frr3().FormCloseQuery();
    // The form owns the canvas and has freed it; left set, the pointer would dangle.
    PlotCanvas = nullptr;
}
